// The barcode dialog as a window: its template, the live preview painted by the toolkit,
// and OK without edits through the real controls.
#include <span>
#include <string>

#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/dialogs/PropertyBarcodeDlg.h"
#include "objects/DiagramBarcode.h"
#include "peers/ZbarReader.h"
#include "platform/Raster.h"
#include "platform/gui/WxDC.h"
#include "tests/support/EanDigitsOnPage.h"
#include "tests/support/EanUpcLabel.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/RasterOf.h"

namespace {

// The preview painted into a bitmap of the panel's size, as the panel's paint handler does.
platform::Raster PaintPreview(CPropertyBarcodeDlg &model, wxWindow *panel) {
    const wxSize size = panel->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC memory(bitmap);
    {
        platform::WxDC dc(memory);
        model.OnPaintControl(IDC_BARCODE_PREVIEW, dc, CRect(0, 0, size.x, size.y), RGB(240, 240, 240));
    }
    memory.SelectObject(wxNullBitmap);
    return support::RasterOf(bitmap.ConvertToImage());
}

} // namespace

TEST_F(AppTest, BarcodeTemplateLoadsWithItsControls) {
    ASSERT_TRUE(Start());
    wxDialog dlg;
    ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(&dlg, Frame(), "158"));
    EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("바코드 속성"));
    for (int id : {1097, 1098, 1099, 1102, 1103, 1104, 1106, 1105, 1107, 1110, 1119, 1120, 1121, 1122, 1123,
                   1116, 1197, 1198, 1199, 1200, 1195, 1196, 1050, 1053, 1054, 1208, 1209, 1203, 1055}) {
        wxWindow *w = ControlOf(&dlg, id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_TRUE(w->IsShown()) << id;
    }
    for (int id : {1109, 1108, 1113, 1115, 1114, 1118, 1112, 1135, 1136, 1201, 1202}) {
        wxWindow *w = ControlOf(&dlg, id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_FALSE(w->IsShown()) << id;
    }
}

TEST_F(AppTest, BarcodeDialogPreviewFollowsTypingAndOkWithoutEditsKeepsTheObject) {
    ASSERT_TRUE(Start());
    auto *bc = new CDiagramBarcode;
    bc->SetRect(40, 40, 196, 78);
    bc->SetFontName(L"Nanum Gothic");
    bc->SetFontHeight(-19);
    bc->SetCharSet(129);
    bc->SetTextColor(RGB(10, 20, 30));
    bc->SetLineColor(RGB(1, 2, 3));
    bc->SetPrinterFont(0);
    bc->SetRatio(1.5);
    bc->RefreshFromData();
    // Its length already the symbol's, as the first paint would make it.
    bc->SetRight(40 + bc->GetImage()->Width() / 2);
    Side().Add(bc);
    PumpPending();
    auto *model = dynamic_cast<CPropertyBarcodeDlg *>(OpenPropertiesOf(bc));
    ASSERT_NE(model, nullptr);
    wxDialog *dlg = app::WxDialogOf(*model);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->IsShown());
    auto *symbologies = dynamic_cast<wxChoice *>(ControlOf(dlg, IDC_BARCODE_SYMBOLOGY));
    EXPECT_EQ(symbologies->GetStringSelection(), "CODE39");
    EXPECT_EQ(dynamic_cast<wxChoice *>(ControlOf(dlg, IDC_BARCODE_RATIO))->GetStringSelection(), "2:4");

    // Each keystroke reaches the preview, and the preview paints a symbol that reads.
    auto *data = dynamic_cast<wxTextCtrl *>(ControlOf(dlg, IDC_BARCODE_DATA));
    data->SetValue("");
    for (const char *typed : {"T", "TA", "TAB"}) {
        data->SetValue(typed);
        PumpUntil([&] { return model->Preview().GetText() == CString(std::string(typed)); });
        EXPECT_EQ(model->Preview().GetText(), CString(std::string(typed)));
    }
    wxWindow *panel = ControlOf(dlg, IDC_BARCODE_PREVIEW);
    ASSERT_NE(panel, nullptr);
    auto decoded = peers::DecodeRaster(PaintPreview(*model, panel));
    ASSERT_EQ(decoded.size(), 1u) << peers::ToString(decoded);
    EXPECT_EQ(decoded[0].data, "TAB");

    // Back to what it was, then OK: the object is unchanged.
    data->SetValue("0123456789");
    PumpUntil([&] { return model->Preview().GetText() == CString(L"0123456789"); });
    const CString before = bc->ToLine();
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg->FindWindow(wxID_OK));
    dlg->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    PumpUntil([&] { return !dlg->IsShown(); });
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_EQ(bc->ToLine(), before);
    EXPECT_EQ(bc->GetFontName(), CString(L"Nanum Gothic"));
    EXPECT_EQ(bc->GetFontHeight(), -19);
    EXPECT_EQ(bc->GetCharSet(), 129);
    EXPECT_EQ(bc->GetTextColor(), RGB(10, 20, 30));
    EXPECT_EQ(bc->GetLineColor(), RGB(1, 2, 3));
    EXPECT_EQ(bc->GetPrinterFont(), 0);
}

// The dialog of an EAN or UPC barcode previews its digits as the label shows them: each group
// under the stretch of bars it names, clear of the bars, and the sample reads.
TEST_F(AppTest, BarcodeDialogPreviewStandsEanAndUpcDigitsUnderTheirBars) {
    ASSERT_TRUE(Start());
    for (const support::EanUpcSymbol &s : std::span(support::kEanUpcLabel, 4)) {
        SCOPED_TRACE(testing::Message() << "symbology " << s.symbology);
        CDiagramBarcode *bc = support::MakeEanUpcBarcode(s);
        Side().Add(bc);
        auto *model = dynamic_cast<CPropertyBarcodeDlg *>(OpenPropertiesOf(bc));
        ASSERT_NE(model, nullptr);
        wxDialog *dlg = app::WxDialogOf(*model);
        ASSERT_NE(dlg, nullptr);
        wxWindow *panel = ControlOf(dlg, IDC_BARCODE_PREVIEW);
        ASSERT_NE(panel, nullptr);
        SaveScreenshot("barcode-dialog-preview-" + std::to_string(s.symbology));
        const platform::Raster preview = PaintPreview(*model, panel);
        support::ExpectDigitsUnderTheirBars(preview, s.symbology);
        const auto decoded = peers::DecodeRaster(preview);
        ASSERT_EQ(decoded.size(), 1u) << peers::ToString(decoded);
        EXPECT_EQ(decoded[0].data, s.decoded);

        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        cancel.SetEventObject(dlg->FindWindow(wxID_CANCEL));
        dlg->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(cancel);
        PumpUntil([&] { return !dlg->IsShown(); });
        ASSERT_FALSE(dlg->IsShown());
    }
}
