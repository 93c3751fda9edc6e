// A running editor for one test: the real application object, main frame, view and editor,
// with the document's questions answered from a script.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <unistd.h>

#include "app/dialogs/PropertyDialog.h"
#include "app/shell/MainFrame.h"
#include "app/shell/TabrinoApp.h"
#include "app/shell/TabrinoView.h"
#include "core/DiagramEntityContainer.h"
#include "core/TabrinoDoc.h"
#include "objects/DiagramRect.h"
#include "objects/Utility.h"
#include "platform/gui/WxWindowPeer.h"
#include "tests/support/TempDir.h"
#include "tests/support/wx/ModalScript.h"
#include "tests/support/wx/Pump.h"
#include "tests/support/wx/Screenshot.h"

namespace support {
// A control of a dialog template, by its numeric id.
inline wxWindow *ControlOf(wxWindow *dlg, int id) {
    return dlg->FindWindow(XRCID(std::to_string(id).c_str()));
}
// The pointer over the middle of the window, then a click, through the display server.
inline void ClickOn(UserInput &input, wxWindow *w) {
    const wxRect r = w->GetScreenRect();
    input.MoveTo(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    input.Click();
}
} // namespace support

using support::ControlOf;
using support::KeysReachUs;
using support::PumpPending;
using support::PumpUntil;
using support::PumpUntilDrawn;
using support::TakesKeys;

struct ScriptedPrompt : CDocumentPrompt {
    std::vector<CString> messages;
    std::vector<CString> questions;
    std::deque<int> answers; // IDYES / IDNO / IDCANCEL; Cancel when empty
    int savePathAsked = 0;
    CString savePath; // answer to "where to save"; empty cancels

    // Called with each message as it comes, to look at the program at that moment.
    std::function<void(const CString &)> onMessage;

    void ShowMessage(const CString &text) override {
        messages.push_back(text);
        if (onMessage)
            onMessage(text);
    }
    int AskYesNoCancel(const CString &text) override {
        questions.push_back(text);
        if (answers.empty())
            return IDCANCEL;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    BOOL AskSavePath(const CString &, CString &path) override {
        ++savePathAsked;
        path = savePath;
        return savePath.IsEmpty() ? FALSE : TRUE;
    }
};

// Runs command from the program's running event loop, as a menu command runs, and calls
// tick every 20 ms until the command has returned, so that the test can act on the modal
// dialogs it opens meanwhile.
inline void RunInEventLoop(const std::function<void()> &command, const std::function<void()> &tick) {
    bool done = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (!done)
            tick();
    });
    timer.Start(20);
    wxTheApp->CallAfter([&] {
        command();
        done = true;
        wxTheApp->ExitMainLoop();
    });
    wxTheApp->MainLoop();
}

// A picture of the whole display as the program has drawn it, read back from a PNG under
// TMPDIR that is removed at once; not IsOk() when it could not be taken.
inline wxImage GrabScreen() {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tabrino-screen-" + std::to_string(::getpid()) + ".png"))
            .string();
    support::PumpUntilDrawn();
    wxArrayString output, errors;
    const long rc = wxExecute(wxString::FromUTF8("import -window root '" + path + "'"), output, errors,
                              wxEXEC_SYNC | wxEXEC_NODISABLE); // the focus stays where it is
    wxImage image;
    if (rc == 0)
        image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    std::remove(path.c_str());
    return image;
}

class AppTest : public testing::Test {
protected:
    CTabrinoApp &App() { return *static_cast<CTabrinoApp *>(wxTheApp); }
    CMainFrame *Frame() { return App().GetMainFrame(); }
    CTabrinoView &View() { return *Frame()->GetActiveView(); }
    CTabrinoEditor &Editor() { return View().GetEditor(); }
    CDiagramEntityContainer &Side() { return *Editor().GetContainer(); }
    wxWindow *EditorWindow() { return platform::WxWindowOf(&Editor()); }

    // Zoom box item 0, 1 or 2 (" 50  %", " 100  %", " 150  %") as the user picks it.
    void PickZoom(int item) {
        wxComboBox *zoomBox = Frame()->GetZoomBox();
        zoomBox->SetSelection(item);
        wxCommandEvent pick(wxEVT_COMBOBOX, zoomBox->GetId());
        pick.SetEventObject(zoomBox);
        pick.SetInt(item);
        zoomBox->GetEventHandler()->ProcessEvent(pick);
        support::PumpUntilDrawn();
    }

    bool Start(const std::vector<wxString> &args = {}) {
        App().SetPrompt(&prompt);
        App().SetShowMaximized(false);
        if (!App().InitInstance(args))
            return false;
        Frame()->SetSize(40, 40, 1100, 800);
        // Up once the frame stands where it was put, the editor's window shows, and a window
        // manager, where one runs, is done with the frame: until then it may still move it,
        // and a click meant for the page may land beside what the test aimed at.
        return PumpUntil([&] {
            return support::ManagerIsDoneWith(Frame()) && Frame()->GetRect() == wxRect(40, 40, 1100, 800) &&
                   EditorWindow()->IsShownOnScreen() && EditorWindow()->GetClientSize().x > 0;
        });
    }

    void TearDown() override {
        for (wxWindow *w : wxTopLevelWindows)
            w->Destroy();
        PumpUntil([] { return wxTopLevelWindows.empty(); });
    }

    // Pumps until the object's property dialog shows; its model (null when none came).
    app::PropertyDialog *ShownPropertyDialog(CDiagramEntity *obj) {
        auto model = [obj] { return dynamic_cast<app::PropertyDialog *>(obj->GetPropertyDialog()); };
        PumpUntil([&] { return model() && model()->IsVisible(); });
        return model();
    }

    // Selects only this object and opens its property dialog as the menu does; its model.
    app::PropertyDialog *OpenPropertiesOf(CDiagramEntity *obj) {
        Editor().UnselectAll();
        obj->Select(TRUE);
        Editor().ShowSelectedProperties();
        return ShownPropertyDialog(obj);
    }

    // A rectangle object on the current side, in object coordinates.
    CDiagramEntity *AddRect(double l, double t, double r, double b) {
        auto *rect = new CDiagramRect;
        rect->SetRect(l, t, r, b);
        Side().Add(rect);
        Editor().RedrawWindow();
        return rect;
    }

    // The object selected with a click on its left edge, as the user selects it; true once it
    // is selected and the page takes the keys.
    bool ClickToSelect(CDiagramEntity *obj) {
        support::UserInput input;
        CRect r = obj->GetRect();
        Editor().ObjectToWindowRect(r);
        input.MoveTo(EditorWindow()->ClientToScreen(wxPoint(r.left, r.CenterPoint().y)));
        input.Click();
        return PumpUntil([&] { return obj->IsSelected() && TakesKeys(EditorWindow()); });
    }

    // A path in a folder of this test's own under TMPDIR, which goes with the test.
    std::string TempPath(const std::string &name) {
        if (!m_temp)
            m_temp.emplace("tabrino-test");
        return m_temp->Path() + "/" + name;
    }

    // A .LID file with the given paper and one rectangle.
    static void WriteLabel(const std::string &path, CSize paper, CRect object) {
        CTabrinoDoc doc;
        doc.GetSide(0).SetPaperSize(paper);
        auto *rect = new CDiagramRect;
        rect->SetRect(object);
        doc.GetSide(0).Add(rect);
        ASSERT_TRUE(doc.OnSaveDocument(CString(path)));
    }

    ScriptedPrompt prompt;

private:
    std::optional<TempDir> m_temp;
};
