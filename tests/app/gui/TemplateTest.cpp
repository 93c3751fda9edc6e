// Every template the program ships, loaded as the program loads it: the toolkit accepts
// every sizer flag of every dialog, panel, menu bar and toolbar (a flag it rejects shows
// the user an error box), each shows its captions and controls, and every list shows its
// longest item whole. And the check that makes every window test fail on such a complaint.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sstream.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/shell/Resource.h"
#include "datasource/DataViewDlg.h"
#include "datasource/gui/DataViewBar.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramText.h"
#include "tests/support/MdbVariant.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/wx/AppFixture.h"

namespace {

// One top-level object of a template file: the file it was read from, its class attribute and its
// name attribute. This is enough to load it again by name through the resource system, which has
// already loaded every file.
struct TopObject {
    std::string file;
    wxString cls;
    wxString name;
};

// Reads every .xrc file in the source tree's res directory as plain XML. It returns each element
// child of the root whose tag is "object", so text and comment nodes are skipped, and files with
// other extensions are ignored.
std::vector<TopObject> TopObjects() {
    std::vector<TopObject> all;
    // A directory_iterator gives no fixed order, so nothing may depend on which template comes
    // first.
    for (const auto &entry : std::filesystem::directory_iterator(TABRINO_SOURCE_DIR "/res")) {
        if (entry.path().extension() != ".xrc")
            continue;
        wxXmlDocument doc;
        // A file that fails to parse fails the calling test, but the files after it are still
        // listed.
        if (!doc.Load(entry.path().string())) {
            ADD_FAILURE() << entry.path();
            continue;
        }
        // Only the root's direct children are taken. Nested objects are loaded together with the
        // top object that holds them.
        for (wxXmlNode *n = doc.GetRoot()->GetChildren(); n; n = n->GetNext())
            if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName() == "object")
                all.push_back(
                    {entry.path().filename().string(), n->GetAttribute("class"), n->GetAttribute("name")});
    }
    return all;
}

} // namespace

TEST_F(AppTest, EveryTemplateLoadsWithoutAComplaint) {
    ASSERT_TRUE(Start());
    const std::vector<TopObject> all = TopObjects();
    // An empty list would let the loop below pass without loading anything, for instance if the
    // res directory were not found where TABRINO_SOURCE_DIR points.
    ASSERT_FALSE(all.empty());
    for (const TopObject &t : all) {
        // Every failure raised inside this iteration, including a toolkit complaint, carries the
        // file and object name in its message.
        SCOPED_TRACE(t.file + " " + t.name.ToStdString());
        // Each object gets a fresh frame to be its parent. Destroying the frame later takes the
        // loaded dialog, panel, menu bar or toolbar down with it.
        auto *frame = new wxFrame(nullptr, wxID_ANY, "templates");
        // Each goes with the frame it was made in.
        if (t.cls == "wxMenuBar")
            frame->SetMenuBar(wxXmlResource::Get()->LoadMenuBar(frame, t.name));
        else
            EXPECT_NE(wxXmlResource::Get()->LoadObject(frame, t.name, t.cls), nullptr);
        // Destroy only schedules the deletion. The frame stays in wxTopLevelWindows until pending
        // deletions run, so the next line pumps events until it is gone, before the next template
        // is loaded.
        frame->Destroy();
        PumpUntil([&] { return !wxTopLevelWindows.Find(frame); });
    }
}

