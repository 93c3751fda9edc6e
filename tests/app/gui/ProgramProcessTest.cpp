// The program itself, started as the README starts it: it comes up, draws its window and
// registers the association under the given data folder; a signal from outside ends it.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/process.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "platform/TextCodec.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/wx/AppFixture.h"

namespace {

// The program's private temporary folders in a runtime folder.
std::vector<std::string> TemporaryFolders(const std::string &runtime) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(runtime, ec))
        if (e.path().filename().string().rfind("tabrino-", 0) == 0)
            found.push_back(e.path().string());
    return found;
}

// The titles of the windows of a type (_NET_WM_WINDOW_TYPE_DIALOG, ..._POPUP_MENU) that
// show on the display, as the X server lists them; a window without a title as "".
std::vector<std::string> WindowsShown(const char *type) {
    std::vector<std::string> titles;
    wxArrayString windows, errors;
    if (wxExecute("xwininfo -root -tree", windows, errors, wxEXEC_SYNC | wxEXEC_NODISABLE) != 0)
        return titles;
    const auto has = [](const wxArrayString &lines, const char *text) {
        for (const wxString &l : lines)
            if (l.Contains(text))
                return true;
        return false;
    };
    for (const wxString &line : windows) {
        const wxString id = line.Strip(wxString::leading).BeforeFirst(' ');
        if (!id.StartsWith("0x"))
            continue;
        wxArrayString types, state;
        wxExecute("xprop -id " + id + " _NET_WM_WINDOW_TYPE", types, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
        if (!has(types, type))
            continue;
        wxExecute("xwininfo -id " + id, state, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
        if (!has(state, "IsViewable"))
            continue;
        const std::string text = line.utf8_string();
        const size_t open = text.find(" \""), close = text.find("\": (");
        titles.push_back(open != std::string::npos && close != std::string::npos && close > open
                             ? text.substr(open + 2, close - open - 2)
                             : std::string());
    }
    return titles;
}

// Whether a dialog window with the title shows on the display.
bool DialogShows(const std::string &title) {
    const std::vector<std::string> dialogs = WindowsShown("_NET_WM_WINDOW_TYPE_DIALOG");
    return std::find(dialogs.begin(), dialogs.end(), title) != dialogs.end();
}

// Whether the program's main window shows, its title ending as given.
bool MainWindowShows(const std::string &titleEnd) {
    const std::vector<std::string> normal = WindowsShown("_NET_WM_WINDOW_TYPE_NORMAL");
    return std::any_of(normal.begin(), normal.end(),
                       [&](const std::string &t) { return t.ends_with(titleEnd); });
}

// Whether the screen, taken into the file, shows a drawn label: the grey surround of the page
// and the white of page and rulers.
bool ScreenShowsALabel(const std::string &shot) {
    wxInitAllImageHandlers();
    wxArrayString output, errors;
    if (wxExecute(wxString::Format("import -window root %s", shot), output, errors, wxEXEC_SYNC) != 0)
        return false;
    const wxImage image(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG);
    int grey = 0, white = 0;
    for (int y = 0; image.IsOk() && y < image.GetHeight(); y += 4) {
        for (int x = 0; x < image.GetWidth(); x += 4) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            grey += r == 128 && g == 128 && b == 128;
            white += r == 255 && g == 255 && b == 255;
        }
    }
    return grey > 1000 && white > 1000;
}

// The program started by a shell command line, killed when the test ends however it goes.
class ShellStarted {
public:
    ShellStarted(const std::string &command, wxExecuteEnv &env)
        : m_pid(
              wxExecute(wxString::FromUTF8("/bin/sh -c \"" + command + "\""), wxEXEC_ASYNC, nullptr, &env)) {}
    ~ShellStarted() {
        if (Runs())
            wxKill(m_pid, wxSIGKILL);
    }
    ShellStarted(const ShellStarted &) = delete;
    ShellStarted &operator=(const ShellStarted &) = delete;
    long Pid() const { return m_pid; }
    bool Runs() const { return m_pid > 0 && wxProcess::Exists(static_cast<int>(m_pid)); }

private:
    long m_pid;
};

// The signal as the program would get it from a session: a signal this test was started to
// ignore (and would hand on ignored) is set back for the time of the start.
class SignalAsASessionSendsIt {
public:
    explicit SignalAsASessionSendsIt(int signal) : m_signal(signal) {
        sigaction(signal, nullptr, &m_before);
        if (m_before.sa_handler == SIG_IGN)
            ::signal(signal, SIG_DFL);
    }
    ~SignalAsASessionSendsIt() { sigaction(m_signal, &m_before, nullptr); }

private:
    int m_signal;
    struct sigaction m_before {};
};

} // namespace

