/*
 * Builds the field codes that the group's buttons append, and ties the group to a dialog's
 * controls. DateCode, TimeCode, CounterCode and VariableCode each check their fields and return
 * either the finished code or nullopt. OnCommand picks the builder by button id, reads that
 * builder's fields from the dialog's controls and appends the result to the content edit. When the
 * builder refuses, or the content would pass its limit, it rings the bell instead. Init runs on
 * window creation, so the lists have a selection and the edits carry the same length limits that
 * the builders check.
 */
#include "app/dialogs/FieldCodeGroup.h"

#include <initializer_list>

#include "objects/PrinterOutput.h"
#include "platform/TextCodec.h"
#include "text/Escapes.h"

namespace app {

namespace {

// True only when the string is non-empty and every character is an ASCII digit: "12" passes, while
// "", "1a" and an untrimmed " 1" fail.
bool AllDigits(const CString &s) {
    if (s.IsEmpty())
        return false;
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] < L'0' || s[i] > L'9')
            return false;
    return true;
}

// One or two digits, one padded to two: the readers take exactly two characters.
std::optional<CString> TwoDigits(CString s) {
    // Trimming comes first, so " 7 " gives "07" and "12" stays as it is; "123", "" and "7a" give
    // nullopt.
    s.Trim();
    if (!AllDigits(s) || s.GetLength() > 2)
        return std::nullopt;
    return s.GetLength() == 1 ? CString(L"0") + s : s;
}

// The DEL character closes a variable's value, so CounterCode refuses it inside a counter start
// and VariableCode refuses it inside a value.
const wchar_t kDel = L'\x7f';

} // namespace

// Index 0..4 matches the five entries Init puts in the date list: 2 gives "^D2", and any other
// index gives nullopt.
std::optional<CString> DateCode(int formatIndex) {
    if (formatIndex < 0 || formatIndex > 4)
        return std::nullopt;
    return FormatString(L"^D%d", formatIndex);
}

// Index 0..3 matches the four entries of the time list: 1 gives "^T1", and 4 or a negative index
// gives nullopt.
std::optional<CString> TimeCode(int formatIndex) {
    if (formatIndex < 0 || formatIndex > 3)
        return std::nullopt;
    return FormatString(L"^T%d", formatIndex);
}

std::optional<CString> CounterCode(const CString &number, const CString &start, const CString &step,
                                   CounterStepRule rule, bool bang) {
    const std::optional<CString> n = TwoDigits(number);
    // The start runs up to the first "+", so it may hold none; the printer keeps 10.
    if (!n || start.IsEmpty() || start.GetLength() > 10 || start.Find(L'+') >= 0 || start.Find(kDel) >= 0)
        return std::nullopt;
    // The step is trimmed. Under TwoDigits the step "1" becomes "01"; under UpToFourDigits it
    // stays "1" and may hold up to four digits, such as "0250".
    CString s = step;
    s.Trim();
    std::optional<CString> st;
    if (rule == CounterStepRule::TwoDigits)
        st = TwoDigits(s);
    else if (AllDigits(s) && s.GetLength() <= 4)
        st = s;
    if (!st)
        return std::nullopt;
    // Example: number "3", start "00001", step "1", TwoDigits and no bang give "^C0300001+01";
    // UpToFourDigits with bang gives "^C0300001+1!".
    return FormatString(bang ? L"^C%s%s+%s!" : L"^C%s%s+%s", n->c_str(), start.c_str(), st->c_str());
}

std::optional<CString> VariableCode(const CString &number, const CString &digits, int operatorIndex,
                                    const CString &value) {
    const std::optional<CString> n = TwoDigits(number);
    const std::optional<CString> d = TwoDigits(digits);
    if (!n || !d)
        return std::nullopt;
    // An empty value, or an operator index outside 0..3, gives the bare form such as "^V01,10",
    // and the value is dropped.
    if (value.IsEmpty() || operatorIndex < 0 || operatorIndex > 3)
        return FormatString(L"^V%s,%s", n->c_str(), d->c_str());
    // The readers look for the DEL within six characters after the operation.
    if (value.GetLength() > 5 || value.Find(kDel) >= 0)
        return std::nullopt;
    const wchar_t op = L"+-*/"[operatorIndex];
    const CString code =
        FormatString(L"^V%s,%s%c%s", n->c_str(), d->c_str(), op, value.c_str()) + CString(kDel);
    // The value goes to the printer outside its quoted data: a code that could not be sent
    // there is not built.
    if (!objects::TranslateFieldCodes("", platform::WideToCp949(code.str()), objects::CounterStep::TwoChars)
             .refusal.IsEmpty())
        return std::nullopt;
    return code;
}

