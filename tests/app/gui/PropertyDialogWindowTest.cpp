// The objects' property dialogs as windows: a double click opens the object's dialog,
// Enter presses OK, deleting, undoing or starting a new label while a dialog is shown is safe,
// and the picture dialog's file chooser takes a file typed into it. (The templates' controls and captions are
// checked with every other template.)
#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/dialogs/PropertyDialog.h"
#include "app/dialogs/PropertyPictureDlg.h"
#include "app/dialogs/PropertyRectDlg.h"
#include "app/dialogs/PropertyTextDlg.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramText.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/wx/AppFixture.h"
#include <wx/choice.h>
#include <wx/radiobut.h>

namespace {

void PressEnter(wxWindow *dlg) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_RETURN;
    key.SetEventObject(dlg);
    dlg->GetEventHandler()->ProcessEvent(key);
}

} // namespace

TEST_F(AppTest, DoubleClickOpensTheDialogAndEnterPressesOk) {
    ASSERT_TRUE(Start());
    CDiagramEntity *rect = AddRect(20, 20, 80, 60);
    rect->Select(TRUE);
    Side().SetModified(FALSE);
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    dclick.SetPosition(wxPoint(100, 80));
    dclick.m_leftDown = true;
    dclick.SetEventObject(EditorWindow());
    EditorWindow()->GetEventHandler()->ProcessEvent(dclick);
    ShownPropertyDialog(rect);

    auto *model = dynamic_cast<app::PropertyDialog *>(rect->GetPropertyDialog());
    ASSERT_NE(model, nullptr);
    wxDialog *dlg = app::WxDialogOf(*model);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_EQ(dlg->GetParent(), EditorWindow());
    auto *left = dynamic_cast<wxTextCtrl *>(ControlOf(dlg, IDC_RECT_LEFT));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetValue(), "5.03  mm");
    left->SetValue("10");
    left->SetFocus();
    PressEnter(dlg);
    PumpUntil([&] { return !dlg->IsShown(); });
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_NEAR(rect->GetLeft(), 38.8, 1e-9);
    EXPECT_TRUE(Side().IsModified());

    Editor().Undo();
    PumpPending();
    ASSERT_EQ(Side().GetSize(), 1);
    EXPECT_EQ(Side().GetAt(0)->GetLeft(), 20.0);
}

TEST_F(AppTest, DeleteUndoAndNewWhileADialogIsShownAreSafe) {
    ASSERT_TRUE(Start());
    auto open = [&](CDiagramEntity *obj) {
        app::PropertyDialog *model = OpenPropertiesOf(obj);
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->IsVisible());
    };
    open(AddRect(20, 20, 80, 60));
    Editor().DeleteSelected();
    PumpPending();
    EXPECT_EQ(Side().GetSize(), 0);

    open(AddRect(20, 20, 80, 60));
    Editor().Undo();
    PumpPending();

    CDiagramEntity *last = AddRect(30, 30, 90, 70);
    open(last);
    prompt.answers = {IDNO};
    wxTheApp->CallAfter([] {
        for (wxWindow *w : wxTopLevelWindows)
            if (auto *d = dynamic_cast<wxDialog *>(w); d && d->IsModal())
                d->EndModal(wxID_CANCEL);
    });
    View().OnFileNew();
    PumpPending();
    EXPECT_EQ(Side().GetSize(), 0);
}

// Closing the main window while an object's dialog is shown: the dialog's window goes with
// the others, before the document and its objects, and nothing is left pointing at it. The
// object and its dialog live on with the document and go later without touching the window
// again. (A toolkit complaint meanwhile fails the test, as in every window test.)
TEST_F(AppTest, ClosingTheMainWindowWithADialogShownIsSafe) {
    ASSERT_TRUE(Start());
    CDiagramEntity *rect = AddRect(20, 20, 80, 60);
    app::PropertyDialog *model = OpenPropertiesOf(rect);
    ASSERT_NE(model, nullptr);
    const wxWeakRef<wxDialog> dlg = app::WxDialogOf(*model);
    ASSERT_TRUE(dlg && dlg->IsShown());

    Frame()->Destroy();
    EXPECT_TRUE(PumpUntil([&] { return App().GetMainFrame() == nullptr && wxTopLevelWindows.empty(); }));
    EXPECT_FALSE(dlg); // destroyed, not merely hidden
    EXPECT_FALSE(model->HasWindow());
    EXPECT_FALSE(model->IsVisible());

    CDiagramEntityContainer &side = App().GetDocument()->GetSide(0);
    ASSERT_EQ(side.GetSize(), 1);
    EXPECT_EQ(side.GetAt(0), rect);
    side.RemoveAll(); // the object and its dialog go now
    PumpPending();
    EXPECT_EQ(side.GetSize(), 0);
}

