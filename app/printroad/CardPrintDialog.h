// CCardPrintDialog: the print dialog. Its record of choices is what the print road reads
// after OK; the controls are held here as plain state so the dialog's rules (restoring
// and storing the choices in the settings file, the route switches, the count arrows)
// work without a window. The wx window is made from the "160" XRC template on DoModal and
// mirrors this state.
#pragma once

#include <vector>

#include "app/controls/NumSpinCtrl.h"
#include "platform/MfcString.h"

class wxWindow;

// Control ids of dialog 160.
enum : int {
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

class CCardPrintDialog {
public:
    // The controls of the dialog as the user sees them. Radio groups hold the position of
    // the selected button, -1 when none is.
    struct Controls {
        std::vector<CString> printers;  // 1139
        int printer = -1;
        int range = -1;                 // 0..3: 1141, 1140, 1146, 1147
        CString count = L"1";           // 1148
        CString copies = L"1";          // 1154
        int route = -1;                 // 0..2: 1180, 1181, 1182
        std::vector<CString> comPorts;  // 1183
        int comPort = -1;
        std::vector<CString> usbPorts;  // 1177
        int usbPort = -1;
        int formMode = 0;               // 0 1142 print only, 1 1143 form download
        std::vector<CString> forms;     // 1204
        int form = -1;
        int direction = -1;             // 0 1206 normal, 1 1207 turned by 180 degrees
        bool printerEnabled = true;     // 1139 and 1025
        bool comEnabled = true;
        bool usbEnabled = true;
        int maxCopies = 9999;           // the copy field's upper limit on this route
    };

    // The copy field's limits: typed copies past them are pulled back on OK. The label
    // printer itself takes at most 99 copies per print command, so the direct routes stop
    // there instead of having the printer refuse a label that was already sent.
    static constexpr int kMaxCopies = 9999;
    static constexpr int kMaxDirectCopies = 99;
    // The count arrows stop at these; a typed count is pulled back onto them on OK.
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 999;

    CCardPrintDialog();
    virtual ~CCardPrintDialog();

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
    // The job's copy count, from the copies field.
    int GetCopies() const { return m_nCopies; }
    // The system printer chosen, empty when there is none.
    CString GetPrinterName() const;

    // Runs the dialog modally; IDOK or IDCANCEL.
    int DoModal(wxWindow *parent);

    Controls &controls() { return m_controls; }
    const Controls &controls() const { return m_controls; }

    // The printers to offer and the one selected at first (-1: the first one).
    void SetPrinters(std::vector<CString> printers, int selected);

    // The dialog's handlers. The window calls them after copying its controls into
    // controls(), and shows controls() again afterwards.
    void OnHookInitDialog();                  // restores the choices from the settings file
    void OnCountChange();
    void OnCountArrow(bool up);               // 1149 line up / line down
    void OnRouteButton(int route);            // 0..2 for 1180, 1181, 1182
    void OnFormModeButton(int mode);          // 0 for 1142, 1 for 1143
    void OnDirectionButton(int direction);    // 0 for 1206, 1 for 1207
    void OnRangeButton(int range) { m_controls.range = range; }
    void OnOK();                              // the dialog's OK, then the hook's storing
    void CheckDefaultRange() { m_controls.range = 0; }

private:
    void ApplyRouteEnabling(int route);
    void FillLists();
    void ReadControls();
    void HookStore();

    Controls m_controls;
    int m_nCopies = 1;
};