void FieldCodeGroup::Init(platform::DialogControls &c) const {
    c.SetItems(IDC_FC_DATE_LIST, {L"yyyy-mm-dd", L"yy-mm-dd", L"dd/me/yyyy", L"yyyy/mm/dd", L"dd/mm/yyyy"});
    c.SetItems(IDC_FC_TIME_LIST, {L"hh:mm:ss", L"hh:mm", L"hh:mm(12h)", L"hh:mm:ss(12h)"});
    c.SetItems(m_options.operatorList, {L"+", L"-", L"*", L"/"});
    for (int id : std::initializer_list<int>{IDC_FC_DATE_LIST, IDC_FC_TIME_LIST, m_options.operatorList})
        c.SetSelection(id, 0);
    c.SetText(IDC_FC_COUNTER_NUMBER, m_options.counterNumberStart);
    c.SetText(IDC_FC_COUNTER_START, m_options.counterStartStart);
    c.SetText(IDC_FC_COUNTER_STEP, m_options.counterStepStart);
    c.SetText(IDC_FC_VARIABLE_NUMBER, m_options.variableNumberStart);
    c.SetText(IDC_FC_VARIABLE_DIGITS, m_options.variableDigitsStart);
    c.SetText(IDC_FC_VARIABLE_VALUE, L"");
    // Each limit equals the check its builder makes: 2 for the numbers and digits, 10 for the
    // start, 5 for the value, and 2 or 4 for the step according to stepRule.
    c.LimitText(IDC_FC_COUNTER_NUMBER, 2);
    c.LimitText(IDC_FC_COUNTER_START, 10);
    c.LimitText(IDC_FC_COUNTER_STEP, m_options.stepRule == CounterStepRule::TwoDigits ? 2 : 4);
    c.LimitText(IDC_FC_VARIABLE_NUMBER, 2);
    c.LimitText(IDC_FC_VARIABLE_DIGITS, 2);
    c.LimitText(IDC_FC_VARIABLE_VALUE, 5);
    // The content takes no more than an object keeps of it when the label is opened again.
    c.LimitText(m_options.contentEdit, text::kMaxObjectText);
}

void FieldCodeGroup::Enable(platform::DialogControls &c, bool enabled) const {
    for (int id : std::initializer_list<int>{
             IDC_FC_DATE_BUTTON, IDC_FC_TIME_BUTTON, IDC_FC_COUNTER_BUTTON, IDC_FC_VARIABLE_BUTTON,
             IDC_FC_DATE_LIST, IDC_FC_TIME_LIST, m_options.operatorList, IDC_FC_COUNTER_NUMBER,
             IDC_FC_COUNTER_START, IDC_FC_COUNTER_STEP, IDC_FC_VARIABLE_NUMBER, IDC_FC_VARIABLE_DIGITS,
             IDC_FC_VARIABLE_VALUE})
        c.Enable(id, enabled);
}

bool FieldCodeGroup::OnCommand(int id, CDialog &dialog) const {
    platform::DialogControls &c = dialog.Controls();
    std::optional<CString> code;
    switch (id) {
    case IDC_FC_DATE_BUTTON:
        code = DateCode(c.Selection(IDC_FC_DATE_LIST));
        break;
    case IDC_FC_TIME_BUTTON:
        code = TimeCode(c.Selection(IDC_FC_TIME_LIST));
        break;
    case IDC_FC_COUNTER_BUTTON:
        code = CounterCode(c.Text(IDC_FC_COUNTER_NUMBER), c.Text(IDC_FC_COUNTER_START),
                           c.Text(IDC_FC_COUNTER_STEP), m_options.stepRule, m_options.counterBang);
        break;
    case IDC_FC_VARIABLE_BUTTON:
        code = VariableCode(c.Text(IDC_FC_VARIABLE_NUMBER), c.Text(IDC_FC_VARIABLE_DIGITS),
                            c.Selection(m_options.operatorList), c.Text(IDC_FC_VARIABLE_VALUE));
        break;
    default:
        return false;
    }
    // The code goes after the whole text of the content edit, not at a caret. Without a code the
    // empty string is built and never used.
    const CString content = code ? c.Text(m_options.contentEdit) + *code : CString();
    // A code that would take the content past its limit is refused like one typed there.
    const platform::ControlState *edit = c.Find(m_options.contentEdit);
    // A missing content control, or a maxLength of 0, counts as no limit; otherwise the appended
    // text is measured with EditTextLength.
    const bool fits = !edit || edit->maxLength == 0 ||
                      platform::EditTextLength(content.str()) <= static_cast<size_t>(edit->maxLength);
    if (!code || !fits) {
        if (dialog.Window())
            dialog.Window()->Bell();
        // The result is true even when nothing is appended, so the dialog treats a group id as
        // handled.
        return true;
    }
    c.SetText(m_options.contentEdit, content);
    return true;
}

// Only the variable value edit empties; the counter and variable fields keep what was typed.
void FieldCodeGroup::AfterOK(platform::DialogControls &c) const {
    if (m_options.clearValueAfterOK)
        c.SetText(IDC_FC_VARIABLE_VALUE, L"");
}

} // namespace app
