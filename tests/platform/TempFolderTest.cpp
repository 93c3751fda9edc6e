#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempDir.h"

namespace {

bool IsDir(const std::string &p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string &p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

struct ChildResult {
    std::string folder;
    unsigned mode = 0;
    bool fileWritten = false;
    int exitCode = -1;
};

// Makes the folder in a fresh child process with the given environment, writes one of the
// program's files into it, and exits normally, so the exit-time removal runs.
ChildResult RunChild(const char *xdg, const char *tmpdir) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        xdg ? setenv("XDG_RUNTIME_DIR", xdg, 1) : unsetenv("XDG_RUNTIME_DIR");
        tmpdir ? setenv("TMPDIR", tmpdir, 1) : unsetenv("TMPDIR");
        // Forget a folder inherited from this test process (not ours to remove) so that the
        // child makes its own.
        platform::RemoveTempFolder();
        std::string folder = platform::TempFolder();
        struct stat st {};
        lstat(folder.c_str(), &st);
        FILE *f = std::fopen(platform::TempFile(platform::kTempTextBmp).c_str(), "wb");
        bool written = f && std::fputs("BM", f) >= 0;
        if (f)
            std::fclose(f);
        std::string line =
            folder + "\n" + std::to_string(st.st_mode & 07777) + "\n" + (written ? "1" : "0") + "\n";
        (void)!write(fds[1], line.data(), line.size());
        close(fds[1]);
        std::exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ChildResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t a = out.find('\n'), b = out.find('\n', a + 1);
    if (a == std::string::npos || b == std::string::npos)
        return r;
    r.folder = out.substr(0, a);
    r.mode = static_cast<unsigned>(std::stoul(out.substr(a + 1, b - a - 1)));
    r.fileWritten = out.substr(b + 1, 1) == "1";
    return r;
}

std::string Parent(const std::string &p) {
    return p.substr(0, p.rfind('/'));
}

} // namespace

