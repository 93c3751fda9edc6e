// Entry point of the window tests that run the editor: the toolkit starts once per process,
// in a scratch space of its own (tests/support/ScratchSpace.h), and every test gets a fresh
// program folder and data folder, so that nothing of the user's is touched and no test
// meets the settings, profile or desktop files an earlier test of the same process wrote.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/init.h>

#include "app/shell/TabrinoApp.h"
#include "tests/support/ScratchSpace.h"
#include "tests/support/wx/ToolkitCheck.h"

namespace {

// TABRINO_HOME and XDG_DATA_HOME point at folders of the running test alone, and between
// tests at folders of the process.
class FreshFoldersPerTest : public testing::EmptyTestEventListener {
public:
    explicit FreshFoldersPerTest(const support::ScratchSpace &space)
        : m_space(space), m_processHome(space.MakeFolder("home")), m_processData(space.MakeFolder("data")) {
        Point(m_processHome, m_processData);
    }

    void OnTestStart(const testing::TestInfo &) override {
        ++m_count;
        m_home = m_space.MakeFolder("home-" + std::to_string(m_count));
        m_data = m_space.MakeFolder("data-" + std::to_string(m_count));
        EXPECT_FALSE(m_home.empty() || m_data.empty()) << "no program or data folder for the test";
        Point(m_home, m_data);
    }
    void OnTestEnd(const testing::TestInfo &) override {
        Point(m_processHome, m_processData);
        support::RemoveTree(m_home.c_str());
        support::RemoveTree(m_data.c_str());
    }

private:
    static void Point(const std::string &home, const std::string &data) {
        setenv("TABRINO_HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
    }

    const support::ScratchSpace &m_space;
    const std::string m_processHome, m_processData;
    int m_count = 0;
    std::string m_home, m_data;
};

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    support::ScratchSpace space;
    if (space.Made()) // else a death test's child, in its parent's folders
        testing::UnitTest::GetInstance()->listeners().Append(new FreshFoldersPerTest(space));
    setenv("GDK_BACKEND", "x11", 1);
    // The toolkit's file chooser keeps its settings in memory, not in the user's desktop
    // settings (which would need a session bus besides).
    setenv("GSETTINGS_BACKEND", "memory", 1);

    wxApp::SetInstance(new CTabrinoApp);
    int wxArgc = 1;
    char *wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "The window tests need an X display (run them under xvfb-run).\n");
        return 1;
    }
    // The toolkit's file chooser would add what it opened to the desktop's recent files, kept in
    // the data folder the toolkit took at its start, which is the first test's and goes with it.
    g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
    // Toolkit errors, warnings and assertions fail the test, never wait in a message box.
    support::InstallToolkitCheck();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return space.Finish(result);
}
