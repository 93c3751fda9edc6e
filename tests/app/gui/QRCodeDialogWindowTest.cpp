// The QR code dialog as a window: it opens with its lists at the object's settings, and its
// preview shows the object's own symbol, one symbol per object.
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/dialogs/PropertyDialog.h"
#include "app/dialogs/PropertyQRCodeDlg.h"
#include "objects/DiagramQRCode.h"
#include "peers/QrReader.h"
#include "tests/support/wx/AppFixture.h"

TEST_F(AppTest, QRCodeDialogsOpenAtTheirSettingsAndPreviewTheirOwnSymbols) {
    ASSERT_TRUE(Start());
    // Two objects with different data, so a preview that showed the wrong object's symbol would
    // decode to the other text.
    auto *first = new CDiagramQRCode;
    first->SetRect(20, 20, 80, 80);
    first->SetData(L"FIRST");
    auto *second = new CDiagramQRCode;
    second->SetRect(120, 20, 180, 80);
    second->SetData(L"SECOND");
    Side().Add(first);
    Side().Add(second);
    Editor().RedrawWindow();
    PumpPending();

    // Each object's dialog is opened in turn and cancelled before the next one, so the second pass
    // checks a newly opened dialog.
    for (auto [obj, text] : {std::pair{first, "FIRST"}, std::pair{second, "SECOND"}}) {
        app::PropertyDialog *model = OpenPropertiesOf(obj);
        ASSERT_NE(model, nullptr);
        wxDialog *dlg = app::WxDialogOf(*model);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->IsShown());
        // The objects were given only a rectangle and data, so each list must show the setting the
        // object holds as created.
        const std::pair<int, const char *> selections[] = {{IDC_QR_MODE, "QR_MODE_8"},
                                                           {IDC_QR_VERSION, "3"},
                                                           {IDC_QR_LEVEL, "QR_ECLEVEL_L"},
                                                           {IDC_QR_ROTATION, "0"}};
        for (auto [id, item] : selections) {
            auto *choice = dynamic_cast<wxChoice *>(ControlOf(dlg, id));
            ASSERT_NE(choice, nullptr) << id;
            EXPECT_EQ(choice->GetStringSelection(), item) << id;
        }
        const platform::SharedRaster preview = app::WxPreviewOf(*model, IDC_QR_PREVIEW);
        ASSERT_TRUE(preview);
        // The preview must decode to exactly one symbol carrying this object's own text. A second
        // symbol, or the first object's text on the second pass, fails the test.
        EXPECT_EQ(peers::DecodeQrSymbols(*preview, 2, 16), std::vector<std::string>{text});
        // Cancel closes the dialog without applying anything, and the pump lets the close finish
        // before the loop opens the next dialog.
        model->OnCancel();
        PumpPending();
    }
}

// The image path edit is hidden from the user; shown here, Enter in it previews the file it
// names and leaves the dialog open, where Enter anywhere else presses OK.
TEST_F(AppTest, EnterInTheQRImagePathPreviewsTheFileInsteadOfPressingOk) {
    ASSERT_TRUE(Start());
    const std::string file = TempPath("symbol.png");
    // The 20 by 10 size differs from any square symbol, so the preview's size shows that the file
    // itself was loaded.
    wxImage picture(20, 10);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG));
    auto *qr = new CDiagramQRCode;
    qr->SetRect(20, 20, 80, 80);
    qr->SetData(L"QR");
    Side().Add(qr);
    app::PropertyDialog *model = OpenPropertiesOf(qr);
    ASSERT_NE(model, nullptr);
    wxDialog *dlg = app::WxDialogOf(*model);
    ASSERT_NE(dlg, nullptr);

    auto *path = dynamic_cast<wxTextCtrl *>(ControlOf(dlg, IDC_QR_IMAGE_PATH));
    ASSERT_NE(path, nullptr);
    // The edit is hidden in the dialog, so it has to be shown before it can take focus.
    path->Show();
    path->SetValue(wxString::FromUTF8(file));
    path->SetFocus();
    // Focus arrives through the event loop, and which window holds it decides whether Enter
    // previews the file or presses OK.
    PumpUntil([&] { return wxWindow::FindFocus() == path; });
    ASSERT_EQ(wxWindow::FindFocus(), path);
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(path);
    dlg->GetEventHandler()->ProcessEvent(enter);
    PumpPending();

    EXPECT_TRUE(dlg->IsShown());
    const platform::SharedRaster preview = app::WxPreviewOf(*model, IDC_QR_PREVIEW);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Width(), 20);
    EXPECT_EQ(preview->Height(), 10);

    // The same Enter event, now with focus on another field, must press OK and close the dialog.
    ControlOf(dlg, IDC_QR_LEFT)->SetFocus();
    PumpUntil([&] { return wxWindow::FindFocus() == ControlOf(dlg, IDC_QR_LEFT); });
    dlg->GetEventHandler()->ProcessEvent(enter);
    PumpUntil([&] { return !dlg->IsShown(); });
    EXPECT_FALSE(dlg->IsShown()); // OK
}
