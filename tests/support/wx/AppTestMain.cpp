// Entry point of the window tests: each test runs in its own process (CTest runs them one
// by one), with the toolkit started once and the settings, the data folder and the
// temporary folder pointed at fresh folders so that nothing of the user's is touched.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "app/shell/TabrinoApp.h"
#include "tests/support/wx/ToolkitCheck.h"

namespace {

std::string MakeTempDir(const char *tag) {
    std::string pattern = std::string("/tmp/tabrino-") + tag + "-XXXXXX";
    char *made = mkdtemp(pattern.data());
    return made ? made : "/tmp";
}

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    setenv("TABRINO_HOME", MakeTempDir("home").c_str(), 1);
    setenv("XDG_DATA_HOME", MakeTempDir("data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", MakeTempDir("run").c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);

    wxApp::SetInstance(new CTabrinoApp);
    int wxArgc = 1;
    char *wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "The window tests need an X display (run them under xvfb-run).\n");
        return 1;
    }
    // Toolkit errors, warnings and assertions fail the test, never wait in a message box.
    support::InstallToolkitCheck();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