namespace {

// A captioned control of a template: a control the template names (by id) with its caption,
// or nullptr where the program writes the text at run time.
struct Named {
    // The control's name as the template writes it: a bare number, a wxID_ name or an IDC_ name.
    // It is compared with the loaded window's GetName.
    const char *name;
    // The expected caption in UTF-8. When it is nullptr, only the control's presence is checked,
    // not its text.
    const char *caption;
};

// A caption of a control the template does not name (labels and group boxes).
struct Label {
    // Labels are compared as a multiset, so a caption that appears on two labels must be listed
    // twice. kFieldCodeLabels does this for one of its captions.
    const char *caption;
    // The label's IsShown must equal this value. kHidden flips it in the table.
    bool shown = true;
};

// One template's expectations. named and labels are checked as exact sets, with nothing missing
// and nothing extra. shown and hidden are only checked for the ids they list.
struct TemplateCase {
    // The XRC object name passed to LoadDialog or LoadPanel.
    const char *name;
    // A null title chooses LoadPanel instead of LoadDialog in the test below.
    const char *title; // the window's caption; null for a panel
    // Every captioned control the template names must appear here, or the test reports it as a
    // control the dialog does not have.
    std::vector<Named> named;
    std::vector<Label> labels;
    // Bare numbers are looked up through XRCID, while wxID_OK and wxID_CANCEL are used as they
    // are, so captionless controls such as text boxes and lists can be checked here too.
    std::vector<int> shown;  // controls that show
    std::vector<int> hidden; // controls the template keeps hidden
};

// Reads better than a bare false as the second member of a Label initializer.
constexpr bool kHidden = false;

// The stock buttons as they are named in the templates.
const std::vector<Named> kOkCancel = {{"wxID_OK", "확인"}, {"wxID_CANCEL", "취소"}};

// Takes the first list by value and appends the second, so nested calls such as With(With(a, b),
// c) build a, b, c in order without touching the shared constants. Lookups use find_if, so if a
// name were duplicated the first entry would win.
std::vector<Named> With(std::vector<Named> named, const std::vector<Named> &more) {
    named.insert(named.end(), more.begin(), more.end());
    return named;
}

// The field-code group of the text, barcode and QR code dialogs.
const std::vector<Named> kFieldCodeButtons = {
    {"1197", "날짜입력"}, {"1198", "시간입력"}, {"1199", "일련번호"}, {"1200", "변수입력"}};
// Shared by the text, barcode and QR code dialogs. Each of them extends it with its own labels
// through WithLabels.
const std::vector<Label> kFieldCodeLabels = {{"번호"}, {"DATA"}, {"증감"}, {"번호"},
                                             {"자리"}, {"기호"}, {"값"}};

// The same appending as With, for unnamed labels.
std::vector<Label> WithLabels(std::vector<Label> labels, const std::vector<Label> &more) {
    labels.insert(labels.end(), more.begin(), more.end());
    return labels;
}

// One entry per checked template. The entry with a null title is loaded as a panel under the main
// frame; every other entry is a dialog whose title must match exactly.
const TemplateCase kTemplates[] = {
    {"145",
     "사각형속성",
     With({{"1092", "설정잠금"}}, kOkCancel),
     {{"좌표"}, {"왼쪽"}, {"위쪽"}, {"넓이"}, {"높이"}, {"두께"}},
     {1002, 1003, 1004, 1008, 1009, 1010, 1011, 1012, 1014, 1015, 1092, wxID_OK, wxID_CANCEL},
     {}},
    {"146",
     "선속성",
     With({{"1093", "설정잠금"}}, kOkCancel),
     {{"좌표"}, {"좌"}, {"상"}, {"우"}, {"하"}, {"두께"}},
     {1023, 1024, 1025, 1026, 1027, 1029, 1028, 1030, 1019, 1020, 1093, wxID_OK, wxID_CANCEL},
     {}},
    {"152",
     "글자속성",
     With(With(kFieldCodeButtons, {{"1124", "0 도"},
                                   {"1125", "90 도"},
                                   {"1126", "180 도"},
                                   {"1127", "270 도"},
                                   {"1142", "왼쪽 정렬"},
                                   {"1143", "중앙 정렬"},
                                   {"1144", "오른쪽 정렬"},
                                   {"1091", "설정잠금"},
                                   {"1092", "텍스트 줄바꿈(글자)"},
                                   {"1093", "텍스트 줄바꿈(단어)"},
                                   {"1033", "NOFILL"},
                                   {"1036", "NO OUTLINE"},
                                   {"1094", "폰트 역상"},
                                   {"1128", "윈도우 폰트 사용"},
                                   {"1129", "프린터 폰트 사용"},
                                   {"1051", "  윈도우 폰트"},
                                   {"1052", nullptr}}),
          kOkCancel),
     WithLabels(kFieldCodeLabels, {{"회전 및 좌표"},
                                   {"좌"},
                                   {"상"},
                                   {"넓이", kHidden},
                                   {"높이", kHidden},
                                   {"텍스트 기능"},
                                   {"폰트타입"},
                                   {"폰트크기"},
                                   {"가로확대"},
                                   {"세로확대"}}),
     {1049, 1040, 1041, 1042, 1043, 1124, 1125, 1126, 1127, 1091,    1128,
      1129, 1051, 1052, 1184, 1186, 1187, 1094, 1197, 1198, 1199,    1200,
      1195, 1196, 1050, 1053, 1054, 1208, 1209, 1201, 1055, wxID_OK, wxID_CANCEL},
     {1044, 1045, 1046, 1047, 1037, 1038, 1142, 1143, 1144, 1092, 1093, 1033, 1036, 1032, 1035}},
    {"158",
     "바코드 속성",
     With(With(kFieldCodeButtons, {{"1123", "코드보기"},
                                   {"1119", "0 도"},
                                   {"1120", "90 도"},
                                   {"1121", "180 도"},
                                   {"1122", "270 도"},
                                   {"1116", "설정잠금"},
                                   {"1114", "테두리선"},
                                   {"1118", "실제 크기"},
                                   {"1135", "글자"},
                                   {"1136", nullptr},
                                   {"1201", "윈도우 폰트 사용"},
                                   {"1202", "프린터 폰트 사용"}}),
          kOkCancel),
     WithLabels(kFieldCodeLabels, {{"바코드 종류"},
                                   {"비율"},
                                   {"데이터"},
                                   {"바코드 기능"},
                                   {"회전/좌표/높이"},
                                   {"좌"},
                                   {"상"},
                                   {"높이"},
                                   {"오른쪽", kHidden},
                                   {"두께", kHidden},
                                   {"색상", kHidden}}),
     {1097, 1099, 1102, 1103, 1104, 1106, 1105, 1107, 1119, 1120, 1121, 1122, 1098, 1123,    1116,       1110,
      1197, 1198, 1199, 1200, 1195, 1196, 1050, 1053, 1054, 1208, 1209, 1203, 1055, wxID_OK, wxID_CANCEL},
     {1109, 1108, 1113, 1115, 1114, 1118, 1112, 1135, 1136, 1201, 1202}},
    {"202",
     "QR코드 속성",
     With(With(kFieldCodeButtons, {{"1129", "고정 비율"}, {"1014", "테두리선"}, {"1090", "설정잠금"}}),
          kOkCancel),
     WithLabels(kFieldCodeLabels, {{"QR 코드 데이터"},
                                   {"바코드 기능"},
                                   {"좌표"},
                                   {"좌"},
                                   {"상"},
                                   {"우"},
                                   {"하"},
                                   {"버전"},
                                   {"레벨"},
                                   {"모드"},
                                   {"회전"},
                                   {"엔코딩", kHidden}}),
     {1078, 1082, 1080, 1083, 1079, 1045, 1081, 1084, 1090, 1177, 1178, 1182, 1181, 1175,    1074,
      1197, 1198, 1199, 1200, 1195, 1196, 1050, 1053, 1054, 1208, 1209, 1201, 1055, wxID_OK, wxID_CANCEL},
     {1037, 1038, 1180, 1179, 1183, 1176, 1131, 1129, 1014, 1077}},
    {"104",
     "이미지 속성",
     With({{"1088", "0 도"},
           {"1089", "90 도"},
           {"1086", "180 도"},
           {"1087", "270 도"},
           {"1073", "이미지"},
           {"1090", "설정잠금"},
           {"1129", "고정 비율"},
           {"1118", "실제 크기"},
           {"1014", "테두리선"}},
          kOkCancel),
     {{"좌표"}, {"왼쪽"}, {"위쪽"}, {"넓이"}, {"높이"}, {"회전"}},
     {1078, 1082, 1080, 1083, 1079, 1045, 1081, 1084, 1088, 1089, 1086, 1087, 1073, 1074, 1090, 1129, wxID_OK,
      wxID_CANCEL},
     {1131, 1118, 1014, 1077, 1037, 1038}},
    {"203",
     "용지설정",
     With({{"1021", "기본값"}}, kOkCancel),
     {{"용지넓이(mm)"}, {"용지높이(mm)"}, {"왼쪽마진", kHidden}, {"상단마진", kHidden}},
     {1197, 1198, 1195, 1196, wxID_OK, wxID_CANCEL},
     {1193, 1194, 1191, 1192, 1021}},
    {"103",
     "Paper size",
     With({{"1056", "그리드 설정"},
           {"1058", "Show Grid"},
           {"1059", "Snap To Grid"},
           {"1055", "카드 바탕색"},
           {"1063", ""}},
          kOkCancel),
     {{"Grid Size Per Step"}, {"Grid Color"}},
     {1057, 1053, 1058, 1059, 1061, wxID_OK, wxID_CANCEL},
     {}},
    {"161",
     "폼 다운로드 관리",
     {{"1181", "시리얼포트 사용"},
      {"1182", "USB포트 사용"},
      {"1203", "저장된 폼 인쇄"},
      {"wxID_OK", "종료"},
      {"wxID_CANCEL", "취소"}},
     {{"폼 번호"}},
     {1204, 1181, 1182, 1203, wxID_OK, wxID_CANCEL},
     {}},
    {"167",
     "환경설정",
     {{"1206", "USB Port"},
      {"1171", "에러 발생시 Beep 발생"},
      {"1168", "에러 발생시 작업 멈춤"},
      {"wxID_OK", "저장"},
      {"wxID_CANCEL", "취소"}},
     {{"시리얼 포트 환경"},
      {"Baud Rate"},
      {"Parity"},
      {"Data Length(bit)"},
      {"Stop Bit"},
      {"인쇄 포트 설정"},
      {"COM Port"}},
     {1200, 1201, 1202, 1203, 1204, wxID_OK, wxID_CANCEL},
     {1205, 1206, 1171, 1168}},
    {"160",
     "인쇄",
     {{"1093", "드라이버 이름(&N)"},
      {"1025", "등록정보(&P)"},
      {"1141", "현재 데이터만"},
      {"1140", "전체"},
      {"1146", "현재 위치 부터 끝까지"},
      {"1147", "현재 위치부터"},
      {"1092", "인쇄 매수 :"},
      {"1073", "복사 및 폼번호"},
      {"1180", "드라이버 사용"},
      {"1181", "시리얼포트 사용"},
      {"1182", "USB포트 사용"},
      {"1094", "시리얼 포트(&S)"},
      {"1095", "USB 포트(&U)"},
      {"1142", "인쇄동작"},
      {"1143", "폼 다운로드"},
      {"1206", "일반인쇄"},
      {"1207", "180 회전 인쇄"},
      {"wxID_OK", "시작"},
      {"wxID_CANCEL", "종료"}},
     {{"인쇄 범위"}, {"인쇄 모드"}, {"인쇄 방향"}, {"폼 번호"}, {"인쇄방법(&R)"}},
     {1139, 1141, 1140, 1146, 1147, 1148, 1149, 1154, 1180,    1181,
      1182, 1183, 1177, 1142, 1143, 1204, 1206, 1207, wxID_OK, wxID_CANCEL},
     {}},
    {"166", "인쇄중...", kOkCancel, {}, {1162, wxID_OK, wxID_CANCEL}, {}},
    {"101",
     "Tabrino 정보",
     {{"1158", "Version : 1.01-04 (2017/11/02)"}, {"IDC_NOTICE", nullptr}, {"wxID_OK", "확인"}},
     {},
     {1158, wxID_OK},
     {}},
    {"102",
     "Grid size",
     With({{"IDC_GRID_WIDTH_LABEL", "Width:"}, {"IDC_GRID_HEIGHT_LABEL", "Height:"}}, kOkCancel),
     {},
     {1010, 1011, wxID_OK, wxID_CANCEL},
     {}},
    {"157",
     nullptr,
     {{"1121", "Find"},
      {"1117", "First"},
      {"1118", "<<"},
      {"1119", ">>"},
      {"1120", "Last"},
      {"1095", "DB 연결"},
      {"1137", "DB 연결 끊기"},
      {"1167", "DataBase : 0/0"},
      {"1168", "F/W  Ver. :"}},
     {},
     {1132, 1133, 1156, 1121, 1117, 1118, 1119, 1120, 1095, 1137, 1167},
     {1168}},
    {"198", "Tabrino", {{"wxID_OK", "확인"}, {"wxID_CANCEL", "Cancel"}}, {}, {}, {wxID_OK, wxID_CANCEL}},
};

// These are the window kinds whose GetLabel is a visible caption. Text boxes, lists and other
// controls are left out of the caption check, but they can still be listed by id in shown or
// hidden.
bool Captioned(wxWindow *w) {
    return dynamic_cast<wxStaticText *>(w) || dynamic_cast<wxButton *>(w) || dynamic_cast<wxCheckBox *>(w) ||
           dynamic_cast<wxRadioButton *>(w) || dynamic_cast<wxStaticBox *>(w);
}

// A control the template names carries its id's name; the others keep the toolkit's own
// default name.
bool NamedInTemplate(const wxString &name) {
    // A name starting with a digit, wxID_ or IDC_ counts as set by the template. Any other name,
    // such as the toolkit's default for an unnamed static text, and an empty name both count as
    // unnamed, so that control's caption goes into the labels multiset instead.
    return !name.empty() && (wxIsdigit(name[0]) || name.StartsWith("wxID_") || name.StartsWith("IDC_"));
}

// The template's captioned controls: the windows of the dialog and of its group boxes and
// panels, not the parts a composite control is made of (a colour picker's button).
void Collect(wxWindow *parent, std::vector<wxWindow *> &out) {
    // Only group boxes and panels are searched further. A static box is both collected for its own
    // caption and searched for the controls inside it.
    for (wxWindow *child : parent->GetChildren()) {
        if (Captioned(child))
            out.push_back(child);
        if (dynamic_cast<wxStaticBox *>(child) || dynamic_cast<wxPanel *>(child))
            Collect(child, out);
    }
}

using Captions = std::multiset<std::pair<std::string, bool>>;

// What one multiset has that the other lacks, readable.
std::string Difference(const Captions &have, const Captions &want) {
    // set_difference needs sorted ranges, and a multiset iterates in order of (caption, shown).
    // Multiplicity counts too: a caption held twice but wanted once yields one extra.
    std::vector<std::pair<std::string, bool>> extra, missing;
    std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
    std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
    std::string text;
    for (const auto &[caption, shown] : extra)
        text += "  has \"" + caption + "\"" + (shown ? "" : " (hidden)") + ", which it should not\n";
    for (const auto &[caption, shown] : missing)
        text += "  lacks \"" + caption + "\"" + (shown ? " (shown)" : " (hidden)") + "\n";
    return text;
}

std::string Utf8(const wxString &s) {
    // Uses UTF-8 explicitly, so Korean captions compare byte for byte with the table's UTF-8
    // literals whatever the locale is.
    return s.ToStdString(wxConvUTF8);
}

wxWindow *ById(wxWindow *top, int id) {
    // Stock ids stay as they are. Other numbers are turned back into the template's name string
    // and passed through XRCID, the same lookup the loader used when it gave that control its id.
    return id == wxID_OK || id == wxID_CANCEL ? top->FindWindow(id)
                                              : top->FindWindow(XRCID(std::to_string(id).c_str()));
}

} // namespace

