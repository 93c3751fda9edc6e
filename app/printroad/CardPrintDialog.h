// CCardPrintDialog: the print dialog (template 160). Its record of choices is what the
// print road reads after OK. The view's hook restores the choices from the settings file
// when the window opens and stores them on OK; these rules and the dialog's own (the
// route switches, the count arrows, the lists) work on its controls, so they run without a
// display too.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/controls/NumSpinCtrl.h"
#include "platform/Dialog.h"
#include "platform/MfcString.h"
#include "printerlink/ribbonet/Ribbonet.h"

// Control ids of dialog 160.
enum : int {
    IDD_CARD_PRINT = 160,
    IDC_PRINTER_LIST = 1139,
    IDC_PRINTER_PROPERTIES = 1025,
    IDC_RANGE_CURRENT = 1141,
    IDC_RANGE_ALL = 1140,
    IDC_RANGE_TO_END = 1146,
    IDC_RANGE_COUNT = 1147,
    IDC_PRINT_COUNT = 1148,
    IDC_PRINT_COUNT_SPIN = 1149,
    IDC_COPIES = 1154,
    IDC_ROUTE_DRIVER = 1180,
    IDC_ROUTE_SERIAL = 1181,
    IDC_ROUTE_USB = 1182,
    IDC_COM_LIST = 1183,
    IDC_USB_LIST = 1177,
    IDC_PRINT_ONLY = 1142,
    IDC_FORM_DOWNLOAD = 1143,
    IDC_FORM_LIST = 1204,
    IDC_DIRECTION_NORMAL = 1206,
    IDC_DIRECTION_ROTATED = 1207,
};

class CCardPrintDialog : public CDialog {
public:
    // The copy field's range: the system printer's, and the label printer's, which prints at
    // most 99 copies a print command. A count outside it is refused on OK.
    static constexpr int kMaxCopies = 9999;
    static constexpr int kMaxDirectCopies = RB_P_MAX_COPIES;
    // The most characters the copies field keeps: one digit past the largest count, so that
    // a count too large for any route shows whole for 시작 to refuse, and the field is as
    // wide as that needs.
    static constexpr int kCopiesLength = 5;
    // The count arrows stop at these; a typed count is pulled back onto them on OK.
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 999;

    CCardPrintDialog();

    // Record of choices.
    int m_nRange = 1;
    int m_nReserved = 1;
    int m_nPrintMethod = 0;
    int m_nComPort = 0;
    int m_nUsbPort = 0;
    int m_bFormDownload = 0;
    int m_nFormNo = 0;
    int m_nRotation = 0;
    CNumSpinCtrl m_countSpin;
    int m_nPrintCount = 1;
    int m_bInitialized = 0;

    int GetPrintCount() const { return m_nPrintCount; }
    // Why OK cannot take the copies field as it stands (a count outside the route's range,
    // named in the message); nothing when it can.
    std::optional<CString> CopiesRefusal() const;
    // The job's copy count, from the copies field.
    int GetCopies() const { return m_nCopies; }
    // The system printer chosen, empty when there is none.
    CString GetPrinterName() const;

    // The printers to offer and the one selected at first (-1: the first one).
    void SetPrinters(std::vector<CString> printers, int selected);
    // What the printer's properties button opens (the system's page setup of the chosen
    // printer); nothing without one.
    void SetPrinterProperties(std::function<void()> show) { m_showPrinterProperties = std::move(show); }

    // The radio groups, each in the order of its positions: range 0..3, route 0..2 (driver,
    // serial, USB), form mode 0..1 (print only, form download), direction 0..1 (normal,
    // turned by 180 degrees). -1 when none of a group is selected.
    int RangeChoice() const;
    int RouteChoice() const;
    int FormModeChoice() const;
    int DirectionChoice() const;

    // The window opens: the hook restores the choices from the settings file. (The dialog's
    // own initialisation is the one that hook replaces, so it never runs.)
    void OnInitDialog() override { OnHookInitDialog(); }
    void OnCommand(int id) override;
    void OnEditChange(int id) override;
    void OnSpin(int spinId, int delta) override;
    // The dialog's OK, then the hook's storing; the window closes.
    void OnOK() override;

    void OnHookInitDialog();
    void OnCountChange();
    void OnCountArrow(bool up);            // 1149 line up / line down
    void OnRouteButton(int route);         // 0..2 for 1180, 1181, 1182
    void OnFormModeButton(int mode);       // 0 for 1142, 1 for 1143
    void OnDirectionButton(int direction); // 0 for 1206, 1 for 1207
    void OnRangeButton(int range);
    void CheckDefaultRange() { OnRangeButton(0); }

private:
    void ApplyRouteEnabling(int route);
    void FillLists();
    void ReadControls();
    void HookStore();

    int m_nCopies = 1;
    std::function<void()> m_showPrinterProperties;
};
