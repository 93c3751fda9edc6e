// The objects' property dialogs as windows: every template loads with its controls,
// captions and hidden states; a double click opens the object's dialog, Enter presses OK,
// and deleting, undoing or starting a new label while a dialog is shown is safe.
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "AppFixture.h"
#include "app/DialogWindowWx.h"
#include "app/dialogs/PropertyDialog.h"
#include "app/dialogs/PropertyRectDlg.h"
#include "app/dialogs/PropertyTextDlg.h"
#include "objects/DiagramText.h"
#include <wx/choice.h>
#include <wx/radiobut.h>

namespace {

struct TemplateCase {
    const char *name;
    const char *title;  // UTF-8
    std::vector<int> shown;
    std::vector<int> hidden;
};

wxWindow *Control(wxWindow *dlg, int id) { return dlg->FindWindow(XRCID(std::to_string(id).c_str())); }

const TemplateCase kTemplates[] = {
    {"145", "사각형속성", {1002, 1003, 1004, 1008, 1009, 1010, 1011, 1012, 1014, 1015, 1092, wxID_OK, wxID_CANCEL}, {}},
    {"146", "선속성", {1023, 1024, 1025, 1026, 1027, 1029, 1028, 1030, 1019, 1020, 1093, wxID_OK, wxID_CANCEL}, {}},
    {"152",
     "글자속성",
     {1049, 1040, 1041, 1042, 1043, 1124, 1125, 1126, 1127, 1091, 1128, 1129, 1051, 1052, 1184, 1186, 1187, 1094,
      1197, 1198, 1199, 1200, 1195, 1196, 1050, 1053, 1054, 1208, 1209, 1201, 1055, wxID_OK, wxID_CANCEL},
     {1044, 1045, 1046, 1047, 1037, 1038, 1142, 1143, 1144, 1092, 1093, 1033, 1036, 1032, 1035}},
    {"202", "QR코드 속성",
     {1078, 1082, 1080, 1083, 1079, 1045, 1081, 1084, 1090, 1177, 1178, 1182, 1181, 1175, 1074, 1197, 1198, 1199,
      1200, 1195, 1196, 1050, 1053, 1054, 1208, 1209, 1201, 1055, wxID_OK, wxID_CANCEL},
     {1037, 1038, 1180, 1179, 1183, 1176, 1131, 1129, 1014, 1077}},
    {"104", "이미지 속성",
     {1078, 1082, 1080, 1083, 1079, 1045, 1081, 1084, 1088, 1089, 1086, 1087, 1073, 1074, 1090, 1129, wxID_OK,
      wxID_CANCEL},
     {1131, 1118, 1014, 1077, 1037, 1038}},
    {"203", "용지설정", {1197, 1198, 1195, 1196, wxID_OK, wxID_CANCEL}, {1193, 1194, 1191, 1192, 1021}},
    {"103", "Paper size", {1057, 1053, 1058, 1059, 1061, wxID_OK, wxID_CANCEL}, {}},
    {"161", "폼 다운로드 관리", {1204, 1181, 1182, 1203, wxID_OK, wxID_CANCEL}, {}},
    {"167", "환경설정", {1200, 1201, 1202, 1203, 1204, wxID_OK, wxID_CANCEL}, {1205, 1171, 1168}},
};

void PressEnter(wxWindow *dlg)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_RETURN;
    key.SetEventObject(dlg);
    dlg->GetEventHandler()->ProcessEvent(key);
}

} // namespace

TEST_F(AppTest, PropertyTemplatesLoadWithTheirControls)
{
    ASSERT_TRUE(Start());
    for (const TemplateCase &c : kTemplates) {
        SCOPED_TRACE(c.name);
        wxDialog dlg;
        ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(&dlg, Frame(), c.name));
        EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8(c.title));
        for (int id : c.shown) {
            wxWindow *w = id == wxID_OK || id == wxID_CANCEL ? dlg.FindWindow(id) : Control(&dlg, id);
            ASSERT_NE(w, nullptr) << id;
            EXPECT_TRUE(w->IsShown()) << id;
        }
        for (int id : c.hidden) {
            wxWindow *w = Control(&dlg, id);
            ASSERT_NE(w, nullptr) << id;
            EXPECT_FALSE(w->IsShown()) << id;
        }
    }
}

TEST_F(AppTest, DoubleClickOpensTheDialogAndEnterPressesOk)
{
    ASSERT_TRUE(Start());
    CDiagramEntity *rect = AddRect(20, 20, 80, 60);
    rect->Select(TRUE);
    Side().SetModified(FALSE);
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    dclick.SetPosition(wxPoint(100, 80));
    dclick.m_leftDown = true;
    dclick.SetEventObject(EditorWindow());
    EditorWindow()->GetEventHandler()->ProcessEvent(dclick);
    Pump(100);

    auto *model = dynamic_cast<app::PropertyDialog *>(rect->GetPropertyDialog());
    ASSERT_NE(model, nullptr);
    wxDialog *dlg = app::WxDialogOf(*model);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_EQ(dlg->GetParent(), EditorWindow());
    auto *left = dynamic_cast<wxTextCtrl *>(Control(dlg, IDC_RECT_LEFT));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetValue(), "5.03  mm");
    left->SetValue("10");
    left->SetFocus();
    PressEnter(dlg);
    Pump(50);
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_NEAR(rect->GetLeft(), 38.8, 1e-9);
    EXPECT_TRUE(Side().IsModified());

    Editor().Undo();
    Pump(50);
    ASSERT_EQ(Side().GetSize(), 1);
    EXPECT_EQ(Side().GetAt(0)->GetLeft(), 20.0);
}