// Each template carries the captions its controls should read, no more and no fewer, and
// shows or hides its controls as the dialog wants them.
TEST_F(AppTest, EveryTemplateShowsItsCaptionsAndControls) {
    ASSERT_TRUE(Start());
    for (const TemplateCase &c : kTemplates) {
        SCOPED_TRACE(c.name);
        // The unique_ptr deletes the loaded window at the end of each iteration. An ASSERT below
        // ends the whole test, not just this template.
        std::unique_ptr<wxWindow> top;
        if (c.title) {
            // The dialog is created empty and then filled by LoadDialog, which fails if no dialog
            // has that name.
            auto *dlg = new wxDialog;
            ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(dlg, Frame(), c.name));
            EXPECT_EQ(Utf8(dlg->GetTitle()), c.title);
            top.reset(dlg);
        } else {
            // The panel becomes a child of the main frame. Deleting it through the unique_ptr
            // removes it from the frame again.
            top.reset(wxXmlResource::Get()->LoadPanel(Frame(), c.name));
            ASSERT_NE(top, nullptr);
        }

        std::vector<wxWindow *> captioned;
        Collect(top.get(), captioned);
        // Holds the captions of unnamed controls together with their shown state.
        Captions labels;
        // Records which named controls exist, so that a table entry with no matching control can
        // be reported after the loop.
        std::set<std::string> namedSeen;
        for (wxWindow *w : captioned) {
            const std::string caption = Utf8(w->GetLabel());
            if (!NamedInTemplate(w->GetName())) {
                // A group box without a caption is only a frame.
                if (!(dynamic_cast<wxStaticBox *>(w) && caption.empty()))
                    labels.insert({caption, w->IsShown()});
                continue;
            }
            const std::string name = Utf8(w->GetName());
            namedSeen.insert(name);
            // A linear search through the table by name.
            const auto it =
                std::find_if(c.named.begin(), c.named.end(), [&](const Named &n) { return name == n.name; });
            if (it == c.named.end()) {
                ADD_FAILURE() << "control " << name << " reads \"" << caption
                              << "\", which the dialog does not have";
                continue;
            }
            // For an entry with a null caption, such as text the program fills in at run time,
            // finding the control is the whole check.
            if (it->caption) {
                EXPECT_EQ(caption, it->caption) << "control " << name;
            }
        }
        // The reverse check: every table entry, including the ones with a null caption, must have
        // been found among the collected controls.
        for (const Named &n : c.named)
            EXPECT_TRUE(namedSeen.count(n.name)) << "no control " << n.name;

        Captions expected;
        for (const Label &l : c.labels)
            expected.insert({l.caption, l.shown});
        // Multiset equality counts repeats and shown state. A caption that is one short, one too
        // many, or in the wrong state fails, and Difference spells out which.
        EXPECT_TRUE(labels == expected) << Difference(labels, expected);

        // A missing id is fatal, so the templates after it go unchecked until the id is found.
        for (int id : c.shown) {
            wxWindow *w = ById(top.get(), id);
            ASSERT_NE(w, nullptr) << id;
            EXPECT_TRUE(w->IsShown()) << id;
        }
        for (int id : c.hidden) {
            wxWindow *w = ById(top.get(), id);
            ASSERT_NE(w, nullptr) << id;
            EXPECT_FALSE(w->IsShown()) << id;
        }
    }
}