TEST(ProgramProcess, StartsAndDrawsItsMainWindow) {
    const std::string program = std::string(TABRINO_BINARY_DIR) + "/bin/Tabrino";
    struct stat st {};
    ASSERT_EQ(::stat(program.c_str(), &st), 0) << program;

    const TempDir folder("tabrino-process");
    const std::string &home = folder.Path();
    ASSERT_FALSE(home.empty());
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env["TABRINO_HOME"] = wxString::FromUTF8(home + "/config");
    env.env["XDG_DATA_HOME"] = wxString::FromUTF8(home + "/data");
    // Its output is kept (and shown when the test fails).
    auto *process = new wxProcess(wxPROCESS_REDIRECT);
    const long pid = wxExecute(wxString::FromUTF8(program), wxEXEC_ASYNC, process, &env);
    ASSERT_GT(pid, 0);

    // The association is written once the main window is up.
    const std::string desktop = home + "/data/applications/tabrino.desktop";
    PumpUntil([&] { return ::stat(desktop.c_str(), &st) == 0; }, std::chrono::seconds(15));
    ASSERT_EQ(::stat(desktop.c_str(), &st), 0) << "the program did not come up";
    EXPECT_TRUE(wxProcess::Exists(static_cast<int>(pid))) << [&] {
        std::string text;
        if (wxInputStream *err = process->GetErrorStream()) {
            char buf[4096];
            while (err->CanRead() && !err->Read(buf, sizeof buf).Eof())
                text.append(buf, err->LastRead());
            text.append(buf, err->LastRead());
        }
        return text;
    }();

    // Somewhere on the screen: the grey surround of the page and the white of page and rulers,
    // once the program has drawn them.
    const bool drawn =
        PumpUntil([&] { return ScreenShowsALabel(home + "/screen.png"); }, std::chrono::seconds(15));
    process->Detach(); // it deletes itself when the program has ended
    wxKill(pid, wxSIGTERM);
    // Gone before its folders go.
    EXPECT_TRUE(PumpUntil([&] { return !wxProcess::Exists(static_cast<int>(pid)); }));
    EXPECT_TRUE(drawn);
}

