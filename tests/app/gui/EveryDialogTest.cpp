// Every dialog of the program opened as the user opens it, with the toolkit's complaints
// failing the test (the test programs install that check): each object's property dialog
// by a real double click on the object, the others from their commands inside the running
// event loop, and the two that nothing in the program opens directly.
#include <sys/stat.h>

#include <fstream>

#include <wx/button.h>
#include <wx/dirctrl.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/dialogs/GridSizeDialog.h"
#include "app/dialogs/PropertyDialog.h"
#include "app/dialogs/gui/FolderBrowser.h"
#include "app/shell/Resource.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramLine.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/DiagramText.h"
#include "peers/PtyPrinter.h"
#include "platform/ProgramFolder.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/ToolkitCheck.h"

namespace {

constexpr UINT kPrintCommand = 57607;

struct PropertyCase {
    const char *kind;
    const char *title; // UTF-8
    std::function<CDiagramEntity *()> make;
    CRect at; // object coordinates
};

template <typename T> std::function<CDiagramEntity *()> Make(const wchar_t *data = nullptr) {
    return [data]() -> CDiagramEntity * {
        auto *obj = new T;
        if (data)
            obj->SetData(data);
        return obj;
    };
}

// A real double click through the display server, at a point of the window.
void DoubleClick(wxWindow *w, wxPoint at) {
    support::UserInput input;
    input.MoveTo(w->ClientToScreen(at));
    input.DoubleClick();
}

} // namespace

TEST_F(AppTest, EveryPropertyDialogOpensByDoubleClick) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    const PropertyCase cases[] = {
        {"text", "글자속성", Make<CDiagramText>(L"Label"), CRect(20, 20, 110, 40)},
        {"barcode", "바코드 속성", Make<CDiagramBarcode>(L"CODE39"), CRect(20, 60, 150, 100)},
        {"qrcode", "QR코드 속성", Make<CDiagramQRCode>(L"QR"), CRect(170, 20, 230, 80)},
        {"picture", "이미지 속성", Make<CDiagramPicture>(), CRect(170, 100, 230, 160)},
        {"line", "선속성", Make<CDiagramLine>(), CRect(20, 130, 150, 150)},
        {"rect", "사각형속성", Make<CDiagramRect>(), CRect(20, 170, 150, 220)},
    };
    for (const PropertyCase &c : cases) {
        SCOPED_TRACE(c.kind);
        CDiagramEntity *obj = c.make();
        obj->SetRect(c.at);
        Side().Add(obj);
        Editor().UnselectAll();
        Editor().RedrawWindow();
        PumpPending();

        CRect window = obj->GetRect();
        Editor().ObjectToWindowRect(window);
        DoubleClick(EditorWindow(), wxPoint(window.CenterPoint().x, window.CenterPoint().y));
        ShownPropertyDialog(obj);

        auto *model = dynamic_cast<app::PropertyDialog *>(obj->GetPropertyDialog());
        ASSERT_NE(model, nullptr);
        wxDialog *dlg = app::WxDialogOf(*model);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->IsShown());
        EXPECT_EQ(dlg->GetTitle(), wxString::FromUTF8(c.title));
        SaveScreenshot(std::string("property-") + c.kind);
        model->OnCancel();
        PumpPending();
        EXPECT_FALSE(dlg->IsShown());
    }
}

TEST_F(AppTest, EveryOtherDialogOpensFromItsCommand) {
    // The print job goes to a serial printer, so the progress window shows too.
    peers::PtyPrinter printer;
    std::ofstream(platform::ProgramFile("Inkroll.ini")) << "[ComPorts]\nCOM1=" << printer.SlavePath() << "\n";
    std::ofstream(platform::ProgramFile("Tabrinoinfo.ini"))
        << "[PROGRAM]\nPRINTING_MODE=1\n[DEVICE_PORT]\nCOM_PORT=0\nBAUDRATE=115200\n";
    ASSERT_TRUE(Start());
    AddRect(20, 20, 120, 80);
    Side().SetModified(FALSE);

    struct CommandCase {
        UINT command;
        std::vector<const char *> titles; // the dialogs it opens, in order; each is closed
    };
    const CommandCase cases[] = {
        {ID_FILE_NEW, {"용지설정"}},
        {ID_PAPER_SIZE, {"Paper size"}},
        {ID_FORM_CONTROL, {"폼 다운로드 관리"}},
        {ID_ENVIRONMENT, {"환경설정"}},
        {ID_APP_ABOUT, {"Tabrino 정보"}},
        {kPrintCommand, {"인쇄", "인쇄중..."}},
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.titles.front());
        size_t next = 0;
        std::vector<std::string> boxes; // no command asks anything on its own
        RunInEventLoop([&] { Frame()->ExecuteCommand(c.command); },
                       [&] {
                           for (GtkWindow *box : support::VisibleMessageBoxes()) {
                               boxes.push_back(support::MessageBoxText(box));
                               support::AnswerMessageBox(box, -6); // Cancel
                           }
                           if (next >= c.titles.size())
                               return;
                           wxDialog *d = ModalDialog(c.titles[next]);
                           // The progress window closes with its OK once the job has ended.
                           if (!d || (next == 1 && !d->FindWindow(wxID_OK)->IsShown()))
                               return;
                           SaveScreenshot("dialog-" + std::to_string(c.command) + "-" + std::to_string(next));
                           ++next;
                           // The print road goes on to its job; every other dialog is cancelled
                           // (the about box has OK alone).
                           const bool goOn = next < c.titles.size() || c.command == kPrintCommand;
                           wxWindow *button = d->FindWindow(goOn ? wxID_OK : wxID_CANCEL);
                           if (!button)
                               button = d->FindWindow(wxID_OK);
                           ASSERT_NE(button, nullptr);
                           wxCommandEvent press(wxEVT_BUTTON, button->GetId());
                           press.SetEventObject(button);
                           button->GetEventHandler()->ProcessEvent(press);
                       });
        EXPECT_EQ(next, c.titles.size());
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    }
    EXPECT_NE(printer.Raw().find("P1\r\n"), std::string::npos);
}

TEST_F(AppTest, GridSizeDialogAndFolderBrowserOpen) {
    ASSERT_TRUE(Start());
    bool grid = false, folders = false;
    CGridSizeDialog sizes;
    RunInEventLoop([&] { sizes.DoModal(nullptr); },
                   [&] {
                       if (wxDialog *d = ModalDialog("Grid size")) {
                           grid = true;
                           SaveScreenshot("dialog-grid-size");
                           d->EndModal(wxID_CANCEL);
                       }
                   });
    CFolderBrowser browser(Frame(), L"폴더 선택");
    const std::string start = TempPath("start");
    ASSERT_EQ(mkdir(start.c_str(), 0700), 0);
    RunInEventLoop([&] { browser.Browse(CString(start).c_str()); },
                   [&] {
                       if (wxDialog *d = browser.GetDialog(); d && d->IsModal()) {
                           folders = true;
                           SaveScreenshot("dialog-folder-browser");
                           d->EndModal(wxID_CANCEL);
                       }
                   });
    EXPECT_TRUE(grid);
    EXPECT_TRUE(folders);
}
