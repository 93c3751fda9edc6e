#include "tests/support/ScratchSpace.h"

#include "platform/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

namespace support {
namespace {

namespace fs = std::filesystem;

// What the exit hook and the signal handler remove, and the process that owns it: a forked
// child that exits or dies leaves its parent's space alone.
char g_root[PATH_MAX];
pid_t g_owner = 0;

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGQUIT};
struct sigaction g_before[std::size(kFatalSignals)];

void RemoveOwnRoot() {
    if (g_root[0] && g_owner == getpid()) {
        RemoveTree(g_root);
        g_root[0] = '\0';
    }
}

void OnFatalSignal(int signal, siginfo_t *info, void *) {
    const int savedErrno = errno;
    RemoveOwnRoot();
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == signal)
            sigaction(signal, &g_before[i], nullptr);
    errno = savedErrno;
    // A fault comes again when its instruction runs again, now to the handler that was there
    // before (the sanitizer's, say); a signal that was sent is sent again.
    const bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
    if (!fault || info->si_code <= 0)
        raise(signal);
}

void InstallRemovalOnDeath() {
    std::atexit(RemoveOwnRoot);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        struct sigaction action {};
        action.sa_sigaction = OnFatalSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        if (sigaction(kFatalSignals[i], nullptr, &g_before[i]) != 0 || g_before[i].sa_handler == SIG_IGN)
            continue; // a signal the caller ignores stays ignored
        sigaction(kFatalSignals[i], &action, nullptr);
    }
}

std::set<std::string> Entries(const std::string &folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

std::string Listed(const std::set<std::string> &names) {
    std::string text;
    for (const std::string &n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

// Fails each test that leaves something new in TMPDIR, naming it, and removes it so that
// the next test starts as this one did.
class LeftBehindCheck : public testing::EmptyTestEventListener {
public:
    explicit LeftBehindCheck(std::string tmp) : m_tmp(std::move(tmp)) {}

    void OnTestStart(const testing::TestInfo &) override { m_before = Entries(m_tmp); }
    void OnTestEnd(const testing::TestInfo &) override {
        std::set<std::string> left;
        for (const std::string &name : Entries(m_tmp))
            if (!m_before.count(name))
                left.insert(name);
        for (const std::string &name : left)
            RemoveTree((m_tmp + "/" + name).c_str());
        EXPECT_TRUE(left.empty()) << "The test left in TMPDIR: " << Listed(left);
    }

private:
    std::string m_tmp;
    std::set<std::string> m_before;
};

// Makes name in folder with mode (mkdir's mode is cut by the umask); empty on failure.
std::string MakeFolderIn(const std::string &folder, const std::string &name, mode_t mode) {
    const std::string path = folder + "/" + name;
    if (mkdir(path.c_str(), mode) != 0 || chmod(path.c_str(), mode) != 0)
        return {};
    return path;
}

} // namespace

bool RemoveTree(const char *path) {
    return platform::RemoveTreeNow(path);
}

ScratchSpace::ScratchSpace() {
    if (GTEST_FLAG_GET(list_tests) || !GTEST_FLAG_GET(internal_run_death_test).empty())
        return;
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/tabrino-" +
                          program_invocation_short_name + "-XXXXXX";
    // Tests that ran in the caller's TMPDIR would leave their files there: none runs then.
    if (!mkdtemp(pattern.data()) || pattern.size() >= sizeof g_root) {
        std::fprintf(stderr, "No scratch folder could be made as %s\n", pattern.c_str());
        std::exit(1);
    }
    // Others may pass through but not list it: tests that act as another user reach their
    // own folders inside.
    chmod(pattern.c_str(), 0711);
    m_root = pattern;
    pattern.copy(g_root, pattern.size());
    g_root[pattern.size()] = '\0';
    g_owner = getpid();
    InstallRemovalOnDeath();

    m_tmp = MakeFolderIn(m_root, "tmp", 0711);
    const std::string run = MakeFolderIn(m_root, "run", 0700);
    if (m_tmp.empty() || run.empty()) {
        std::fprintf(stderr, "The scratch folders could not be made in %s\n", m_root.c_str());
        std::exit(1);
    }
    setenv("TMPDIR", m_tmp.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    testing::UnitTest::GetInstance()->listeners().Append(new LeftBehindCheck(m_tmp));
}

ScratchSpace::~ScratchSpace() {
    if (Made() && g_owner == getpid())
        RemoveOwnRoot();
}

std::string ScratchSpace::MakeFolder(const std::string &name) const {
    return Made() ? MakeFolderIn(m_root, name, 0700) : std::string();
}

int ScratchSpace::Finish(int result) {
    if (!Made())
        return result;
    const std::set<std::string> left = Entries(m_tmp);
    if (left.empty())
        return result;
    std::fprintf(stderr, "Left in TMPDIR outside the tests: %s\n", Listed(left).c_str());
    return 1;
}

} // namespace support
