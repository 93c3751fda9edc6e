// Tests that act as another user (the user nobody, in a child process): the user itself, and
// a way for it to reach the test's folder. That folder lies under TMPDIR, which may be private
// to the user who runs the tests (a fresh `mktemp -d` is mode 0700), so the other user could
// not pass through to it by its path. The folder is opened before the child changes user and
// reached through that descriptor, as a program handed an open folder would reach it; the
// paths stay absolute and name the same files.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace support {

struct User {
    uid_t uid;
    gid_t gid;
};

inline User Nobody() {
    const passwd *pw = ::getpwnam("nobody");
    return pw ? User{pw->pw_uid, pw->pw_gid} : User{65534, 65534};
}

// Makes the calling process the user (in a child: there is no way back). False when it could
// not.
inline bool BecomeUser(const User &user) {
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
}

class FolderForOtherUser {
public:
    explicit FolderForOtherUser(const std::string &folder) : m_folder(folder) {
        while (m_folder.size() > 1 && m_folder.back() == '/')
            m_folder.pop_back();
        m_fd = ::open(m_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            m_why = m_folder + ": " + std::strerror(errno);
        else if (::access(("/proc/self/fd/" + std::to_string(m_fd)).c_str(), F_OK) != 0)
            m_why = "no /proc to reach the folder through its descriptor";
    }
    ~FolderForOtherUser() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderForOtherUser(const FolderForOtherUser &) = delete;
    FolderForOtherUser &operator=(const FolderForOtherUser &) = delete;

    // Empty when the folder can be reached so; else why not (the test then skips).
    const std::string &WhyNot() const { return m_why; }

    // The path of a file in the folder as the other user reaches it.
    std::string Reach(const std::string &path) const {
        if (path.compare(0, m_folder.size(), m_folder) != 0)
            return path;
        return "/proc/self/fd/" + std::to_string(m_fd) + path.substr(m_folder.size());
    }

private:
    std::string m_folder;
    std::string m_why;
    int m_fd = -1;
};

} // namespace support