namespace {

// Every list (wxChoice) of every template, as "template:list".
std::set<std::string> ListsOfTheTemplates() {
    // Entries have the form "T:N" for a wxChoice named N somewhere inside the top object named T.
    std::set<std::string> lists;
    // The lambda is wrapped in a std::function so that it can call itself for child nodes.
    std::function<void(const wxXmlNode *, const wxString &)> walk = [&](const wxXmlNode *n,
                                                                        const wxString &top) {
        for (; n; n = n->GetNext()) {
            if (n->GetType() != wxXML_ELEMENT_NODE)
                continue;
            // Only the exact class wxChoice is matched. An unnamed choice would give "T:".
            if (n->GetName() == "object" && n->GetAttribute("class") == "wxChoice")
                lists.insert(Utf8(top + ":" + n->GetAttribute("name")));
            // Recurses into every element, so lists inside sizers, panels and nested objects are
            // all found. The top object's name is carried down unchanged.
            walk(n->GetChildren(), top);
        }
    };
    for (const auto &entry : std::filesystem::directory_iterator(TABRINO_SOURCE_DIR "/res")) {
        if (entry.path().extension() != ".xrc")
            continue;
        wxXmlDocument doc;
        // An unparsable file is skipped silently here. The first test already fails on it.
        if (!doc.Load(entry.path().string()))
            continue;
        for (const wxXmlNode *n = doc.GetRoot()->GetChildren(); n; n = n->GetNext())
            if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName() == "object")
                walk(n->GetChildren(), n->GetAttribute("name"));
    }
    return lists;
}

