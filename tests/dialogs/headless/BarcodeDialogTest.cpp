// The barcode dialog's own rules: what a new barcode shows, the ratio list, values that pass
// through OK unchanged, the live preview, the field-code buttons, the rotated height field.
#include <algorithm>
#include <vector>

#include "DialogTestSupport.h"
#include "app/dialogs/FieldCodeGroup.h"
#include "app/dialogs/PropertyBarcodeDlg.h"
#include "objects/DiagramBarcode.h"
#include "platform/Raster.h"
#include "tests/support/RecordingDC.h"

namespace {

class BarcodeDialogTest : public DialogTest {
protected:
    CDiagramBarcode *bc = nullptr;
    void SetUp() override {
        DialogTest::SetUp();
        bc = Place(new CDiagramBarcode, 40, 50, 196, 88);
    }
    CPropertyBarcodeDlg &ShowBarcode() { return dynamic_cast<CPropertyBarcodeDlg &>(Show(bc)); }
};

TEST_F(BarcodeDialogTest, NewBarcodeOpensWithCode39AndTwoToFive) {
    auto &dlg = ShowBarcode();
    const platform::DialogControls &c = dlg.Controls();
    EXPECT_EQ(c.Selection(IDC_BARCODE_SYMBOLOGY), BARCODE_CODE39);
    ASSERT_EQ(c.Find(IDC_BARCODE_SYMBOLOGY)->items.size(), 11u);
    EXPECT_EQ(c.Find(IDC_BARCODE_SYMBOLOGY)->items[6], CString(L"RATIONALCODABAR"));
    EXPECT_EQ(c.Selection(IDC_BARCODE_RATIO), 1);
    EXPECT_EQ(c.Find(IDC_BARCODE_RATIO)->items[1], CString(L"2:5"));
    EXPECT_TRUE(c.Checked(IDC_BARCODE_SHOW_TEXT));
    EXPECT_TRUE(c.Checked(IDC_BARCODE_ROTATE_0));
    EXPECT_EQ(c.Text(IDC_BARCODE_DATA), CString(L"0123456789"));
    EXPECT_EQ(c.Text(app::IDC_FC_COUNTER_STEP), CString(L"01"));
    EXPECT_EQ(dlg.Preview().GetText(), CString(L"0123456789"));
    EXPECT_EQ(dlg.Preview().GetSymbology(), BARCODE_CODE39);
}

TEST_F(BarcodeDialogTest, RatioListRoundTrip) {
    const struct {
        double stored;
        int shown;
        double afterOk;
    } rows[] = {
        // clang-format off
        {1.5, 0, 1.5},
        {2.0, 1, 2.0},
        {3.8, 2, 3.8},
        {3.0, 2, 3.8},
        {0.0, 2, 3.8},
        // clang-format on
    };
    for (const auto &r : rows) {
        bc->SetRatio(r.stored);
        auto &dlg = ShowBarcode();
        EXPECT_EQ(dlg.Controls().Selection(IDC_BARCODE_RATIO), r.shown) << r.stored;
        dlg.OnOK();
        EXPECT_EQ(bc->GetRatio(), r.afterOk) << r.stored;
    }
    EXPECT_EQ(ListIndexToRatio(-1), 2.0); // nothing chosen
}

// OK without edits gives the object back everything, the hidden font, colours and the
// printer-font flag included.
TEST_F(BarcodeDialogTest, OkWithoutEditsChangesNothing) {
    bc->SetFontName(L"Nanum Gothic");
    bc->SetFontHeight(-19);
    bc->SetCharSet(129);
    bc->SetBold(1);
    bc->SetItalic(1);
    bc->SetUnderline(1);
    bc->SetStrikeOut(1);
    bc->SetTextColor(RGB(10, 20, 30));
    bc->SetLineColor(RGB(1, 2, 3));
    bc->SetLineWidth(3);
    bc->SetPrinterFont(0);
    bc->SetShowText(0);
    bc->SetSymbology(BARCODE_CODE128B);
    bc->SetData(L"Lot 7");
    bc->RefreshFromData();
    const CString before = bc->ToLine();
    ShowBarcode().OnOK();
    EXPECT_EQ(bc->ToLine(), before);
    EXPECT_EQ(bc->GetPrinterFont(), 0);
}

TEST_F(BarcodeDialogTest, CancelChangesNothing) {
    const CString before = bc->ToLine();
    auto &dlg = ShowBarcode();
    platform::DialogControls &c = dlg.Controls();
    c.SetText(IDC_BARCODE_DATA, L"CHANGED");
    dlg.OnEditChange(IDC_BARCODE_DATA);
    c.SetSelection(IDC_BARCODE_SYMBOLOGY, BARCODE_CODE93);
    dlg.OnSelChange(IDC_BARCODE_SYMBOLOGY);
    c.SelectRadio(
        {IDC_BARCODE_ROTATE_0, IDC_BARCODE_ROTATE_90, IDC_BARCODE_ROTATE_180, IDC_BARCODE_ROTATE_270}, 2);
    dlg.OnCancel();
    EXPECT_EQ(bc->ToLine(), before);
    EXPECT_FALSE(dlg.IsVisible());
}

TEST_F(BarcodeDialogTest, PreviewFollowsEveryKeystrokeAndTheSymbologyList) {
    auto &dlg = ShowBarcode();
    platform::DialogControls &c = dlg.Controls();
    const int before = Headless(dlg).refreshes[IDC_BARCODE_PREVIEW];
    CString typed;
    for (wchar_t ch : std::wstring(L"4006381")) {
        typed += ch;
        c.SetText(IDC_BARCODE_DATA, typed);
        dlg.OnEditChange(IDC_BARCODE_DATA);
        EXPECT_EQ(dlg.Preview().GetText(), typed);
    }
    EXPECT_EQ(Headless(dlg).refreshes[IDC_BARCODE_PREVIEW], before + 7);
    c.SetSelection(IDC_BARCODE_SYMBOLOGY, BARCODE_EAN8);
    dlg.OnSelChange(IDC_BARCODE_SYMBOLOGY);
    EXPECT_EQ(dlg.Preview().GetSymbology(), BARCODE_EAN8);
    EXPECT_EQ(Headless(dlg).refreshes[IDC_BARCODE_PREVIEW], before + 8);
    // The object is not touched until OK.
    EXPECT_EQ(bc->GetData(), CString(L"0123456789"));
}

TEST_F(BarcodeDialogTest, FieldCodeButtonsAppendAndTheValueEmptiesAfterOk) {
    auto &dlg = ShowBarcode();
    platform::DialogControls &c = dlg.Controls();
    c.SetText(IDC_BARCODE_DATA, L"LOT");
    dlg.OnCommand(app::IDC_FC_COUNTER_BUTTON);
    c.SetSelection(app::IDC_FC_DATE_LIST, 1);
    dlg.OnCommand(app::IDC_FC_DATE_BUTTON);
    c.SetText(app::IDC_FC_VARIABLE_VALUE, L"5");
    c.SetSelection(IDC_BARCODE_OPERATOR, 2);
    dlg.OnCommand(app::IDC_FC_VARIABLE_BUTTON);
    const CString expected = CString(L"LOT^C0000001+01^D1^V01,10*5") + L'\x7f';
    EXPECT_EQ(c.Text(IDC_BARCODE_DATA), expected);
    EXPECT_EQ(dlg.Preview().GetText(), expected);
    // Code 39 has no "*" to show the operation with: Code 128 carries it.
    c.SetSelection(IDC_BARCODE_SYMBOLOGY, BARCODE_CODE128B);
    dlg.OnOK();
    EXPECT_EQ(bc->GetData(), expected);
    EXPECT_EQ(c.Text(app::IDC_FC_VARIABLE_VALUE), CString(L""));
    // The barcode's counter has no "!": the symbol shows the start value.
    EXPECT_EQ(bc->GetDisplayText().Left(8), CString(L"LOT00001"));
}

TEST_F(BarcodeDialogTest, RotatedBarcodeShowsItsWidthAsHeightAndOkMakesItSquare) {
    bc->SetRotation(1);
    bc->SetRect(40, 50, 80, 250);
    auto &dlg = ShowBarcode();
    EXPECT_EQ(dlg.Controls().Text(IDC_BARCODE_HEIGHT), CString(L"10.58  mm")); // 40 px at 96 dpi
    dlg.OnOK();
    EXPECT_EQ(bc->GetRight() - bc->GetLeft(), bc->GetBottom() - bc->GetTop());
    EXPECT_EQ(bc->GetRotation(), 1);
    ASSERT_TRUE(bc->IsBitmapReady());
    EXPECT_GT(bc->GetImage()->Height(), bc->GetImage()->Width());
}

TEST_F(BarcodeDialogTest, SymbologyOutsideTheListSelectsNothingAndOkAsksForOne) {
    bc->SetSymbology(23);
    auto &dlg = ShowBarcode();
    EXPECT_EQ(dlg.Controls().Selection(IDC_BARCODE_SYMBOLOGY), -1);
    dlg.OnOK();
    EXPECT_EQ(bc->GetSymbology(), 23);
    EXPECT_FALSE(bc->IsBitmapReady());
    // No symbol can be built of it: OK asks for a symbology and the dialog stays.
    ASSERT_EQ(Headless(dlg).messages.size(), 1u);
    EXPECT_GE(Headless(dlg).messages[0].Find(L"바코드 종류(23)"), 0);
    EXPECT_TRUE(dlg.IsVisible());
    dlg.Controls().SetSelection(IDC_BARCODE_SYMBOLOGY, BARCODE_CODE93);
    dlg.OnOK();
    EXPECT_EQ(bc->GetSymbology(), int(BARCODE_CODE93));
    EXPECT_TRUE(bc->IsBitmapReady());
}

TEST_F(BarcodeDialogTest, OkAppliesSymbologyDataRotationAndRatio) {
    auto &dlg = ShowBarcode();
    platform::DialogControls &c = dlg.Controls();
    c.SetSelection(IDC_BARCODE_SYMBOLOGY, BARCODE_UPCE);
    c.SetText(IDC_BARCODE_DATA, L"0654321");
    c.SetSelection(IDC_BARCODE_RATIO, 2);
    c.SelectRadio(
        {IDC_BARCODE_ROTATE_0, IDC_BARCODE_ROTATE_90, IDC_BARCODE_ROTATE_180, IDC_BARCODE_ROTATE_270}, 2);
    c.SetCheck(IDC_BARCODE_SHOW_TEXT, false);
    c.SetCheck(IDC_BARCODE_LOCK, true);
    dlg.OnOK();
    EXPECT_EQ(bc->GetSymbology(), BARCODE_UPCE);
    EXPECT_EQ(bc->GetData(), CString(L"0654321"));
    EXPECT_EQ(bc->GetRatio(), 3.8);
    EXPECT_EQ(bc->GetRotation(), 2);
    EXPECT_EQ(bc->GetShowText(), 0);
    EXPECT_TRUE(bc->IsLocked());
    EXPECT_TRUE(bc->IsBitmapReady());
    EXPECT_FALSE(dlg.IsVisible());
}

// OK with data the chosen symbology cannot carry says why, naming the character, and keeps
// the dialog open with everything typed: the object, its undo steps and the edit stay as they
// were. Field codes count as the symbol would show them now.
TEST_F(BarcodeDialogTest, OkRefusesDataTheSymbologyCannotCarry) {
    struct Refusal {
        int symbology;
        const wchar_t *data;
        const wchar_t *said; // a piece of the message
    };
    const Refusal refusals[] = {
        // clang-format off
        {BARCODE_UPCA, L"1234567890A", L"'A' 문자(U+0041)"},
        {BARCODE_UPCA, L"123456789012", L"숫자 11자리"},
        {BARCODE_UPCE, L"2123456", L"0이나 1로 시작"},
        {BARCODE_UPCE, L"012345", L"숫자 7자리"},
        {BARCODE_EAN13, L"12345678901", L"숫자 12자리"},
        {BARCODE_EAN8, L"123 567", L"' ' 문자(U+0020)"},
        {BARCODE_CODE39, L"0123456789^T0", L"CODE39 바코드에는 ':' 문자(U+003A)"},
        {BARCODE_CODE39, L"A*B", L"'*' 문자(U+002A)"},
        {BARCODE_CODE39, L"abc-12", L"CODE39 바코드에는 'a' 문자(U+0061)를 넣을 수 없습니다. 바코드에는 대문자 'A'"},
        {BARCODE_CODE39, L"LOT^D1x", L"'x' 문자(U+0078)"},
        {BARCODE_CODE39, L"", L"데이터가 없습니다"},
        {BARCODE_CODE39, L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", L"너무 깁니다"},
        {BARCODE_I2OF5, L"12^D2", L"'-' 문자(U+002D)"},
        {BARCODE_CODABAR, L"12:34X", L"'X' 문자(U+0058)"},
        {BARCODE_CODABAR, L"A12:34d", L"'d' 문자(U+0064)를 넣을 수 없습니다. 바코드에는 대문자 'D'"},
        {BARCODE_CODE93, L"caf\u00e9", L"'\u00e9' 문자(U+00E9)"},
        {BARCODE_CODE128A, L"AB한", L"'한' 문자(U+D55C)"},
        {BARCODE_CODE128B, L"\u0100", L"(U+0100)"},
        {BARCODE_CODE128C, L"12\x4e00", L"(U+4E00)"},
        // clang-format on
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(CString(r.data).ToUtf8());
        bc->SetData(L"0123456789");
        bc->SetSymbology(BARCODE_CODE39);
        const CString before = bc->ToLine();
        auto &dlg = ShowBarcode();
        platform::DialogControls &c = dlg.Controls();
        const int snapshots = side.GetUndoCount();
        const size_t told = Headless(dlg).messages.size();
        c.SetSelection(IDC_BARCODE_SYMBOLOGY, r.symbology);
        c.SetText(IDC_BARCODE_DATA, r.data);
        dlg.OnOK();
        ASSERT_EQ(Headless(dlg).messages.size(), told + 1);
        const CString &message = Headless(dlg).messages.back();
        EXPECT_GE(message.Find(r.said), 0) << message.ToUtf8();
        // Field codes in the data: the message shows the data as the symbol would.
        EXPECT_EQ(message.Find(L"지금 값으로") >= 0, CString(r.data).Find(L'^') >= 0) << message.ToUtf8();
        EXPECT_TRUE(dlg.IsVisible());
        EXPECT_EQ(c.Text(IDC_BARCODE_DATA), CString(r.data));
        EXPECT_EQ(c.Selection(IDC_BARCODE_SYMBOLOGY), r.symbology);
        EXPECT_EQ(bc->ToLine(), before);
        EXPECT_EQ(side.GetUndoCount(), snapshots);
        dlg.OnCancel();
    }
}

// What the symbology carries goes through OK and builds a symbol.
TEST_F(BarcodeDialogTest, OkTakesDataTheSymbologyCarries) {
    const std::pair<int, const wchar_t *> accepted[] = {
        // clang-format off
        {BARCODE_UPCA, L"03600029145"},
        {BARCODE_UPCE, L"0654321"},
        {BARCODE_EAN13, L"400638133393"},
        {BARCODE_EAN8, L"9638507"},
        {BARCODE_CODE39, L"ABC-12 $/+%."},
        {BARCODE_CODE39, L"LOT^D1^C0000001+01"},
        {BARCODE_I2OF5, L"1234567"},
        {BARCODE_CODABAR, L"A12:34-5.6/7+8$B"},
        {BARCODE_CODE93, L"Code 93: a~z"},
        {BARCODE_CODE128B, L"Caf\u00e9 ^T0"},
        // clang-format on
    };
    for (const auto &[symbology, data] : accepted) {
        SCOPED_TRACE(CString(data).ToUtf8());
        auto &dlg = ShowBarcode();
        platform::DialogControls &c = dlg.Controls();
        c.SetSelection(IDC_BARCODE_SYMBOLOGY, symbology);
        c.SetText(IDC_BARCODE_DATA, data);
        dlg.OnOK();
        EXPECT_TRUE(Headless(dlg).messages.empty());
        EXPECT_FALSE(dlg.IsVisible());
        EXPECT_EQ(bc->GetData(), CString(data));
        EXPECT_TRUE(bc->IsBitmapReady());
    }
}

// ---------------------------------------------------------------------------------------
// The preview's painting

// UPC-E in the preview: the symbol centred on its white ground, a white band below it as the
// label's paper, and the three groups within it: the number system before the first bar, the
// six digits between the left guard and the end guard, and the check digit the symbol
// carries after the last bar. Everything is drawn within the control.
TEST(BarcodePreviewPaint, BarsCentredAndDigitGroupsUnderThem) {
    CBarcodePreview preview;
    preview.SetSymbology(BARCODE_UPCE);
    preview.SetText(L"0654321");
    platform::RecordingDC dc;
    const CRect client(0, 0, 400, 90);
    preview.OnPaint(dc, client, RGB(240, 240, 240));
    const auto fills = dc.CallsOf(platform::DrawKind::FillSolidRect);
    ASSERT_GE(fills.size(), 3u);
    EXPECT_EQ(fills[0].rect, client);
    EXPECT_EQ(fills[0].color, RGB(240, 240, 240));
    // The symbol's white ground is centred: as much room left as right.
    const CRect symbol = fills[1].rect;
    EXPECT_LE(std::abs((symbol.left - client.left) - (client.right - symbol.right)), 1);
    std::vector<CRect> bars;
    for (const auto &f : fills)
        if (f.color == RGB(0, 0, 0))
            bars.push_back(f.rect);
    ASSERT_EQ(bars.size(), 17u); // two guard bars, two a digit, three end guard bars
    const int th = 16;
    const CRect band(symbol.left, symbol.bottom, symbol.right, symbol.bottom + th);
    EXPECT_TRUE(std::any_of(fills.begin(), fills.end(),
                            [&](const auto &f) { return f.rect == band && f.color == RGB(255, 255, 255); }));

    const auto texts = dc.CallsOf(platform::DrawKind::TextOut);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, CString(L"0"));
    EXPECT_EQ(texts[1].text, CString(L"654321"));
    EXPECT_EQ(texts[2].text, CString(L"7")); // the digit the symbol carries
    // Each text's cell, drawn from its bottom left: within the band's reach below the bars.
    auto cell = [&](const platform::DrawCall &t) {
        return CRect(t.points[0].x, t.points[0].y - th, t.points[0].x + dc.CharWidth() * t.text.GetLength(),
                     t.points[0].y);
    };
    EXPECT_LE(cell(texts[0]).right, bars.front().left);
    EXPECT_GE(cell(texts[1]).left, bars[1].right);
    EXPECT_LE(cell(texts[1]).right, bars[14].left);
    EXPECT_GE(cell(texts[2]).left, bars.back().right);
    for (const auto &t : texts) {
        EXPECT_GT(cell(t).bottom, symbol.bottom) << CString(t.text).ToUtf8();
        EXPECT_LE(cell(t).bottom, band.bottom) << CString(t.text).ToUtf8();
        EXPECT_TRUE(t.clipped);
        EXPECT_EQ(t.clip, client);
    }
    EXPECT_EQ(dc.ClipDepth(), 0);
    EXPECT_EQ(dc.UnbalancedPops(), 0);
}

// Under the bars the preview shows what they carry: Code 39 takes small letters as capitals,
// Code 93 carries them as they are.
TEST(BarcodePreviewPaint, TheTextUnderTheBarsIsWhatTheyCarry) {
    for (const auto &[symbology, shown] :
         {std::pair{int(BARCODE_CODE39), L"ABC-12"}, {BARCODE_CODE93, L"abc-12"}}) {
        CBarcodePreview preview;
        preview.SetSymbology(symbology);
        preview.SetText(L"abc-12");
        platform::RecordingDC dc;
        preview.OnPaint(dc, CRect(0, 0, 300, 80), RGB(240, 240, 240));
        const auto texts = dc.CallsOf(platform::DrawKind::TextOut);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, CString(shown));
        EXPECT_EQ(preview.GetText(), CString(L"abc-12")); // what was typed stays as typed
    }
}

