// The content of the text, barcode and QR code dialogs: the field-code group starts as each
// dialog's template has it, and the content takes no more than an object keeps of it when the
// label is opened again, whether typed (the edit's limit) or appended by a field-code button.
#include <functional>

#include "DialogTestSupport.h"
#include "app/dialogs/FieldCodeGroup.h"
#include "core/EntityFactory.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramText.h"
#include "text/Escapes.h"

namespace {

struct ContentCase {
    const char *name;
    std::function<CDiagramEntity *()> make;
    int contentEdit;
    const wchar_t *variableNumber; // where the variable button's number starts
};

class ContentBound : public DialogTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(ContentBound, FieldCodesStartAsTheTemplateHasThem) {
    const ContentCase &k = GetParam();
    const platform::DialogControls &c = Show(Place(k.make(), 40, 50, 140, 90)).Controls();
    const struct {
        int id;
        const wchar_t *text;
    } starts[] = {
        // clang-format off
        {app::IDC_FC_COUNTER_NUMBER, L"00"},
        {app::IDC_FC_COUNTER_START, L"00001"},
        {app::IDC_FC_COUNTER_STEP, L"01"},
        {app::IDC_FC_VARIABLE_NUMBER, k.variableNumber},
        {app::IDC_FC_VARIABLE_DIGITS, L"10"},
        {app::IDC_FC_VARIABLE_VALUE, L""},
        // clang-format on
    };
    for (const auto &s : starts)
        EXPECT_EQ(c.Text(s.id), CString(s.text)) << s.id;
}

TEST_P(ContentBound, ContentStopsWhereAnOpenStopsReading) {
    const ContentCase &k = GetParam();
    CDiagramEntity *obj = Place(k.make(), 40, 50, 140, 90);
    app::PropertyDialog &dlg = Show(obj);
    platform::DialogControls &c = dlg.Controls();
    ASSERT_NE(c.Find(k.contentEdit), nullptr);
    EXPECT_EQ(c.Find(k.contentEdit)->maxLength, text::kMaxObjectText);

    // A date code is three characters: one short of room for it, the button only rings.
    const CString almost(std::wstring(text::kMaxObjectText - 2, L'7'));
    c.SetText(k.contentEdit, almost);
    const int bells = Headless(dlg).bells;
    dlg.OnCommand(app::IDC_FC_DATE_BUTTON);
    EXPECT_EQ(c.Text(k.contentEdit), almost);
    EXPECT_EQ(Headless(dlg).bells, bells + 1);

    // With room for it the code goes in, and the content is then exactly as long as an open
    // reads: the object keeps it, and its line reads back whole, undamaged.
    c.SetText(k.contentEdit, almost.Left(text::kMaxObjectText - 3));
    dlg.OnCommand(app::IDC_FC_DATE_BUTTON);
    const CString full = c.Text(k.contentEdit);
    ASSERT_EQ(full.GetLength(), text::kMaxObjectText);
    EXPECT_EQ(full.Right(3), CString(L"^D0"));
    EXPECT_EQ(Headless(dlg).bells, bells + 1);
    if (k.contentEdit == 1099)
        return; // no barcode carries that much: the next test's refusal
    dlg.OnOK();
    CString kept = obj->GetData();
    UnescapeText(kept);
    EXPECT_EQ(kept, full);
    std::unique_ptr<CDiagramEntity> reread(CreateEntityFromString(obj->ToLine()));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetReadFaults(), 0);
    CString read = reread->GetData();
    UnescapeText(read);
    EXPECT_EQ(read, full);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Dialogs, ContentBound, ::testing::Values(
    ContentCase{"text", [] { return new CDiagramText; }, 1049, L"00"},
    ContentCase{"barcode", [] { return new CDiagramBarcode; }, 1099, L"01"},
    ContentCase{"qrcode", [] { return new CDiagramQRCode; }, 1175, L"01"}
), [](const auto &info) { return std::string(info.param.name); });
// clang-format on

} // namespace