// A list measured as the toolkit draws it: the cell that shows the chosen item (the list
// less its arrow button and frame) against the widest item's text in the cell's own font,
// with the cell's padding on both sides.
struct ListRoom {
    // The allocated width of the cell that displays the chosen item.
    int room = 0;
    // The widest item's pixel width plus padding on both sides.
    int needed = 0;
    // The item that set needed, quoted in the failure message.
    std::string widest;
};

ListRoom Measure(wxChoice *list) {
    // On GTK the handle is the combo box widget, and its bin child is the cell view that shows the
    // current item.
    GtkWidget *combo = list->GetHandle();
    GtkWidget *cell = gtk_bin_get_child(GTK_BIN(combo));
    int xpad = 0;
    // The padding is read from the first cell renderer only. It stays 0 when the layout has none.
    if (GList *renderers = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo))) {
        g_object_get(renderers->data, "xpad", &xpad, nullptr);
        // This frees only the list returned by gtk_cell_layout_get_cells, not the renderers the
        // layout holds.
        g_list_free(renderers);
    }
    ListRoom r;
    // An allocation exists only after layout and drawing, so callers pump events until drawn
    // before measuring.
    r.room = gtk_widget_get_allocated_width(cell);
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        const std::string text = Utf8(list->GetString(i));
        // The layout takes the cell widget's font, so the text is measured in the face the list
        // actually draws with.
        PangoLayout *layout = gtk_widget_create_pango_layout(cell, text.c_str());
        int width = 0;
        pango_layout_get_pixel_size(layout, &width, nullptr);
        g_object_unref(layout);
        // For example, a 120 px item with xpad 2 needs 124, and a room of 123 is reported as
        // narrow. Only a strictly wider item replaces the earlier one, so the first of equally
        // wide items is named.
        if (width + 2 * xpad > r.needed) {
            r.needed = width + 2 * xpad;
            r.widest = text;
        }
    }
    return r;
}

