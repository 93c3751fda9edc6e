// The editor on a machine whose system has no printer, as a new user meets it: the print
// setup says why its lists are empty, and a job on the system-printer route (the print
// dialog's default) ends at once with the reason, also for a printer chosen earlier that has
// gone since. The keyboard is the page's again, and Alt+F4 closes the program, asking about
// the unsaved label first. Every key goes through the display server to the window with the
// focus, as a keyboard's do; the window manager (openbox) gives Alt+F4 its meaning.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "app/printroad/gui/PrintSetup.h"
#include "app/printroad/gui/SystemPrinters.h"
#include "platform/ProgramFolder.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/QueuedInput.h"

namespace {

// The print service this program's process asks is a socket nobody serves: the system has no
// printer. Set before anything starts the toolkit or asks CUPS, which keep the server they
// found first.
const bool kNoPrintService = [] {
    const char *tmp = std::getenv("TMPDIR");
    const std::string socket = std::string(tmp && *tmp ? tmp : "/tmp") + "/tabrino-no-print-service-" +
                               std::to_string(::getpid()) + ".sock";
    return ::setenv("CUPS_SERVER", socket.c_str(), 1) == 0;
}();

// Once the modal window of that title is up and takes keys (with its OK, when it must have
// one, shown and pressable), act() looks at it and the key goes to it, as the user types it.
class KeyWhenUp : public wxTimer {
public:
    KeyWhenUp(const char *title, int key, std::function<void(wxDialog &)> act, bool needsOk = true)
        : m_title(title), m_key(key), m_act(std::move(act)), m_needsOk(needsOk) {
        Start(20);
    }
    void Notify() override {
        wxDialog *d = ModalDialog(m_title);
        if (!d || !d->IsShownOnScreen() || !KeysReachUs())
            return;
        if (auto *ok = dynamic_cast<wxButton *>(d->FindWindow(wxID_OK));
            m_needsOk && (!ok || !ok->IsShown() || !ok->IsEnabled()))
            return;
        Stop();
        came = true;
        if (m_act)
            m_act(*d);
        support::QueueKey(m_key);
    }
    bool came = false;

private:
    const char *m_title;
    int m_key;
    std::function<void(wxDialog &)> m_act;
    bool m_needsOk;
};

// In the desktop's font and in the Korean face.
class NoSystemPrinterTest : public AppTest, public testing::WithParamInterface<const char *> {
protected:
    void SetUp() override {
        if (*GetParam()) {
            gchar *font = nullptr;
            g_object_get(gtk_settings_get_default(), "gtk-font-name", &font, nullptr);
            m_desktopFont.emplace(font ? font : "");
            g_free(font);
            g_object_set(gtk_settings_get_default(), "gtk-font-name", GetParam(), nullptr);
        }
        ASSERT_TRUE(kNoPrintService);
        ASSERT_EQ(app::ListSystemPrinters().service, app::PrintService::Unreachable)
            << "a print service answers on " << std::getenv("CUPS_SERVER");
        // The system-printer route, as the print dialog starts without settings.
        std::ofstream(platform::ProgramFile("Tabrinoinfo.ini")) << "[PROGRAM]\nPRINTING_MODE=0\n";
        ASSERT_TRUE(Start());
        // A label the user has drawn and not saved.
        AddRect(30, 30, 120, 90);
        Editor().SetModified(TRUE);
        // The pointer rests on the page, which has the keys.
        const wxRect page = EditorWindow()->GetScreenRect();
        support::UserInput().MoveTo(page.GetPosition() + page.GetSize() / 2);
        ASSERT_TRUE(PumpUntil([&] { return TakesKeys(EditorWindow()); }))
            << "the page has no focus at the start";
    }

    void TearDown() override {
        AppTest::TearDown();
        if (m_desktopFont)
            g_object_set(gtk_settings_get_default(), "gtk-font-name", m_desktopFont->c_str(), nullptr);
    }

    // A screenshot's name, with the face it shows.
    static std::string Shot(const std::string &name) { return name + (*GetParam() ? "-nanum" : ""); }