// The session's end (SIGTERM, SIGHUP) or Ctrl+C (SIGINT) ends the program at once, also while
// a message box waits for its OK, and its private temporary folder goes with it.
TEST(ProgramProcess, EndingSignalsEndItPromptlyAndTakeItsTemporaryFolder) {
    const std::string program = std::string(TABRINO_BINARY_DIR) + "/bin/Tabrino";
    const TempDir folder("tabrino-signals");
    const std::string &home = folder.Path();
    ASSERT_FALSE(home.empty());
    // A label with a line cut short: its message box comes up over the drawn label.
    const std::string damaged = home + "/cut.LID";
    std::ofstream(damaged, std::ios::binary)
        << platform::WideToUtf16Le(L"Tabrino_Format_Version:1.00\r\npaper:295,378;\r\nrect:1,1,2,2,,,0,1");
    struct Case {
        int signal;
        bool messageBox;
    };
    // clang-format off
    const Case cases[] = {
        {SIGTERM, false},
        {SIGINT, false},
        {SIGHUP, false},
        {SIGTERM, true},
        {SIGINT, true},
        {SIGHUP, true},
    };
    // clang-format on
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.messageBox ? ", message box up" : ""));
        const std::string base = home + "/run" + std::to_string(++run);
        const std::string runtime = base + "/runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        env.env["TABRINO_HOME"] = wxString::FromUTF8(base + "/config");
        env.env["XDG_DATA_HOME"] = wxString::FromUTF8(base + "/data");
        env.env["XDG_RUNTIME_DIR"] = wxString::FromUTF8(runtime);
        wxString command = wxString::FromUTF8(program);
        if (c.messageBox)
            command += " " + wxString::FromUTF8(damaged);
        long pid = 0;
        {
            const SignalAsASessionSendsIt unignored(c.signal);
            pid = wxExecute(command, wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, nullptr, &env);
        }
        ASSERT_GT(pid, 0);
        // Up once it has registered the association, its folder made.
        const std::string desktop = base + "/data/applications/tabrino.desktop";
        struct stat st {};
        const bool up =
            PumpUntil([&] { return ::stat(desktop.c_str(), &st) == 0; }, std::chrono::seconds(15));
        const std::vector<std::string> made = TemporaryFolders(runtime);
        bool boxUp = false;
        if (up && c.messageBox)
            boxUp = PumpUntil([] { return DialogShows("Tabrino"); }, std::chrono::seconds(15));
        wxKill(pid, static_cast<wxSignal>(c.signal));
        const bool ended =
            PumpUntil([&] { return !wxProcess::Exists(static_cast<int>(pid)); }, std::chrono::seconds(10));
        if (!ended)
            wxKill(pid, wxSIGKILL, nullptr, wxKILL_CHILDREN);
        ASSERT_TRUE(up) << "the program did not come up";
        EXPECT_EQ(made.size(), 1u) << "the program made no temporary folder";
        EXPECT_EQ(boxUp, c.messageBox) << "the label's message box did not come up";
        ASSERT_TRUE(ended) << "the program did not end within ten seconds";
        EXPECT_EQ(TemporaryFolders(runtime), std::vector<std::string>{}) << "the folder outlived the program";
    }
}

