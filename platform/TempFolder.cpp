#include "platform/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_folder;
bool g_exitHookSet = false;
pid_t g_owner = 0; // a forked child shares the folder but never removes it

// Removes the folder's entries (the program writes plain files only; anything else that
// appears is removed as well, one level of folders deep being all we ever expect) and then
// the folder itself.
void RemoveTree(const std::string &path) {
    if (DIR *d = opendir(path.c_str())) {
        std::vector<std::string> names;
        while (dirent *e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        }
        closedir(d);
        for (const std::string &n : names) {
            const std::string child = path + "/" + n;
            struct stat st;
            if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                RemoveTree(child);
            else
                unlink(child.c_str());
        }
    }
    rmdir(path.c_str());
}

void RemoveAtExit() {
    RemoveTempFolder();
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
    if (g_folder.empty())
        return;
    if (g_owner == getpid())
        RemoveTree(g_folder);
    g_folder.clear();
}

} // namespace platform
