// The field-code buttons of the text, barcode and QR code dialogs: date, time, counter and
// variable codes appended to the content edit. Composition is a pure function of the
// fields, so every code a button builds is one the objects' readers understand; a field
// that would give anything else appends nothing and rings the bell.
#pragma once

#include <optional>

#include "platform/Dialog.h"

namespace app {

// Control ids of the group.
enum : int {
    IDC_FC_DATE_BUTTON = 1197,
    IDC_FC_TIME_BUTTON = 1198,
    IDC_FC_COUNTER_BUTTON = 1199,
    IDC_FC_VARIABLE_BUTTON = 1200,
    IDC_FC_DATE_LIST = 1195,
    IDC_FC_TIME_LIST = 1196,
    IDC_FC_COUNTER_NUMBER = 1050,
    IDC_FC_COUNTER_START = 1053,
    IDC_FC_COUNTER_STEP = 1054,
    IDC_FC_VARIABLE_NUMBER = 1208,
    IDC_FC_VARIABLE_DIGITS = 1209,
    IDC_FC_VARIABLE_VALUE = 1055,
};

// How a dialog's counter step is written: the text object reads 1 to 4 characters up to
// its "!", the barcode and QR code objects exactly two.
enum class CounterStepRule { UpToFourDigits, TwoDigits };

struct FieldCodeOptions {
    int contentEdit = 0;     // 1049, 1099 or 1175
    int operatorList = 1201; // 1201, or 1203 in the barcode dialog
    const wchar_t *counterNumberStart = L"00";
    const wchar_t *counterStartStart = L"00001";
    const wchar_t *counterStepStart = L"01";
    const wchar_t *variableNumberStart = L"01";
    const wchar_t *variableDigitsStart = L"10";
    bool counterBang = false;       // the text object closes its counter with "!"
    bool clearValueAfterOK = false; // the value edit empties after each OK
    CounterStepRule stepRule = CounterStepRule::TwoDigits;
};

// The codes, or nullopt when a field is empty or malformed (a variable's value that is no
// whole number: the printer could not be sent it).
std::optional<CString> DateCode(int formatIndex);
std::optional<CString> TimeCode(int formatIndex);
std::optional<CString> CounterCode(const CString &number, const CString &start, const CString &step,
                                   CounterStepRule rule, bool bang);
// operatorIndex 0..3 for + - * /; the value, when not empty, is followed by DEL.
std::optional<CString> VariableCode(const CString &number, const CString &digits, int operatorIndex,
                                    const CString &value);

class FieldCodeGroup {
public:
    explicit FieldCodeGroup(FieldCodeOptions options) : m_options(options) {}

    // Window creation: lists filled and at their first entry, the edits' starting texts and
    // limits.
    void Init(platform::DialogControls &controls) const;
    // The buttons, lists and edits on or off together.
    void Enable(platform::DialogControls &controls, bool enabled) const;
    // A button of the group appends its code (or rings the bell); false for other ids.
    bool OnCommand(int id, CDialog &dialog) const;
    // After OK: the value edit empties when the dialog does so.
    void AfterOK(platform::DialogControls &controls) const;

    const FieldCodeOptions &Options() const { return m_options; }

private:
    FieldCodeOptions m_options;
};

} // namespace app
