#include "platform/TempFolder.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_folder;
bool g_exitHookSet = false;
pid_t g_owner = 0; // a forked child shares the folder but never removes it

// The folder as the signal handler reads it: the path is written before the flag is set and
// the flag cleared before the path changes, so a handler never reads half a path.
char g_signalPath[PATH_MAX];
volatile sig_atomic_t g_signalPathSet = 0;
volatile sig_atomic_t g_signalOwner = 0;

// The signals that end a program from outside: logout (SIGTERM, SIGHUP) and Ctrl+C.
const int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_before[std::size(kEndingSignals)];

void RemoveAtExit() {
    RemoveTempFolder();
}

// Removes the folder, then lets the signal do what it did before: the program ends as the
// sender meant, and a handler that was there before (none in the program) still runs.
void OnEndingSignal(int signal) {
    const int savedErrno = errno;
    if (g_signalPathSet && g_signalOwner == getpid()) {
        g_signalPathSet = 0;
        RemoveTreeNow(g_signalPath);
    }
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        if (kEndingSignals[i] == signal)
            sigaction(signal, &g_before[i], nullptr);
    errno = savedErrno;
    // Blocked until the handler returns; then it ends the program.
    raise(signal);
}

void KeepForSignalHandler(const std::string &folder) {
    g_signalPathSet = 0;
    if (folder.empty() || folder.size() >= sizeof g_signalPath)
        return;
    folder.copy(g_signalPath, folder.size());
    g_signalPath[folder.size()] = '\0';
    g_signalOwner = getpid();
    g_signalPathSet = 1;
}

std::string MakeUnder(const char *base, std::string &why) {
    if (!base || base[0] != '/')
        return {};
    std::string templ = std::string(base);
    while (templ.size() > 1 && templ.back() == '/')
        templ.pop_back();
    templ += "/tabrino-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        why += std::string(base) + ": " + std::strerror(errno) + "; ";
        return {};
    }
    return std::string(buf.data());
}

} // namespace

std::string TempFolder(std::string *error) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_folder.empty()) {
        // Someone removed it under us: make a fresh one rather than write into nothing.
        struct stat st;
        if (lstat(g_folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return g_folder;
        g_folder.clear();
    }
    std::string why;
    const char *bases[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
    for (const char *base : bases) {
        g_folder = MakeUnder(base, why);
        if (!g_folder.empty())
            break;
    }
    g_owner = getpid();
    KeepForSignalHandler(g_folder);
    if (g_folder.empty()) {
        if (error)
            *error = "cannot make a temporary folder: " + why;
        return {};
    }
    if (!g_exitHookSet) {
        std::atexit(RemoveAtExit);
        g_exitHookSet = true;
    }
    return g_folder;
}

std::string TempFile(const std::string &name, std::string *error) {
    const std::string folder = TempFolder(error);
    return folder.empty() ? std::string() : folder + "/" + name;
}

void RemoveTempFolder() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_signalPathSet = 0;
    if (g_folder.empty())
        return;
    if (g_owner == getpid())
        RemoveTreeNow(g_folder.c_str());
    g_folder.clear();
}

void RemoveTempFolderOnSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
            struct sigaction action {};
            action.sa_handler = OnEndingSignal;
            sigemptyset(&action.sa_mask);
            // A signal the program was started to ignore (nohup) stays ignored.
            if (sigaction(kEndingSignals[i], nullptr, &g_before[i]) != 0 || g_before[i].sa_handler == SIG_IGN)
                continue;
            sigaction(kEndingSignals[i], &action, nullptr);
        }
    });
}

namespace {

bool IsDotOrDotDot(const char *name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Removes every entry of the folder open as fd. Entries removed while the folder is read may
// shift what a further read returns, so it is read again until a pass finds nothing left. A
// folder inside that its owner made read-only gives up its entries too.
void EmptyFolder(int fd, int depth) {
    alignas(dirent64) char buffer[2048];
    for (int pass = 0; pass < 8; ++pass) {
        bool found = false;
        lseek(fd, 0, SEEK_SET);
        ssize_t n;
        while ((n = getdents64(fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
                at += entry->d_reclen;
                if (IsDotOrDotDot(entry->d_name))
                    continue;
                found = true;
                if (unlinkat(fd, entry->d_name, 0) == 0)
                    continue;
                const int sub = openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0) {
                    fchmod(sub, S_IRWXU);
                    if (depth < 32)
                        EmptyFolder(sub, depth + 1);
                    close(sub);
                }
                unlinkat(fd, entry->d_name, AT_REMOVEDIR);
            }
        }
        if (!found)
            return;
    }
}

} // namespace

bool RemoveTreeNow(const char *path) {
    if (unlink(path) == 0)
        return true;
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    fchmod(fd, S_IRWXU);
    EmptyFolder(fd, 0);
    close(fd);
    return rmdir(path) == 0 || errno == ENOENT;
}

} // namespace platform