TEST_F(AppTest, TextListsKeepTheirBlanks) {
    ASSERT_TRUE(Start());
    wxDialog dlg;
    ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(&dlg, Frame(), "152"));
    auto *sizes = dynamic_cast<wxChoice *>(ControlOf(&dlg, IDC_TEXT_FONT_SIZE));
    ASSERT_NE(sizes, nullptr);
    ASSERT_EQ(sizes->GetCount(), 4u);
    EXPECT_EQ(sizes->GetString(0), wxString::FromUTF8("  8x16(영문), 16x16(한글) "));
    auto *content = dynamic_cast<wxTextCtrl *>(ControlOf(&dlg, IDC_TEXT_CONTENT));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->IsMultiLine());
}

TEST_F(AppTest, TextDialogEndToEndSavesAndReopensTheSameObject) {
    ASSERT_TRUE(Start());
    auto *text = new CDiagramText;
    text->SetRect(40, 40, 140, 56);
    text->SetData(L"ABC");
    Side().Add(text);
    text->Select(TRUE);
    Editor().RedrawWindow();
    PumpPending();
    app::PropertyDialog *model = OpenPropertiesOf(text);
    ASSERT_NE(model, nullptr);
    wxDialog *dlg = app::WxDialogOf(*model);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->IsShown());

    auto *content = dynamic_cast<wxTextCtrl *>(ControlOf(dlg, IDC_TEXT_CONTENT));
    const double narrowWidth = text->GetRight() - text->GetLeft();
    content->SetValue(wxString::FromUTF8("첫째 줄은 훨씬 더 길게 씁니다\n둘째 줄"));
    content->SetFocus();
    PressEnter(dlg); // a new line in the content, not OK
    PumpPending();
    EXPECT_TRUE(dlg->IsShown());
    dynamic_cast<wxTextCtrl *>(ControlOf(dlg, IDC_TEXT_LEFT))->SetValue("20");
    auto *turn = dynamic_cast<wxRadioButton *>(ControlOf(dlg, IDC_TEXT_ROTATE_270));
    turn->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, turn->GetId());
    click.SetEventObject(turn);
    turn->GetEventHandler()->ProcessEvent(click);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg->FindWindow(wxID_OK));
    dlg->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    PumpUntil([&] { return !dlg->IsShown(); });

    EXPECT_FALSE(dlg->IsShown());
    EXPECT_NEAR(text->GetLeft(), 76.59, 1e-9);
    EXPECT_EQ(text->GetTop(), 40.0);
    EXPECT_EQ(text->GetRotation(), 3);
    EXPECT_EQ(text->GetData(), CString(L"첫째 줄은 훨씬 더 길게 씁니다\r\n둘째 줄"));
    // Turned by 270 degrees, the longer line now runs down: the object took the new extent.
    EXPECT_GT(text->GetBottom() - text->GetTop(), narrowWidth);

    const std::string path = TempPath("turned.LID");
    ASSERT_TRUE(View().GetDocument()->OnSaveDocument(CString(path)));
    CTabrinoDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(CString(path)));
    ASSERT_EQ(reopened.GetSide(0).GetSize(), 1);
    auto *again = dynamic_cast<CDiagramText *>(reopened.GetSide(0).GetAt(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetData(), text->GetData());
    EXPECT_EQ(again->GetRotation(), 3);
    EXPECT_EQ(again->GetLeft(), 76.0); // the file keeps whole pixels
}

