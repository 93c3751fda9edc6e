// After a property dialog's OK the page shows the object as it now is: what the screen holds
// once the program has painted by itself is exactly what a full repaint gives, with no old
// bars, handles or text cut at the old frame left behind.
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/controls/gui/FontDialog.h"
#include "app/dialogs/PropertyBarcodeDlg.h"
#include "app/dialogs/PropertyDialog.h"
#include "app/dialogs/PropertyTextDlg.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramText.h"
#include "tests/support/wx/AppFixture.h"

namespace {

template <typename Event> void Send(wxWindow *w, Event e) {
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

class RepaintAfterOk : public AppTest {
protected:
    // The editing window as the screen shows it now.
    wxImage Screen() {
        PumpUntilDrawn();
        const std::string shot = TempPath("screen.png");
        wxArrayString output, errors;
        EXPECT_EQ(
            wxExecute(wxString::FromUTF8("import -window root '" + shot + "'"), output, errors, wxEXEC_SYNC),
            0);
        wxImage image(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG);
        const wxRect r(EditorWindow()->ClientToScreen(wxPoint(0, 0)), EditorWindow()->GetClientSize());
        return image.IsOk() ? image.GetSubImage(r) : image;
    }
    // Pixels that differ between two pictures of the same size.
    static int Differing(const wxImage &a, const wxImage &b) {
        if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
            return -1;
        int n = 0;
        const unsigned char *p = a.GetData(), *q = b.GetData();
        for (long i = 0; i < long(a.GetWidth()) * a.GetHeight(); ++i)
            n += p[3 * i] != q[3 * i] || p[3 * i + 1] != q[3 * i + 1] || p[3 * i + 2] != q[3 * i + 2];
        return n;
    }
    // Opens the selected object's dialog away from the page, so that hiding it repaints
    // nothing of the page.
    wxDialog *OpenDialog(CDiagramEntity *obj) {
        app::PropertyDialog *model = OpenPropertiesOf(obj);
        wxDialog *dlg = model ? app::WxDialogOf(*model) : nullptr;
        if (dlg) {
            const wxPoint away(Frame()->GetScreenRect().GetRight() + 10, 0);
            dlg->Move(away);
            PumpUntil([&] { return dlg->GetScreenPosition() == away; });
        }
        return dlg;
    }
    // OK, then the screen as the program left it and as a full repaint draws it.
    void PressOkAndCompare(wxDialog *dlg, const char *what) {
        Send(dlg->FindWindow(wxID_OK), wxCommandEvent(wxEVT_BUTTON, wxID_OK));
        const wxImage afterOk = Screen();
        Editor().RedrawWindow();
        const wxImage repainted = Screen();
        EXPECT_EQ(Differing(afterOk, repainted), 0) << what;
        if (Differing(afterOk, repainted) != 0) {
            afterOk.SaveFile(wxString::FromUTF8(TempPath(std::string(what) + "-after-ok.png")),
                             wxBITMAP_TYPE_PNG);
            SaveScreenshot(std::string("repaint-") + what);
        }
    }
};

} // namespace

TEST_F(RepaintAfterOk, BarcodeWithANewSymbologyAndHeight) {
    ASSERT_TRUE(Start());
    auto *bc = new CDiagramBarcode;
    bc->SetSymbology(BARCODE_CODE39);
    bc->SetData(L"AB");
    bc->SetRect(20, 20, 60, 40);
    Side().Add(bc);
    Editor().RedrawWindow();
    PumpPending();
    wxDialog *dlg = OpenDialog(bc);
    ASSERT_NE(dlg, nullptr);
    const CRect before = bc->GetRect();

    auto *symbology = dynamic_cast<wxChoice *>(ControlOf(dlg, IDC_BARCODE_SYMBOLOGY));
    symbology->SetSelection(BARCODE_CODE128B);
    Send(symbology, wxCommandEvent(wxEVT_CHOICE, symbology->GetId()));
    dynamic_cast<wxTextCtrl *>(ControlOf(dlg, IDC_BARCODE_DATA))->SetValue("Tabrino label 0123456789");
    dynamic_cast<wxTextCtrl *>(ControlOf(dlg, IDC_BARCODE_HEIGHT))->SetValue("20");
    PressOkAndCompare(dlg, "barcode");
    EXPECT_GT(bc->GetRect().Width(), before.Width());
    EXPECT_GT(bc->GetRect().Height(), before.Height());
    EXPECT_TRUE(bc->IsSelected()); // its handles are on the page
}

TEST_F(RepaintAfterOk, TextEnlargedToThirtySixPoints) {
    ASSERT_TRUE(Start());
    auto *text = new CDiagramText;
    text->SetPrinterFont(0);
    text->SetFontName(L"Liberation Sans");
    text->SetData(L"Tabrino");
    text->SetRect(20, 20, 60, 30);
    Side().Add(text);
    Editor().RedrawWindow();
    PumpPending();
    wxDialog *dlg = OpenDialog(text);
    ASSERT_NE(dlg, nullptr);
    const CRect before = text->GetRect();

    // The font dialog as the user works it, from the font button.
    bool chosen = false;
    RunInEventLoop(
        [&] { Send(ControlOf(dlg, IDC_TEXT_FONT_BUTTON), wxCommandEvent(wxEVT_BUTTON, XRCID("1051"))); },
        [&] {
            wxDialog *fonts = ModalDialog(app::kFontDialogTitle);
            if (!fonts || chosen)
                return;
            chosen = true;
            dynamic_cast<wxComboBox *>(fonts->FindWindow(app::kFontSizeBox))->SetValue("36");
            fonts->EndModal(wxID_OK);
        });
    ASSERT_TRUE(chosen);
    PressOkAndCompare(dlg, "text");
    EXPECT_GT(text->GetRect().Width(), before.Width());
    EXPECT_GT(text->GetRect().Height(), before.Height());
}