// The lists of a window the program has opened, shown ones as they stand and hidden ones
// shown for the measure: each one's room against its widest item. Answers what is too
// narrow and notes what was measured.
std::vector<std::string> NarrowLists(wxWindow *top, const std::string &name,
                                     std::set<std::string> &measured) {
    std::vector<wxChoice *> lists;
    std::function<void(wxWindow *)> collect = [&](wxWindow *w) {
        for (wxWindow *child : w->GetChildren()) {
            // Only choices the template names are measured. This keeps the collected names in the
            // same "T:N" form as ListsOfTheTemplates, with T being the name the caller passes.
            if (auto *list = dynamic_cast<wxChoice *>(child); list && NamedInTemplate(list->GetName()))
                lists.push_back(list);
            // Other top-level windows owned by this one are separate windows and are not searched.
            if (!child->IsTopLevel())
                collect(child);
        }
    };
    collect(top);
    // Which lists were hidden is fixed before anything is shown, so the second pass measures
    // exactly those lists and the first pass never measures them.
    std::vector<wxChoice *> hidden;
    for (wxChoice *list : lists)
        if (!list->IsShown())
            hidden.push_back(list);
    std::vector<std::string> narrow;
    // Called with false it measures the visible lists; called with true it measures the hidden
    // ones. Each list is therefore measured once.
    const auto measureShown = [&](bool onlyHidden) {
        PumpUntilDrawn();
        for (wxChoice *list : lists) {
            if (onlyHidden != (std::find(hidden.begin(), hidden.end(), list) != hidden.end()))
                continue;
            // Every measured list is recorded, even a wide enough one, for the coverage check at
            // the end of the test.
            measured.insert(name + ":" + Utf8(list->GetName()));
            const ListRoom r = Measure(list);
            if (r.room < r.needed)
                narrow.push_back(name + ":" + Utf8(list->GetName()) + " \"" + r.widest + "\" needs " +
                                 std::to_string(r.needed) + " px, has " + std::to_string(r.room));
        }
    };
    measureShown(false);
    if (!hidden.empty()) {
        for (wxChoice *list : hidden)
            list->Show();
        top->Fit();
        top->Layout();
        measureShown(true);
        // The lists are hidden again and the window is refitted, so the caller's screenshot shows
        // the window in its own layout.
        for (wxChoice *list : hidden)
            list->Hide();
        top->Fit();
    }
    return narrow;
}