TEST_F(AppTest, NewAsksForThePaperAndTheSettingsCommandOpensItsDialog) {
    ASSERT_TRUE(Start());
    bool asked = false;
    wxTheApp->CallAfter([&] {
        wxDialog *d = ModalDialog("용지설정");
        ASSERT_NE(d, nullptr);
        asked = true;
        auto *width = dynamic_cast<wxTextCtrl *>(ControlOf(d, 1197));
        EXPECT_EQ(width->GetValue(), "78");
        width->SetValue("60");
        width->SetFocus();
        PressEnter(d);
    });
    View().OnFileNew();
    EXPECT_TRUE(asked);
    EXPECT_EQ(Editor().GetPaperSize().cx, static_cast<int>(60 * g_screenDpi / 25.399 + 0.5));

    // Paper reset shows the paper as it is; OK without edits keeps it.
    const CSize before = Editor().GetPaperSize();
    wxTheApp->CallAfter([&] {
        wxDialog *d = ModalDialog("용지설정");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(dynamic_cast<wxTextCtrl *>(ControlOf(d, 1197))->GetValue(), "60");
        PressEnter(d);
    });
    View().OnPaperReset();
    EXPECT_EQ(Editor().GetPaperSize(), before);

    bool settings = false;
    wxTheApp->CallAfter([&] {
        wxDialog *d = ModalDialog("환경설정");
        ASSERT_NE(d, nullptr);
        settings = true;
        EXPECT_EQ(dynamic_cast<wxChoice *>(ControlOf(d, 1200))->GetStringSelection(), "9600");
        d->EndModal(wxID_CANCEL);
    });
    View().OnEnvironment();
    EXPECT_TRUE(settings);
}

// The picture dialog's image button opens the toolkit's file chooser under the interface's own
// title; a picture picked there with the keys shows in the preview and goes to the picture at OK.
TEST_F(AppTest, ThePictureChooserOpensUnderAKoreanTitleAndTakesTheFileTyped) {
    const std::string picture = TempPath("chosen.png");
    ASSERT_TRUE(fixtures::WritePng(picture, 40, 30, [](int x, int) {
        return fixtures::Pixel{x < 20 ? RGB(0, 0, 0) : RGB(255, 255, 255)};
    }));
    ASSERT_TRUE(Start());
    Frame()->Raise();
    auto *pic = new CDiagramPicture;
    pic->SetRect(40, 40, 120, 100);
    Side().Add(pic);
    Editor().RedrawWindow();
    support::UserInput input;
    input.MoveTo(EditorWindow()->ClientToScreen(wxPoint(120, 120)));
    input.DoubleClick();
    auto *model = dynamic_cast<CPropertyPictureDlg *>(ShownPropertyDialog(pic));
    ASSERT_NE(model, nullptr);
    wxDialog *dlg = app::WxDialogOf(*model);
    wxWindow *button = ControlOf(dlg, IDC_PIC_CHOOSE);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dlg->IsShownOnScreen() && KeysReachUs(); }));

    std::string title;
    RunInEventLoop(
        [&] {
            const wxRect r = button->GetScreenRect();
            wxUIActionSimulator sim;
            sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
            sim.MouseClick(); // the chooser runs inside the click
            PumpUntil([&] { return !title.empty() && model->Preview().GetImagePath() == CString(picture); });
        },
        [&] {
            GList *all = gtk_window_list_toplevels();
            for (GList *it = all; it && title.empty(); it = it->next) {
                auto *w = GTK_WINDOW(it->data);
                if (!GTK_IS_FILE_CHOOSER_DIALOG(w) || !gtk_widget_get_mapped(GTK_WIDGET(w)) || !KeysReachUs())
                    continue;
                title = gtk_window_get_title(w) ? gtk_window_get_title(w) : "";
                SaveScreenshot("picture-chooser");
                wxUIActionSimulator keys;
                keys.Text(picture.c_str()); // "/" opens the chooser's location field
                keys.Char(WXK_RETURN);
            }
            g_list_free(all);
        });
    EXPECT_EQ(title, "열기");
    EXPECT_EQ(model->Preview().GetImagePath(), CString(picture));
    support::ClickOn(input, dlg->FindWindow(wxID_OK));
    PumpUntil([&] { return !dlg->IsShown(); });
    EXPECT_EQ(pic->GetImageFile(), CString(picture));
}
