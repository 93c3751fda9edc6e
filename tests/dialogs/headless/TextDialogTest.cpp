// The text dialog's own rules: which font source enables what, values of hidden controls
// passing through OK unchanged, bold from the chosen weight, the two exclusive wraps.
#include "DialogTestSupport.h"
#include "app/dialogs/FieldCodeGroup.h"
#include "app/dialogs/PropertyTextDlg.h"
#include "objects/DiagramText.h"
#include "tests/support/RecordingDC.h"

namespace {

class TextDialogTest : public DialogTest {
protected:
    CDiagramText *text = nullptr;
    void SetUp() override {
        DialogTest::SetUp();
        // Each test starts from a new text placed at 40,50 to 140,66.
        text = Place(new CDiagramText, 40, 50, 140, 66);
    }
};

TEST_F(TextDialogTest, FontSourceDecidesWhatIsEnabled) {
    auto &dlg = Show(text); // a new text uses the printer's third font
    const platform::DialogControls &c = dlg.Controls();
    EXPECT_TRUE(c.Checked(IDC_TEXT_PRINTER_FONT));
    EXPECT_FALSE(c.Checked(IDC_TEXT_WINDOWS_FONT));
    // Selection 2 of the size list is the printer's third font.
    EXPECT_EQ(c.Selection(IDC_TEXT_FONT_SIZE), 2);
    EXPECT_TRUE(c.IsEnabled(app::IDC_FC_COUNTER_BUTTON));
    EXPECT_TRUE(c.IsEnabled(IDC_TEXT_FONT_SIZE));
    EXPECT_FALSE(c.IsEnabled(IDC_TEXT_FONT_BUTTON));

    // The check state is set first and the command sent after, as a click does; the handler reads
    // the checked state.
    dlg.Controls().SetCheck(IDC_TEXT_WINDOWS_FONT, true);
    dlg.OnCommand(IDC_TEXT_WINDOWS_FONT);
    for (int id : {int(app::IDC_FC_DATE_BUTTON), int(app::IDC_FC_VARIABLE_VALUE), 1201,
                   int(IDC_TEXT_FONT_SIZE), int(IDC_TEXT_VERT_SCALE)})
        EXPECT_FALSE(c.IsEnabled(id)) << id;
    EXPECT_TRUE(c.IsEnabled(IDC_TEXT_FONT_BUTTON));
    EXPECT_FALSE(c.Checked(IDC_TEXT_PRINTER_FONT));
    dlg.OnOK();
    // OK with the Windows font checked stores printer font 0.
    EXPECT_EQ(text->GetPrinterFont(), 0);
}

TEST_F(TextDialogTest, HiddenValuesTravelUnchangedThroughOk) {
    text->SetAlignment(2);
    text->SetWrapByWord(1);
    text->SetNoFill(TRUE);
    text->SetNoOutline(FALSE);
    text->SetFillColor(RGB(1, 2, 3));
    text->SetLineColor(RGB(4, 5, 6));
    text->SetLineWidth(3);
    text->SetUnderline(1);
    text->SetStrikeOut(1);
    text->SetCharSet(129);
    text->SetTextColor(RGB(7, 8, 9));
    text->SetHorzScale(2);
    text->SetVertScale(1);
    text->SetData(L"첫 줄\r\n둘째 줄");
    // ToLine writes out every field, so equal lines before and after OK show that each value set
    // above, shown or not, comes back unchanged.
    const CString before = text->ToLine();
    Show(text).OnOK();
    EXPECT_EQ(text->ToLine(), before);
}

// The font dialog with its effects: OK stores what it chose, colour, underline and
// strike-out included; bold is a weight of 700 or more.
TEST_F(TextDialogTest, FontDialogChoiceIsStoredWithItsEffects) {
    const struct {
        LONG weight;
        int bold;
        BYTE underline, strikeOut;
        COLORREF colour;
    } cases[] = {{600, 0, 1, 0, RGB(200, 0, 0)},
                 {700, 1, 0, 1, RGB(0, 0, 255)},
                 {800, 1, 1, 1, RGB(1, 2, 3)},
                 {400, 0, 0, 0, RGB(0, 0, 0)}};
    for (const auto &c : cases) {
        LOGFONT chosen{};
        chosen.lfHeight = 24;
        chosen.lfWeight = c.weight;
        chosen.lfItalic = 1;
        chosen.lfUnderline = c.underline;
        chosen.lfStrikeOut = c.strikeOut;
        // Copies at most LF_FACESIZE - 1 characters into the zeroed struct, so the name keeps its
        // terminating null.
        std::wstring(L"NanumGothic").copy(chosen.lfFaceName, LF_FACESIZE - 1);
        support::HeadlessDialogWindow::SetFontAnswer(&chosen, c.colour);
        // Each field starts opposite to the case's value, so a match after OK can come only from
        // the font dialog.
        text->SetUnderline(1 - c.underline);
        text->SetStrikeOut(1 - c.strikeOut);
        auto &dlg = Show(text);
        dlg.OnCommand(IDC_TEXT_FONT_BUTTON);
        // A height of 24 is labelled 18 pt.
        EXPECT_EQ(dlg.Controls().Text(IDC_TEXT_FONT_LABEL), CString(L"18 pt, NanumGothic"));
        dlg.OnOK();
        EXPECT_EQ(text->GetBold(), c.bold) << c.weight;
        EXPECT_EQ(text->GetFontName(), CString(L"NanumGothic"));
        EXPECT_EQ(text->GetFontHeight(), 24);
        EXPECT_EQ(text->GetItalic(), 1);
        EXPECT_EQ(text->GetUnderline(), c.underline);
        EXPECT_EQ(text->GetStrikeOut(), c.strikeOut);
        EXPECT_EQ(text->GetTextColor(), c.colour);
    }

    // Cancel in the font dialog changes nothing.
    support::HeadlessDialogWindow::SetFontAnswer(nullptr);
    const CString before = text->ToLine();
    auto &dlg = Show(text);
    dlg.OnCommand(IDC_TEXT_FONT_BUTTON);
    dlg.OnOK();
    EXPECT_EQ(text->ToLine(), before);
}

TEST_F(TextDialogTest, TheTwoWrapsExcludeEachOther) {
    auto &dlg = Show(text);
    platform::DialogControls &c = dlg.Controls();
    c.SetCheck(IDC_TEXT_WRAP_WORD, true);
    dlg.OnCommand(IDC_TEXT_WRAP_WORD);
    c.SetCheck(IDC_TEXT_WRAP_CHAR, true);
    dlg.OnCommand(IDC_TEXT_WRAP_CHAR);
    // Checking wrap by character clears wrap by word.
    EXPECT_FALSE(c.Checked(IDC_TEXT_WRAP_WORD));
    dlg.OnOK();
    EXPECT_EQ(text->GetWrapByChar(), 1);
    EXPECT_EQ(text->GetWrapByWord(), 0);
}

TEST_F(TextDialogTest, OkStoresContentRotationAndTheCounterCodeAndEmptiesTheValue) {
    auto &dlg = Show(text);
    platform::DialogControls &c = dlg.Controls();
    // A new text's counter number reads "00".
    EXPECT_EQ(c.Text(app::IDC_FC_COUNTER_NUMBER), CString(L"00"));
    c.SetText(IDC_TEXT_CONTENT, L"번호 ");
    dlg.OnCommand(app::IDC_FC_COUNTER_BUTTON);
    c.SetText(app::IDC_FC_VARIABLE_VALUE, L"5");
    dlg.OnCommand(IDC_TEXT_ROTATE_270);
    dlg.OnOK();
    EXPECT_EQ(text->GetData(), CString(L"번호 ^C0000001+01!"));
    // The 270 button is stored as rotation 3.
    EXPECT_EQ(text->GetRotation(), 3);
    // The value box is emptied after OK.
    EXPECT_EQ(c.Text(app::IDC_FC_VARIABLE_VALUE), CString(L""));
}

// A text placed with a click keeps the press point as its top-left corner when it first
// draws itself and takes its size there.
TEST_F(TextDialogTest, PlacedTextStaysWherePlaced) {
    auto *placed = new CDiagramText;
    // A zero-size rectangle at the press point, as a click leaves it.
    placed->SetRect(CRect(CPoint(120, 80), CPoint(120, 80)));
    side.Add(placed);
    platform::RecordingDC dc;
    placed->DrawZoomed(&dc, OUTPUT_SCREEN, 1.0);
    // After the first draw the corner stays at 120,80 while right and bottom grow to the text's
    // size.
    EXPECT_EQ(placed->GetLeft(), 120.0);
    EXPECT_EQ(placed->GetTop(), 80.0);
    EXPECT_GT(placed->GetRight(), 120.0);
    EXPECT_GT(placed->GetBottom(), 80.0);
}

} // namespace