// The face of every window made from now on.
void UseFont(const std::string &font) {
    // This is a process-wide GTK setting, so the test sets the desktop font back once it is done.
    g_object_set(gtk_settings_get_default(), "gtk-font-name", font.c_str(), nullptr);
}

} // namespace

// Every list of every template shows its longest item whole, in the font the dialogs use
// (the desktop's, and the Korean face NanumGothic): each dialog opened by the program with
// the items the program gives it, the record browser with a database's fields.
TEST_F(AppTest, EveryListIsWideEnoughForItsLongestItem) {
    ASSERT_TRUE(Start());
    AddRect(20, 20, 120, 80);
    Side().SetModified(FALSE);
    gchar *desktopFont = nullptr;
    // g_object_get hands back a newly allocated string, which is freed with g_free. When no font
    // is set, "Sans 10" stands in as the desktop font.
    g_object_get(gtk_settings_get_default(), "gtk-font-name", &desktopFont, nullptr);
    const std::string desktop = desktopFont ? desktopFont : "Sans 10";
    g_free(desktopFont);

    // measured and narrow both collect across both font rounds. The final report therefore lists
    // every too-narrow list from either font.
    std::set<std::string> measured;
    std::vector<std::string> narrow;
    const auto take = [&](const std::vector<std::string> &found) {
        narrow.insert(narrow.end(), found.begin(), found.end());
    };
    // Everything is opened again under each font, since a list wide enough in one face can cut off
    // text in the other.
    for (const std::string &font : {desktop, std::string("NanumGothic 10")}) {
        SCOPED_TRACE(font);
        UseFont(font);
        // Side().Add receives the objects made with new here.
        for (CDiagramEntity *obj : std::initializer_list<CDiagramEntity *>{
                 new CDiagramText, new CDiagramBarcode, new CDiagramQRCode}) {
            // Each object gets a size and the data "1234" before its property dialog opens, so the
            // dialog starts from a filled-in object.
            obj->SetRect(CRect(20, 100, 120, 160));
            obj->SetData(L"1234");
            Side().Add(obj);
            // The template id returned by the model names the measurement, so the lists of the
            // text, barcode and QR dialogs are recorded under those ids.
            app::PropertyDialog *model = OpenPropertiesOf(obj);
            ASSERT_NE(model, nullptr);
            wxDialog *dlg = app::WxDialogOf(*model);
            ASSERT_NE(dlg, nullptr);
            take(NarrowLists(dlg, std::to_string(model->GetTemplateId()), measured));
            SaveScreenshot("lists-" + std::to_string(model->GetTemplateId()) + "-" +
                           font.substr(0, font.find(' ')));
            // The dialog is closed through the model's cancel path, and pending events are
            // processed before the next object opens its dialog.
            model->OnCancel();
            PumpPending();
        }
        // Each entry holds a menu command, the title by which its modal dialog is found, and the
        // template name its lists are recorded under.
        const struct {
            UINT command;
            const char *title;
            const char *name;
        } modal[] = {{ID_FORM_CONTROL, "폼 다운로드 관리", "161"},
                     {ID_ENVIRONMENT, "환경설정", "167"},
                     {57607, "인쇄", "160"},
                     {ID_FILE_PRINT_SETUP, "인쇄 설정", "1538"}};
        for (const auto &m : modal) {
            // The second callback can run many times while the dialog is up. seen makes sure the
            // measuring and EndModal happen once, and it also tells afterwards whether the dialog
            // ever appeared.
            bool seen = false;
            RunInEventLoop([&] { Frame()->ExecuteCommand(m.command); },
                           [&] {
                               wxDialog *d = ModalDialog(m.title);
                               if (!d || seen)
                                   return;
                               seen = true;
                               take(NarrowLists(d, m.name, measured));
                               SaveScreenshot(std::string("lists-") + m.name + "-" +
                                              font.substr(0, font.find(' ')));
                               // Ending the modal loop with Cancel lets the command return without
                               // applying anything.
                               d->EndModal(wxID_CANCEL);
                           });
            EXPECT_TRUE(seen) << m.title;
        }
        // The queued answer, the sample database's path, is what the connect step receives when it
        // prompts for a source.
        RecordingPrompt sources;
        CDataViewBar &bar = Frame()->GetDataViewBar();
        ASSERT_TRUE(bar.Create(Frame()->GetBarHost(), L"DataView", 2000));
        sources.answers.push_back(CString(mdbtest::SamplePath()).str());
        bar.GetDataViewDlg()->OnConnect();
        bar.GetDataViewDlg()->Window()->Push();
        // The record browser is recorded under "157", the panel template it is built from.
        take(NarrowLists(bar.GetBrowserWindow(), "157", measured));
        SaveScreenshot("lists-157-" + font.substr(0, font.find(' ')));
        // The bar is destroyed after each round, so the next font round creates it again and
        // builds it in the new font.
        bar.Destroy();
        PumpPending();
    }
    UseFont(desktop);
    // Coverage check: every list written in any template must have been measured in some round. A
    // template list that none of the opened windows contains fails here.
    for (const std::string &list : ListsOfTheTemplates())
        EXPECT_TRUE(measured.count(list)) << list << " was not measured";
    std::string report;
    for (const std::string &n : narrow)
        report += "  " + n + "\n";
    // All narrow lists are reported together in one failure, one per line.
    EXPECT_TRUE(narrow.empty()) << report;
}