// The program started on a profile with a recent file whose bytes are not UTF-8 and two whose
// names would not show as written (a right-to-left override, a line separator), then closed
// by its keys (Alt+F, X): it comes up without a word, its File menu lists the good entry
// alone, and the profile it leaves holds the menu style and that entry. One such entry used
// to cost the whole profile: an English box at start, and a profile of 0 bytes after.
TEST(ProgramProcess, AProfileWithEntriesItCannotShowKeepsTheRestThroughAStartAndAClose) {
    const std::string program = std::string(TABRINO_BINARY_DIR) + "/bin/Tabrino";
    const TempDir folder("tabrino-profile");
    const std::string &home = folder.Path();
    ASSERT_FALSE(home.empty());
    std::filesystem::create_directories(home + "/config");
    const std::string good = home + "/라벨 1.LID", profile = home + "/config/Tabrino.profile";
    std::ofstream(profile, std::ios::binary)
        << "[Recent File List]\nFile1=" << good << "\nFile2=bad\xff\xfe.LID\nFile3=" << home
        << "/evil\u202e"
           "DIL.txt\nFile4="
        << home << "/two\u2028lines.LID\n[NewMenu]\nStyle=3\n";
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env["TABRINO_HOME"] = wxString::FromUTF8(home + "/config");
    env.env["XDG_DATA_HOME"] = wxString::FromUTF8(home + "/data");
    const std::string said = home + "/said.txt";
    const ShellStarted started("exec '" + program + "' 2>'" + said + "'", env);
    ASSERT_GT(started.Pid(), 0);

    // Up once it has registered the association and its main window shows.
    const std::string desktop = home + "/data/applications/tabrino.desktop";
    struct stat st {};
    ASSERT_TRUE(PumpUntil([&] { return ::stat(desktop.c_str(), &st) == 0; }, std::chrono::seconds(15)))
        << "the program did not come up";
    ASSERT_TRUE(PumpUntil([] { return MainWindowShows("Label Form Editor"); }, std::chrono::seconds(15)));

    // Alt+F opens the File menu; had a box come up, it would have the keys instead.
    wxUIActionSimulator keys;
    keys.Char('f', wxMOD_ALT);
    const bool menuShows = PumpUntil([] { return !WindowsShown("_NET_WM_WINDOW_TYPE_POPUP_MENU").empty(); },
                                     std::chrono::seconds(15));
    EXPECT_EQ(WindowsShown("_NET_WM_WINDOW_TYPE_DIALOG"), std::vector<std::string>{});
    ASSERT_TRUE(menuShows) << "the File menu did not open";
    SaveScreenshot("profile-recent-files-in-the-program");
    keys.Char('x');
    EXPECT_TRUE(PumpUntil([&] { return !started.Runs(); }, std::chrono::seconds(15)))
        << "Exit did not end the program";

    const std::string written = support::FileBytes(profile);
    EXPECT_NE(written.find("[NewMenu]\nStyle=3\n"), std::string::npos) << written;
    EXPECT_NE(written.find("File1=" + good + "\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("File2"), std::string::npos) << written;
    const std::string errors = support::FileBytes(said);
    EXPECT_EQ(errors.find("config"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("-WARNING"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("-CRITICAL"), std::string::npos) << errors;
}

// The program under a file size limit (ulimit -f) smaller than the barcode picture it writes to
// draw a label: the write fails as on a full disk, and the program runs on, where the limit's
// signal used to end it at the first paint with the user's session. The label shows and the
// program closes by its keys (Alt+F, X).
TEST(ProgramProcess, UnderAFileSizeLimitTheProgramDrawsAndClosesInsteadOfEndingBySignal) {
    const std::string program = std::string(TABRINO_BINARY_DIR) + "/bin/Tabrino";
    const TempDir folder("tabrino-fsize");
    const std::string &home = folder.Path();
    ASSERT_FALSE(home.empty());
    const std::string label = home + "/bars.LID";
    std::ofstream(label, std::ios::binary) << platform::WideToUtf16Le(
        L"Tabrino_Format_Version:1.00\r\npaper:295,378;\r\n"
        L"barcode:0.250000,0.500000,2.250000,1.000000,GOLD93,name-b,0,"
        L"7,GOLD93,1,255,0,0.031250,21,Nanum Gothic,1,2,3,129,4,16711680,2.500000,0,"
        L"C\\colon\\TBTEMP\\tempbar.bmp,0,0,2;\r\n");
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env["TABRINO_HOME"] = wxString::FromUTF8(home + "/config");
    env.env["XDG_DATA_HOME"] = wxString::FromUTF8(home + "/data");
    std::optional<ShellStarted> started;
    {
        const SignalAsASessionSendsIt unignored(SIGXFSZ);
        // 512 bytes in the shell's blocks: less than any barcode picture.
        started.emplace("ulimit -f 1; exec '" + program + "' '" + label + "'", env);
    }
    ASSERT_GT(started->Pid(), 0);
    ASSERT_TRUE(
        PumpUntil([] { return MainWindowShows("bars.LID - Label Form Editor"); }, std::chrono::seconds(15)))
        << "the program did not come up";
    // Drawn: the grey surround and the white page on the screen, the barcode drawn with them.
    const bool drawn =
        PumpUntil([&] { return ScreenShowsALabel(home + "/screen.png"); }, std::chrono::seconds(15));
    ASSERT_TRUE(started->Runs()) << "the size limit's signal ended the program";
    EXPECT_TRUE(drawn);
    SaveScreenshot("file-size-limit-label-drawn");

    wxUIActionSimulator keys;
    keys.Char('f', wxMOD_ALT);
    ASSERT_TRUE(PumpUntil([] { return !WindowsShown("_NET_WM_WINDOW_TYPE_POPUP_MENU").empty(); },
                          std::chrono::seconds(15)))
        << "the File menu did not open";
    keys.Char('x');
    EXPECT_TRUE(PumpUntil([&] { return !started->Runs(); }, std::chrono::seconds(15)))
        << "Exit did not end the program";
}