    // Ctrl+P, Enter on 시작, Enter on the closing report: the report's text, once the report
    // has gone and the page takes the keys again; empty when a step never came.
    std::string PrintByKeys(const std::string &shots) {
        std::string report;
        KeyWhenUp dialog("인쇄", WXK_RETURN,
                         [&](wxDialog &) { SaveScreenshot(Shot(shots + "-print-dialog")); });
        KeyWhenUp closing("인쇄중...", WXK_RETURN, [&](wxDialog &d) {
            report =
                dynamic_cast<wxTextCtrl *>(d.FindWindow(XRCID("1162")))->GetValue().ToStdString(wxConvUTF8);
            SaveScreenshot(Shot(shots + "-report"));
        });
        support::QueueKey('p', wxMOD_CONTROL);
        EXPECT_TRUE(PumpUntil([&] {
            return closing.came && !ModalDialog("인쇄중...") && !ModalDialog("인쇄") &&
                   TakesKeys(EditorWindow());
        })) << (dialog.came ? closing.came ? "the keys did not come back to the page after the report"
                                           : "시작 brought no closing report"
                            : "Ctrl+P opened no print dialog");
        return report;
    }

    // Alt+F4, as the window manager takes it: the program asks about the unsaved label (the
    // answer is "do not save") and ends.
    void CloseByAltF4() {
        prompt.answers = {IDNO};
        support::QueueKey(WXK_F4, wxMOD_ALT);
        EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }))
            << "Alt+F4 did not close the program";
        ASSERT_EQ(prompt.questions.size(), 1u);
        EXPECT_EQ(prompt.questions[0], CString(L"Save changes to Untitled.LID"));
    }

private:
    std::optional<std::string> m_desktopFont;
};

// No printer at all: 인쇄 설정 (Alt+F, R) says why it offers nothing, and the job the print
// dialog starts by default ends with the reason and prints nothing.
TEST_P(NoSystemPrinterTest, AJobWithoutASystemPrinterEndsInWordsAndTheEditorAnswersItsKeys) {
    std::string note;
    bool okEnabled = true;
    KeyWhenUp setup(
        "인쇄 설정", WXK_ESCAPE,
        [&](wxDialog &d) {
            auto *shown = dynamic_cast<wxStaticText *>(d.FindWindow(XRCID("1096")));
            note = shown && shown->IsShown() ? shown->GetLabel().ToStdString(wxConvUTF8) : "";
            okEnabled = d.FindWindow(wxID_OK)->IsEnabled();
            SaveScreenshot(Shot("no-printer-print-setup"));
        },
        false);
    support::EventCounter menus;
    support::QueueKey('f', wxMOD_ALT);
    ASSERT_TRUE(PumpUntil([&] { return menus.Count(wxEVT_MENU_OPEN) > 0; })) << "Alt+F opened no menu";
    support::QueueKey('r');
    ASSERT_TRUE(PumpUntil([&] {
        return setup.came && !ModalDialog("인쇄 설정") && TakesKeys(EditorWindow());
    })) << "Alt+F, R opened no 인쇄 설정, or Escape left it open";
    EXPECT_NE(note.find("시스템 프린터가 없습니다."), std::string::npos) << note;
    EXPECT_NE(note.find("인쇄 서비스(CUPS)에 연결할 수 없습니다."), std::string::npos) << note;
    EXPECT_FALSE(okEnabled);

    const std::string report = PrintByKeys("no-printer");
    EXPECT_EQ(report.rfind("시스템 프린터가 없습니다.\n", 0), 0u) << report;
    EXPECT_NE(report.find("인쇄 서비스(CUPS)에 연결할 수 없습니다.\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Start Job"), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("인쇄를 마치지 못했습니다.\n")) << report;

    // The page answers its keys: Ctrl+P opens the dialog again; Escape closes it.
    KeyWhenUp again("인쇄", WXK_ESCAPE, nullptr);
    support::QueueKey('p', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return again.came && !ModalDialog("인쇄") && TakesKeys(EditorWindow()); }))
        << "the page took no Ctrl+P after the report";

    CloseByAltF4();
}

// A printer chosen in 인쇄 설정 earlier in the session that has gone since: the print dialog
// lists nothing, and the job names the printer it did not find.
TEST_P(NoSystemPrinterTest, AJobForAPrinterThatHasGoneNamesItAndEndsInWords) {
    app::SetCurrentSystemPrinter(L"TabrinoGone");
    const std::string report = PrintByKeys("gone-printer");
    app::SetCurrentSystemPrinter(L"");
    EXPECT_EQ(report.rfind("프린터 TabrinoGone 을(를) 찾지 못했습니다.\n", 0), 0u) << report;
    EXPECT_EQ(report.find("Start Job"), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("인쇄를 마치지 못했습니다.\n")) << report;
    CloseByAltF4();
}

INSTANTIATE_TEST_SUITE_P(Fonts, NoSystemPrinterTest, testing::Values("", "NanumGothic 10"),
                         [](const auto &info) {
                             return std::string(*info.param ? "NanumGothic" : "DesktopFont");
                         });

} // namespace