// The check itself: each kind of complaint fails the test that raised it.
TEST_F(AppTest, ToolkitComplaintsFailTheTest) {
    ASSERT_TRUE(Start());
    // A dialog built in memory puts wxALIGN_CENTER_VERTICAL inside a vertical box sizer. The
    // toolkit's complaint about that must turn into exactly one nonfatal failure with this text.
    // The document is unloaded again inside the block.
    EXPECT_NONFATAL_FAILURE(
        {
            wxStringInputStream xml(
                "<?xml version=\"1.0\"?><resource xmlns=\"http://www.wxwidgets.org/wxxrc\" "
                "version=\"2.5.3.0\">"
                "<object class=\"wxDialog\" name=\"bad\"><object "
                "class=\"wxBoxSizer\"><orient>wxVERTICAL</orient>"
                "<object class=\"sizeritem\"><flag>wxALIGN_CENTER_VERTICAL</flag>"
                "<object class=\"wxButton\"><label>x</label></object></object></object></object></resource>");
            auto *doc = new wxXmlDocument(xml);
            wxXmlResource::Get()->LoadDocument(doc, "bad.xrc");
            wxDialog dlg;
            wxXmlResource::Get()->LoadDialog(&dlg, nullptr, "bad");
            wxXmlResource::Get()->Unload("bad.xrc");
        },
        "has no effect inside a vertical box sizer");
    // A wxLogWarning must surface as one failure prefixed "toolkit warning: ".
    EXPECT_NONFATAL_FAILURE(wxLogWarning("a warning"), "toolkit warning: a warning");
    // A wx assertion failure must fail the test with its own message.
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("a broken promise"), "a broken promise");
    // Passing null to GTK raises a GLib critical whose text names the failed GTK_IS_WIDGET check.
    EXPECT_NONFATAL_FAILURE(gtk_widget_show(nullptr), "GTK_IS_WIDGET");
    // The toolkit's layout warnings come as structured log entries.
    EXPECT_NONFATAL_FAILURE(
        g_log_structured("Gtk", G_LOG_LEVEL_WARNING, "MESSAGE", "Negative content height %d", -1),
        "Gtk warning: Negative content height -1");
}
