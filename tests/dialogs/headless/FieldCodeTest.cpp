// The field-code buttons: every code they build is one the objects' printer translation
// reads back into the same definition and reference; malformed fields append nothing and
// ring the bell.
#include <optional>
#include <string>

#include "DialogTestSupport.h"
#include "app/dialogs/FieldCodeGroup.h"
#include "objects/PrinterOutput.h"
#include "platform/TextCodec.h"

namespace {

using app::CounterStepRule;

// Converts to UTF-8 so that codes compare against the narrow literals below and trace labels can
// be joined with "+".
std::string Narrow(const CString &s) {
    return s.ToUtf8();
}

const std::string kDel = "\x7f";

// One counter row: a null code means CounterCode must refuse the inputs, and then definition and
// reference go unchecked. bang adds the trailing "!" and picks the step style the translation
// reads with.
struct CounterCase {
    const wchar_t *number, *start, *step;
    CounterStepRule rule;
    bool bang;
    const char *code;       // nullptr: refused
    const char *definition; // what the printer is told
    const char *reference;  // what the command refers to
};

// Example: number "3", start "A1", step "5" under TwoDigits pads number and step to two digits,
// giving "^C03A1+05". The printer then defines C03 with the start quoted, and the reference drops
// the step's padding: "C03+5". The refused rows cover an empty, non-digit or three-digit number;
// an empty start, one holding "+", or one of eleven characters; and an empty step, one too long
// for its rule, or a negative one.
const CounterCase kCounters[] = {
    // clang-format off
    {L"00", L"00001", L"01", CounterStepRule::TwoDigits, false, "^C0000001+01", "C00,\"00001\"", "\"\"C00+1"},
    {L"00", L"00001", L"01", CounterStepRule::UpToFourDigits, true, "^C0000001+01!", "C00,\"00001\"", "\"\"C00+1"},
    {L"3", L"A1", L"5", CounterStepRule::TwoDigits, false, "^C03A1+05", "C03,\"A1\"", "\"\"C03+5"},
    {L"7", L"1", L"1234", CounterStepRule::UpToFourDigits, true, "^C071+1234!", "C07,\"1\"", "\"\"C07+1234"},
    {L"12", L"0123456789", L"9", CounterStepRule::UpToFourDigits, true, "^C120123456789+9!", "C12,\"0123456789\"", "\"\"C12+9"},
    {L"", L"00001", L"01", CounterStepRule::TwoDigits, false, nullptr, nullptr, nullptr},
    {L"1a", L"00001", L"01", CounterStepRule::TwoDigits, false, nullptr, nullptr, nullptr},
    {L"123", L"00001", L"01", CounterStepRule::TwoDigits, false, nullptr, nullptr, nullptr},
    {L"00", L"", L"01", CounterStepRule::TwoDigits, false, nullptr, nullptr, nullptr},
    {L"00", L"1+2", L"01", CounterStepRule::TwoDigits, false, nullptr, nullptr, nullptr},
    {L"00", L"01234567890", L"01", CounterStepRule::UpToFourDigits, true, nullptr, nullptr, nullptr},
    {L"00", L"1", L"", CounterStepRule::TwoDigits, false, nullptr, nullptr, nullptr},
    {L"00", L"1", L"123", CounterStepRule::TwoDigits, false, nullptr, nullptr, nullptr},
    {L"00", L"1", L"12345", CounterStepRule::UpToFourDigits, true, nullptr, nullptr, nullptr},
    {L"00", L"1", L"-1", CounterStepRule::UpToFourDigits, true, nullptr, nullptr, nullptr},
    // clang-format on
};

// Each code is followed by "X" and translated after the prefix "A1,". There must be exactly one
// definition, and the command must be the reference followed by "X" as a quoted literal of its
// own, which shows the translation found where the code ends.
TEST(FieldCodes, CounterCodesAreWhatThePrinterTranslationReads) {
    for (const CounterCase &c : kCounters) {
        SCOPED_TRACE(Narrow(CString(c.number)) + "|" + Narrow(CString(c.start)) + "|" +
                     Narrow(CString(c.step)));
        const std::optional<CString> code = app::CounterCode(c.number, c.start, c.step, c.rule, c.bang);
        if (!c.code) {
            EXPECT_FALSE(code.has_value());
            continue;
        }
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(Narrow(*code), c.code);
        // The style has to match how the code was built: a "!"-terminated code is read up to the
        // bang, any other takes a two-character step.
        const objects::CounterStep style =
            c.bang ? objects::CounterStep::UpToBang : objects::CounterStep::TwoChars;
        const objects::CommandLines lines = objects::TranslateFieldCodes("A1,", Narrow(*code) + "X", style);
        ASSERT_EQ(lines.definitions.size(), 1u);
        EXPECT_EQ(lines.definitions[0], c.definition);
        // The reference, then the text after the code as a literal of its own.
        EXPECT_EQ(lines.command, std::string("A1,") + c.reference + "\"X\"");
    }
}

struct VariableCase {
    const wchar_t *number, *digits;
    int op;
    const wchar_t *value;
    const char *code;
    const char *reference;
};

// op picks the operation: 0 none, 1 "-", 2 "*", 3 "/". With a value the code ends in DEL, so "1",
// "5", 2, "5" gives "^V01,05*5" and DEL. Number and digits are padded to two digits. A value of
// six characters or one that is not a plain signed whole number is refused.
const VariableCase kVariables[] = {
    {L"01", L"10", 0, L"", "^V01,10", "\"\"V01"},
    {L"1", L"5", 2, L"5", "^V01,05*5\x7f", "\"\"V01*5"},
    {L"99", L"01", 3, L"12345", "^V99,01/12345\x7f", "\"\"V99/12345"},
    {L"02", L"03", 1, L"-7", "^V02,03--7\x7f", "\"\"V02--7"},
    {L"", L"10", 0, L"", nullptr, nullptr},
    {L"01", L"", 0, L"", nullptr, nullptr},
    {L"0x", L"10", 0, L"", nullptr, nullptr},
    {L"01", L"100", 0, L"", nullptr, nullptr},
    {L"01", L"10", 0, L"123456", nullptr, nullptr},
    // The value goes outside the printer's quoted data: a whole number or nothing.
    {L"01", L"10", 0, L"\"1", nullptr, nullptr},
    {L"01", L"10", 2, L"1\\", nullptr, nullptr},
    {L"01", L"10", 0, L"1,2", nullptr, nullptr},
    {L"01", L"10", 3, L"1.5", nullptr, nullptr},
    {L"01", L"10", 0, L"x", nullptr, nullptr},
    {L"01", L"10", 0, L"+", nullptr, nullptr},
};

TEST(FieldCodes, VariableCodesAreWhatThePrinterTranslationReads) {
    for (const VariableCase &c : kVariables) {
        SCOPED_TRACE(Narrow(CString(c.number)) + "|" + Narrow(CString(c.digits)) + "|" +
                     Narrow(CString(c.value)));
        const std::optional<CString> code = app::VariableCode(c.number, c.digits, c.op, c.value);
        if (!c.code) {
            EXPECT_FALSE(code.has_value());
            continue;
        }
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(Narrow(*code), c.code);
        const std::string content = Narrow(*code);
        const objects::CommandLines lines =
            objects::TranslateFieldCodes("A1,", content + "Z", objects::CounterStep::TwoChars);
        ASSERT_EQ(lines.definitions.size(), 1u);
        // content.substr(2, 5) skips "^V" and takes "NN,DD", so "^V01,10" must define "V01,10".
        EXPECT_EQ(lines.definitions[0], "V" + content.substr(2, 5));
        EXPECT_EQ(lines.command, std::string("A1,") + c.reference + "\"Z\"");
    }
}

// The list position goes into the code, -1 (no selection) and positions past the list are refused.
// The translation gives one definition per code, and the command refers to each as "TD" or "TT"
// without the position.
TEST(FieldCodes, DateAndTimeCodesTakeTheListPosition) {
    EXPECT_EQ(Narrow(*app::DateCode(1)), "^D1");
    EXPECT_EQ(Narrow(*app::TimeCode(3)), "^T3");
    EXPECT_FALSE(app::DateCode(-1).has_value()); // nothing chosen
    EXPECT_FALSE(app::DateCode(5).has_value());
    EXPECT_FALSE(app::TimeCode(4).has_value());
    const objects::CommandLines lines =
        objects::TranslateFieldCodes("A1,", "^D1^T3", objects::CounterStep::TwoChars);
    ASSERT_EQ(lines.definitions.size(), 2u);
    EXPECT_EQ(lines.command, "A1,\"\"TD\"\"TT");
}

// The group inside a dialog: codes append to the content edit, a refused one rings.
class GroupModel : public CDialog {
public:
    // Controls exist only after CreateWindow has run OnInitDialog, so the group is initialised
    // there and every command is passed to it.
    explicit GroupModel(app::FieldCodeOptions options) : CDialog(9999), group(options) {}
    void OnInitDialog() override { group.Init(Controls()); }
    void OnCommand(int id) override { group.OnCommand(id, *this); }
    app::FieldCodeGroup group;
};

// The options name edit 1049 as the content, turn on the counter's "!" and allow steps of up to
// four digits, so the counter button builds "^C0000001+01!". The same date code appends twice:
// duplicates are kept.
TEST(FieldCodes, ButtonsAppendToTheContentAndRefuseWithTheBell) {
    support::InstallHeadlessDialogWindows();
    app::FieldCodeOptions options;
    options.contentEdit = 1049;
    options.counterBang = true;
    options.stepRule = CounterStepRule::UpToFourDigits;
    GroupModel dlg(options);
    ASSERT_TRUE(dlg.CreateWindow(nullptr));
    auto &c = dlg.Controls();
    EXPECT_EQ(c.Text(app::IDC_FC_VARIABLE_NUMBER), CString(L"01")); // the printer has no variable 0
    c.SetText(1049, L"가");
    c.SetSelection(app::IDC_FC_DATE_LIST, 1);
    dlg.OnCommand(app::IDC_FC_DATE_BUTTON);
    dlg.OnCommand(app::IDC_FC_DATE_BUTTON);
    dlg.OnCommand(app::IDC_FC_COUNTER_BUTTON);
    EXPECT_EQ(c.Text(1049), CString(L"가^D1^D1^C0000001+01!"));

    // Emptying the digits field makes the variable code refuse. The content stays as it was and
    // exactly one bell rings.
    c.SetText(app::IDC_FC_VARIABLE_DIGITS, L"");
    dlg.OnCommand(app::IDC_FC_VARIABLE_BUTTON);
    EXPECT_EQ(c.Text(1049), CString(L"가^D1^D1^C0000001+01!"));
    EXPECT_EQ(dynamic_cast<support::HeadlessDialogWindow &>(*dlg.Window()).bells, 1);

    // The group is built here from the options alone, not the one Init ran on, and its Enable acts
    // on the controls passed in.
    app::FieldCodeGroup(options).Enable(c, false);
    EXPECT_FALSE(c.IsEnabled(app::IDC_FC_VARIABLE_VALUE));
    EXPECT_FALSE(c.IsEnabled(1201));
}

} // namespace