// EAN or UPC data the symbol cannot carry draws no bars, so there are no halves for its
// groups: the whole text shows, as for the other symbologies.
TEST(BarcodePreviewPaint, OtherSymbologiesShowTheWholeTextAndUnknownOnesNoBars) {
    for (int symbology : {int(BARCODE_CODE39), 11, int(BARCODE_EAN13)}) {
        CBarcodePreview preview;
        preview.SetSymbology(symbology);
        preview.SetText(L"AB-12");
        platform::RecordingDC dc;
        preview.OnPaint(dc, CRect(0, 0, 300, 80), RGB(240, 240, 240));
        const auto texts = dc.CallsOf(platform::DrawKind::TextOut);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].points[0], CPoint(150 - 5 * dc.CharWidth() / 2, 80 - 18));
        EXPECT_EQ(dc.CallsOf(platform::DrawKind::FillSolidRect).size() > 1, symbology == BARCODE_CODE39);
    }
}

} // namespace

// The human-readable text's font, as its (hidden) font button chooses it: bold is a weight
// of 700 or more, and the effects and colour are stored.
TEST_F(BarcodeDialogTest, FontChoiceStoresBoldFromSevenHundredUpAndTheEffects) {
    for (const auto &[weight, bold] : {std::pair{600L, 0}, {700L, 1}, {900L, 1}}) {
        LOGFONT chosen{};
        chosen.lfHeight = 20;
        chosen.lfWeight = weight;
        chosen.lfUnderline = 1;
        chosen.lfStrikeOut = 1;
        std::wstring(L"NanumGothic").copy(chosen.lfFaceName, LF_FACESIZE - 1);
        support::HeadlessDialogWindow::SetFontAnswer(&chosen, RGB(0, 128, 0));
        auto &dlg = Show(bc);
        dlg.OnCommand(IDC_BARCODE_FONT_BUTTON);
        dlg.OnOK();
        EXPECT_EQ(bc->GetBold(), bold) << weight;
        EXPECT_EQ(bc->GetFontName(), CString(L"NanumGothic"));
        EXPECT_EQ(bc->GetFontHeight(), 20);
        EXPECT_EQ(bc->GetUnderline(), 1);
        EXPECT_EQ(bc->GetStrikeOut(), 1);
        EXPECT_EQ(bc->GetTextColor(), RGB(0, 128, 0));
    }
}