TEST(TempFolder, WhereTheFolderIsMadeAndThatItGoesAtExit) {
    const TempDir xdg, tmp;
    ASSERT_FALSE(xdg.Path().empty());
    ASSERT_FALSE(tmp.Path().empty());
    const std::string missing = xdg.Path() + "/missing";
    struct Case {
        const char *name;
        const char *xdg;
        const char *tmpdir;
        std::string expectedParent;
    } cases[] = {
        {"runtime dir first", xdg.Path().c_str(), tmp.Path().c_str(), xdg.Path()},
        {"TMPDIR without runtime dir", nullptr, tmp.Path().c_str(), tmp.Path()},
        {"missing runtime dir falls back", missing.c_str(), tmp.Path().c_str(), tmp.Path()},
        {"relative runtime dir is ignored", "relative", tmp.Path().c_str(), tmp.Path()},
        {"empty runtime dir is ignored", "", tmp.Path().c_str(), tmp.Path()},
        {"neither set", nullptr, nullptr, "/tmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult r = RunChild(c.xdg, c.tmpdir);
        EXPECT_EQ(r.exitCode, 0);
        ASSERT_FALSE(r.folder.empty());
        EXPECT_EQ(Parent(r.folder), c.expectedParent);
        EXPECT_EQ(r.mode, 0700u);
        EXPECT_TRUE(r.fileWritten);
        EXPECT_FALSE(Exists(r.folder)) << r.folder << " outlived its process";
        // The last case's folder lies in the system's /tmp: one that outlived its process
        // goes here, not with the test's own folders.
        if (Parent(r.folder) == c.expectedParent && Exists(r.folder))
            std::filesystem::remove_all(r.folder);
    }
}

TEST(TempFolder, ARuntimeDirThatIsAFileIsSkipped) {
    const TempDir tmp;
    const std::string file = tmp.Path() + "/plain";
    FILE *f = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fclose(f);
    ChildResult r = RunChild(file.c_str(), tmp.Path().c_str());
    EXPECT_EQ(Parent(r.folder), tmp.Path());
}

TEST(TempFolder, OneFolderPerProcessAndFreshAfterRemoval) {
    const std::string a = platform::TempFolder();
    ASSERT_TRUE(IsDir(a));
    EXPECT_EQ(platform::TempFolder(), a);
    EXPECT_EQ(platform::TempFile(platform::kTempBarcodeBmp), a + "/tempbar.bmp");
    EXPECT_EQ(platform::TempFile(platform::kTempQrPng), a + "/qrtempbar.png");
    EXPECT_EQ(platform::TempFile(platform::kTempImageBmp), a + "/imagetemp.bmp");

    FILE *f = std::fopen(platform::TempFile(platform::kTempImageBmp).c_str(), "wb");
    ASSERT_TRUE(f);
    std::fclose(f);
    platform::RemoveTempFolder();
    EXPECT_FALSE(Exists(a));

    const std::string b = platform::TempFolder();
    EXPECT_TRUE(IsDir(b));
    EXPECT_NE(a, b);
}

TEST(TempFolder, AFolderRemovedBehindOurBackIsMadeAgain) {
    const std::string a = platform::TempFolder();
    ASSERT_EQ(rmdir(a.c_str()), 0);
    const std::string b = platform::TempFolder();
    EXPECT_TRUE(IsDir(b));
}

TEST(TempFolder, AForkedChildDoesNotRemoveItsParentsFolder) {
    const std::string mine = platform::TempFolder();
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        bool same = platform::TempFolder() == mine;
        std::exit(same ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(IsDir(mine));
}

namespace {

struct SignalledChild {
    pid_t pid = -1;
    std::string folder;
    int hold = -1; // the child waits on this pipe as a print job waits on its printer
};

// A child that asks for the removal on signals (or first ignores one signal, as under
// nohup), writes a file and a folder of files into its temporary folder, tells the folder
// and then blocks in a read that never returns.
SignalledChild StartSignalledChild(int ignored) {
    int told[2], hold[2];
    if (pipe(told) != 0 || pipe(hold) != 0)
        return {};
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(told[0]);
        close(hold[1]);
        if (ignored)
            signal(ignored, SIG_IGN);
        platform::RemoveTempFolder(); // the parent's folder is not ours
        platform::RemoveTempFolderOnSignals();
        const std::string folder = platform::TempFolder();
        std::FILE *f = std::fopen(platform::TempFile(platform::kTempBarcodeBmp).c_str(), "wb");
        if (f)
            std::fclose(f);
        mkdir((folder + "/inner").c_str(), 0700);
        if ((f = std::fopen((folder + "/inner/file").c_str(), "wb")))
            std::fclose(f);
        const std::string line = folder + "\n";
        (void)!write(told[1], line.data(), line.size());
        char c;
        (void)!read(hold[0], &c, 1);
        _exit(3);
    }
    close(told[1]);
    close(hold[0]);
    SignalledChild child{pid, {}, hold[1]};
    char buf[512];
    ssize_t n;
    while ((n = read(told[0], buf, sizeof buf)) > 0) {
        child.folder.append(buf, static_cast<size_t>(n));
        if (child.folder.back() == '\n')
            break;
    }
    close(told[0]);
    if (!child.folder.empty())
        child.folder.pop_back();
    return child;
}

// Waits up to ten seconds for the child: its wait status, or -1 while it still runs.
int WaitAWhile(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        usleep(10000);
    }
    return -1;
}

} // namespace

// The signals that end a session or a program from outside take the folder with them, and
// the program still ends by the signal; a signal the program was started to ignore stays
// ignored and leaves the folder.
TEST(TempFolder, EndingSignalsRemoveTheFolderAndStillEndTheProgram) {
    struct Case {
        int sent;
        int ignored; // ignored before the program starts, as nohup does
        bool ends;
    };
    // clang-format off
    const Case cases[] = {
        {SIGTERM, 0, true},
        {SIGINT, 0, true},
        {SIGHUP, 0, true},
        {SIGHUP, SIGHUP, false},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(strsignal(c.sent));
        SignalledChild child = StartSignalledChild(c.ignored);
        ASSERT_GT(child.pid, 0);
        ASSERT_TRUE(IsDir(child.folder + "/inner")) << child.folder;
        ASSERT_EQ(kill(child.pid, c.sent), 0);
        int status = 0;
        if (c.ends) {
            status = WaitAWhile(child.pid);
            ASSERT_NE(status, -1) << "the child did not end";
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sent) << status;
            EXPECT_FALSE(Exists(child.folder)) << child.folder << " outlived the signal";
        } else {
            usleep(200000);
            EXPECT_EQ(waitpid(child.pid, &status, WNOHANG), 0) << "the ignored signal ended the child";
            EXPECT_TRUE(IsDir(child.folder + "/inner"));
            kill(child.pid, SIGTERM);
            status = WaitAWhile(child.pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
            EXPECT_FALSE(Exists(child.folder));
        }
        close(child.hold);
        if (Exists(child.folder))
            std::filesystem::remove_all(child.folder);
    }
}
