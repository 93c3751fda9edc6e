/*
 * Finds the folder that holds the program's files: an explicit environment variable first, else a
 * tabrino folder under the XDG configuration folder or under the home folder's .config. It can
 * also create every missing level of that folder, readable only by its owner. ProgramFile always
 * asks for creation.
 */
#include "platform/ProgramFolder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Env(const char *name) {
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty())
        return home;
    // Used only when HOME is unset or empty; /tmp is the last resort when the password database
    // has no home either.
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

void MakeFolders(const std::string &path) {
    // Makes each prefix that ends before a slash, then the whole path. Starting at 1 keeps a
    // leading slash from giving an empty name. An existing level is accepted; any other failure
    // stops quietly.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return;
        }
    }
}

std::string StripTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

} // namespace

std::string ProgramFolder(bool create) {
    std::string folder = Env("TABRINO_HOME");
    if (folder.empty()) {
        std::string config = Env("XDG_CONFIG_HOME");
        if (config.empty())
            config = HomeFolder() + "/.config";
        folder = StripTrailingSlash(config) + "/tabrino";
    }
    folder = StripTrailingSlash(folder);
    if (create)
        MakeFolders(folder);
    return folder;
}

std::string ProgramFile(const std::string &name) {
    return ProgramFolder() + "/" + name;
}

} // namespace platform
