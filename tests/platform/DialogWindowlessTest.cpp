// A dialog whose window cannot be made: without a window maker, or with a template that does
// not load, a modal run is cancelled and a modeless Create fails, and the dialog stays
// usable; with the headless window it runs as the window tests' dialogs do.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Wnd.h"
#include "tests/support/HeadlessDialogWindow.h"

namespace {

class CountingDialog : public CDialog {
public:
    CountingDialog() : CDialog(9999) {}
    void OnInitDialog() override { ++inits; }
    int inits = 0;
};

// A window whose template cannot be loaded.
class MissingTemplate : public platform::DialogWindow {
public:
    bool Create(CWnd *) override { return false; }
    int RunModal(CWnd *) override { return IDCANCEL; }
    bool IsWindow() const override { return false; }
    void Show(bool) override {}
    bool IsShown() const override { return false; }
    void SetFocus() override {}
    void End(int) override {}
    void Push() override {}
    void Pull() override {}
    void Bell() override {}
    void Message(const CString &) override {}
    bool ChooseFont(LOGFONT &, COLORREF &) override { return false; }
    bool ChooseOpenFile(const CString &, CString &) override { return false; }
    void RefreshControl(int) override {}
    void FocusControl(int) override {}
};

class DialogWindowless : public ::testing::Test {
protected:
    void TearDown() override { platform::SetDialogWindowFactory(nullptr); }
};

TEST_F(DialogWindowless, NoWindowMeansCancelledAndNotCreated) {
    for (const bool missingTemplate : {false, true}) {
        SCOPED_TRACE(missingTemplate ? "template missing" : "no window maker");
        platform::SetDialogWindowFactory(nullptr);
        if (missingTemplate)
            platform::SetDialogWindowFactory([](CDialog &) { return std::make_unique<MissingTemplate>(); });
        CountingDialog dlg;
        EXPECT_EQ(dlg.DoModal(nullptr), IDCANCEL);
        EXPECT_FALSE(dlg.CreateWindow(nullptr));
        EXPECT_FALSE(dlg.HasWindow());
        EXPECT_EQ(dlg.Window(), nullptr);
        EXPECT_EQ(dlg.GetDialogWnd(), nullptr);
        dlg.ShowDialog(true); // nothing to show, nothing breaks
        dlg.EndDialog(IDOK);
        EXPECT_FALSE(dlg.IsVisible());
        EXPECT_EQ(dlg.inits, 0);
    }
}

TEST_F(DialogWindowless, HeadlessWindowInitialisesOnceAndEndsTheModalRun) {
    support::InstallHeadlessDialogWindows();
    CountingDialog dlg;
    support::HeadlessDialogWindow::SetModalScript([](CDialog &d) { d.OnOK(); });
    EXPECT_EQ(dlg.DoModal(nullptr), IDOK);
    support::HeadlessDialogWindow::SetModalScript(nullptr);
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_FALSE(dlg.HasWindow()); // a modal run's window goes with it
    ASSERT_TRUE(dlg.CreateWindow(nullptr));
    ASSERT_TRUE(dlg.CreateWindow(nullptr)); // made once
    EXPECT_EQ(dlg.inits, 2);
    dlg.ShowDialog(true);
    EXPECT_TRUE(dlg.IsVisible());
    dlg.EndDialog(IDOK); // a modeless window hides
    EXPECT_FALSE(dlg.IsVisible());
    EXPECT_TRUE(dlg.HasWindow());
}

// A message sent to a dialog's window reaches the dialog's own handler, whose answer comes
// back; one it does not handle gets the window's default answer.
TEST_F(DialogWindowless, MessagesSentToTheWindowReachTheDialog) {
    class Answering : public CDialog {
    public:
        Answering() : CDialog(9999) {}
        std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message != WM_APP + 7)
                return std::nullopt;
            heard.emplace_back(wParam, lParam);
            return 42;
        }
        std::vector<std::pair<WPARAM, LPARAM>> heard;
    };
    support::InstallHeadlessDialogWindows();
    Answering dlg;
    EXPECT_EQ(dlg.GetDialogWnd(), nullptr);
    ASSERT_TRUE(dlg.CreateWindow(nullptr));
    CWnd *window = dlg.GetDialogWnd();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->SendMessage(WM_APP + 7, 3, -1), 42);
    EXPECT_EQ(::SendMessage(window->GetSafeHwnd(), WM_APP + 7, 5, 0), 42);
    EXPECT_EQ(window->SendMessage(WM_APP + 8, 1, 1), 0);
    EXPECT_EQ(dlg.heard, (std::vector<std::pair<WPARAM, LPARAM>>{{3, -1}, {5, 0}}));
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.GetDialogWnd(), nullptr);
}

} // namespace