TEST_F(AppTest, DeleteUndoAndNewWhileADialogIsShownAreSafe)
{
    ASSERT_TRUE(Start());
    auto open = [&](CDiagramEntity *obj) {
        Editor().UnselectAll();
        obj->Select(TRUE);
        Editor().ShowSelectedProperties();
        Pump(50);
        auto *model = dynamic_cast<app::PropertyDialog *>(obj->GetPropertyDialog());
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->IsVisible());
    };
    open(AddRect(20, 20, 80, 60));
    Editor().DeleteSelected();
    Pump(100);
    EXPECT_EQ(Side().GetSize(), 0);

    open(AddRect(20, 20, 80, 60));
    Editor().Undo();
    Pump(100);

    CDiagramEntity *last = AddRect(30, 30, 90, 70);
    open(last);
    prompt.answers = {IDNO};
    wxTheApp->CallAfter([] {
        for (wxWindow *w : wxTopLevelWindows)
            if (auto *d = dynamic_cast<wxDialog *>(w); d && d->IsModal())
                d->EndModal(wxID_CANCEL);
    });
    View().OnFileNew();
    Pump(100);
    EXPECT_EQ(Side().GetSize(), 0);
}

TEST_F(AppTest, ClosingTheMainWindowWithADialogShownIsSafe)
{
    ASSERT_TRUE(Start());
    CDiagramEntity *rect = AddRect(20, 20, 80, 60);
    rect->Select(TRUE);
    Editor().ShowSelectedProperties();
    Pump(50);
    ASSERT_NE(rect->GetPropertyDialog(), nullptr);
    Frame()->Destroy();  // the windows go before the document and its objects
    Pump(100);
}

TEST_F(AppTest, TextListsKeepTheirBlanks)
{
    ASSERT_TRUE(Start());
    wxDialog dlg;
    ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(&dlg, Frame(), "152"));
    auto *sizes = dynamic_cast<wxChoice *>(Control(&dlg, IDC_TEXT_FONT_SIZE));
    ASSERT_NE(sizes, nullptr);
    ASSERT_EQ(sizes->GetCount(), 4u);
    EXPECT_EQ(sizes->GetString(0), wxString::FromUTF8("  8x16(영문), 16x16(한글) "));
    auto *content = dynamic_cast<wxTextCtrl *>(Control(&dlg, IDC_TEXT_CONTENT));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->IsMultiLine());
}

TEST_F(AppTest, TextDialogEndToEndSavesAndReopensTheSameObject)
{
    ASSERT_TRUE(Start());
    auto *text = new CDiagramText;
    text->SetRect(40, 40, 140, 56);
    text->SetData(L"ABC");
    Side().Add(text);
    text->Select(TRUE);
    Editor().RedrawWindow();
    Pump(50);
    Editor().ShowSelectedProperties();
    Pump(50);
    auto *model = dynamic_cast<app::PropertyDialog *>(text->GetPropertyDialog());
    ASSERT_NE(model, nullptr);
    wxDialog *dlg = app::WxDialogOf(*model);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->IsShown());

    auto *content = dynamic_cast<wxTextCtrl *>(Control(dlg, IDC_TEXT_CONTENT));
    const double narrowWidth = text->GetRight() - text->GetLeft();
    content->SetValue(wxString::FromUTF8("첫째 줄은 훨씬 더 길게 씁니다\n둘째 줄"));
    content->SetFocus();
    PressEnter(dlg);  // a new line in the content, not OK
    Pump(20);
    EXPECT_TRUE(dlg->IsShown());
    dynamic_cast<wxTextCtrl *>(Control(dlg, IDC_TEXT_LEFT))->SetValue("20");
    auto *turn = dynamic_cast<wxRadioButton *>(Control(dlg, IDC_TEXT_ROTATE_270));
    turn->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, turn->GetId());
    click.SetEventObject(turn);
    turn->GetEventHandler()->ProcessEvent(click);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg->FindWindow(wxID_OK));
    dlg->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    Pump(100);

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
    EXPECT_EQ(again->GetLeft(), 76.0);  // the file keeps whole pixels
}

namespace {

wxDialog *ModalDialog(const char *utf8Title)
{
    for (wxWindow *w : wxTopLevelWindows)
        if (auto *d = dynamic_cast<wxDialog *>(w); d && d->IsModal() && d->GetTitle() == wxString::FromUTF8(utf8Title))
            return d;
    return nullptr;
}

} // namespace

TEST_F(AppTest, NewAsksForThePaperAndTheSettingsCommandOpensItsDialog)
{
    ASSERT_TRUE(Start());
    bool asked = false;
    wxTheApp->CallAfter([&] {
        wxDialog *d = ModalDialog("용지설정");
        ASSERT_NE(d, nullptr);
        asked = true;
        auto *width = dynamic_cast<wxTextCtrl *>(Control(d, 1197));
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
        EXPECT_EQ(dynamic_cast<wxTextCtrl *>(Control(d, 1197))->GetValue(), "60");
        PressEnter(d);
    });
    View().OnPaperReset();
    EXPECT_EQ(Editor().GetPaperSize(), before);

    bool settings = false;
    wxTheApp->CallAfter([&] {
        wxDialog *d = ModalDialog("환경설정");
        ASSERT_NE(d, nullptr);
        settings = true;
        EXPECT_EQ(dynamic_cast<wxChoice *>(Control(d, 1200))->GetStringSelection(), "9600");
        d->EndModal(wxID_CANCEL);
    });
    View().OnEnvironment();
    EXPECT_TRUE(settings);
}
