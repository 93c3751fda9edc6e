#include "platform/FileWriting.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include "platform/FileReasons.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"

namespace platform {

namespace {

// A chain of symbolic links longer than this is a loop, as the kernel counts.
constexpr int kMaxLinks = 40;
// How many entries of a folder an open looks through for copies that killed saves left, and
// how many of them that have a copy's name it looks at closer (each costs the system a few
// calls): far more than a folder of labels holds, and few enough to be looked through at once.
constexpr size_t kMostEntriesLookedAt = 100000;
constexpr size_t kMostCopyNamesLookedAt = 10000;
// How long a save waits for another one writing the same file in place.
constexpr std::chrono::seconds kLockWait{5};

struct Place {
    std::string folder; // with its trailing slash; empty for the current folder
    std::string name;
};

Place Split(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string FolderToOpen(const Place &p) {
    return p.folder.empty() ? std::string(".") : p.folder;
}

bool Fail(WriteFailure *failure, const std::string &why) {
    if (failure)
        failure->why = why;
    return false;
}

bool FailErrno(WriteFailure *failure, int err) {
    return Fail(failure, FileReason(err));
}

// Whether a save may follow the link: in a sticky folder that everyone may write (the
// system's temporary folder) anyone could have put it there, pointing at a file of this user's,
// so only a link of the user's own or of the folder's owner is followed, as the kernel's
// protected-links rule does for the opens it resolves. False with errno set when the folder
// cannot be looked at. folder: the one the link lies in.
bool MayFollow(const std::string &folder, const struct stat &st, bool &planted) {
    planted = false;
    if (st.st_uid == ::geteuid())
        return true;
    struct stat shared {};
    if (::stat(folder.c_str(), &shared) != 0)
        return false;
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    planted = (shared.st_mode & kShared) == kShared && shared.st_uid != st.st_uid;
    return !planted;
}

bool InProcessFileSystem(const std::string &folder) {
    struct statfs fs {};
    return ::statfs(FolderToOpen(Place{folder, std::string()}).c_str(), &fs) == 0 &&
           fs.f_type == PROC_SUPER_MAGIC;
}

// The file a path names once every symbolic link on it is followed, the folders on the way
// as well as the last name, as the kernel walks a path: one component at a time, a link's
// contents taking its place. The path of the last link's target when that does not exist yet,
// so that a save creates the file the link points at. What comes back holds no link, so the
// save that uses it follows none of its own. A link that may not be followed (MayFollow)
// stops the walk, wherever on the path it is: false with errno EACCES and its path in
// *notFollowed.
bool FollowLinks(const std::string &path, std::string &target, std::string *notFollowed = nullptr) {
    // The components still to walk, the next one last.
    std::vector<std::string> rest;
    auto push = [&rest](const std::string &text) {
        size_t end = text.size();
        while (end > 0) {
            const size_t slash = text.rfind('/', end - 1);
            const size_t begin = slash == std::string::npos ? 0 : slash + 1;
            if (end > begin)
                rest.push_back(text.substr(begin, end - begin));
            if (slash == std::string::npos)
                break;
            end = slash;
        }
    };
    // The part walked so far, with no link in it: empty (the current folder) or ending in "/".
    std::string walked = !path.empty() && path.front() == '/' ? "/" : "";
    push(path);
    int hops = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.back());
        rest.pop_back();
        if (name == ".")
            continue;
        if (name == "..") {
            // The walked part is a real folder, so its parent is the one before its last name.
            const size_t last = walked.size() < 2 ? std::string::npos : walked.rfind('/', walked.size() - 2);
            if (walked.empty() || walked == "../" || walked.ends_with("/../"))
                walked += "../";
            else if (walked != "/")
                walked.resize(last == std::string::npos ? 0 : last + 1);
            continue;
        }
        const std::string at = walked + name;
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            // Not there (or not to be looked at): the save creates it or says why not.
            target = at;
            for (auto part = rest.rbegin(); part != rest.rend(); ++part)
                target += "/" + *part;
            return true;
        }
        // A link of the process file system (/proc/self/fd/3) stands for an open file, not
        // for the text it reads as, which may not lead there: the kernel follows it, and
        // nobody plants one.
        if (!S_ISLNK(st.st_mode) || InProcessFileSystem(walked)) {
            walked = at + "/";
            continue;
        }
        if (++hops > kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        bool planted = false;
        if (!MayFollow(FolderToOpen(Place{walked, name}), st, planted)) {
            if (planted) {
                if (notFollowed)
                    *notFollowed = at;
                errno = EACCES;
            }
            return false;
        }
        std::string points(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.c_str(), points.data(), points.size());
        if (n <= 0 || static_cast<size_t>(n) >= points.size())
            return false;
        points.resize(static_cast<size_t>(n));
        if (points.front() == '/')
            walked = "/";
        push(points);
    }
    target = walked.size() > 1 && walked.back() == '/' ? walked.substr(0, walked.size() - 1) : walked;
    return true;
}

uint64_t RandomPart() {
    uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value))
        return value;
    // Without the kernel's source (very early in boot): the clock and a count still differ
    // between two calls, and the name is created exclusively in any case.
    static std::atomic<uint64_t> count{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec)) ^
           (++count * 0x9E3779B97F4A7C15ull);
}

std::string Hex16(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

bool AllOf(const std::string &s, const char *set) {
    return !s.empty() && s.find_first_not_of(set) == std::string::npos;
}

// The process id in "<pid>-<random part>"; 0 when it is not that.
pid_t PidBeforeRandomPart(const std::string &rest, const char *randomDigits) {
    const size_t dash = rest.find('-');
    if (dash == std::string::npos)
        return 0;
    const std::string pid = rest.substr(0, dash);
    if (!AllOf(pid, "0123456789") || pid.size() > 10 || !AllOf(rest.substr(dash + 1), randomDigits))
        return 0;
    const long long value = std::stoll(pid);
    return value > 0 && value <= INT_MAX ? static_cast<pid_t>(value) : 0;
}

// The process id in a temporary name of ours for the file called base; 0 when it is none.
pid_t PidOfTemporary(const std::string &entry, const std::string &base) {
    const std::string prefix = "." + base + ".";
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0)
        return 0;
    // Earlier builds wrote a decimal number after the dash, this one hex digits.
    return PidBeforeRandomPart(entry.substr(prefix.size()), "0123456789abcdef");
}

// The process id in the name of a copy aside of the file called base, "base.<pid>-<16 hex
// digits>.orig"; 0 when it is none.
pid_t PidOfCopyAside(const std::string &entry, const std::string &base) {
    const std::string prefix = base + ".", suffix = ".orig";
    constexpr size_t kRandomDigits = 16;
    if (entry.size() < prefix.size() + 2 + kRandomDigits + suffix.size() ||
        entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string rest = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    if (rest.size() < kRandomDigits + 1 || rest[rest.size() - kRandomDigits - 1] != '-')
        return 0;
    return PidBeforeRandomPart(rest, "0123456789abcdef");
}

bool Runs(pid_t pid) {
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH;
}

bool WriteAllAt(int fd, const char *data, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Copies size bytes from the start of one file to the start of another.
bool CopyBytes(int from, int to, off_t size) {
    char buffer[65536];
    off_t at = 0;
    while (at < size) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO; // shorter than it was a moment ago
            return false;
        }
        const size_t take = static_cast<size_t>(std::min<off_t>(n, size - at));
        if (!WriteAllAt(to, buffer, take, at))
            return false;
        at += static_cast<off_t>(take);
    }
    return true;
}

// Flushes a folder's entries, so that a rename in it outlives a power loss.
bool SyncFolder(const std::string &folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems flush folders with their files and refuse the call.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(fd);
    errno = err;
    return synced;
}

enum class Outcome { Done, Failed, InPlace };

// The names of a file's extended attributes that this process may see; false (errno set) when
// they cannot be listed. A file system without them has none.
bool AttributeNames(const std::string &path, int fd, std::vector<std::string> &names) {
    names.clear();
    std::vector<char> list(4096);
    for (;;) {
        const ssize_t n = fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                                  : ::llistxattr(path.c_str(), list.data(), list.size());
        if (n >= 0) {
            for (const char *at = list.data(); at < list.data() + n; at += std::strlen(at) + 1)
                names.emplace_back(at);
            return true;
        }
        if (errno == ENOTSUP)
            return true;
        if (errno != ERANGE || list.size() >= XATTR_LIST_MAX)
            return false;
        list.resize(XATTR_LIST_MAX); // more names than the first guess held
    }
}

// The new file takes the old one's extended attributes, its access ACL among them
// ("system.posix_acl_access"), and keeps none the old one did not have (a folder's default
// ACL gives every new file one). InPlace when one cannot be read or given here: another
// user's attribute, or one only a privileged process may set; Failed (errno set) when the
// disk takes no more. Called after the mode is set, since an ACL sets the group bits of the
// mode in turn.
Outcome CopyAttributes(const std::string &old, int fd) {
    std::vector<std::string> names, present;
    if (!AttributeNames(old, -1, names) || !AttributeNames(std::string(), fd, present))
        return Outcome::InPlace;
    if (names.empty() && present.empty())
        return Outcome::Done;
    std::vector<char> value(XATTR_SIZE_MAX);
    for (const std::string &name : names) {
        const ssize_t size = ::lgetxattr(old.c_str(), name.c_str(), value.data(), value.size());
        if (size < 0) {
            if (errno == ENODATA)
                continue; // gone since it was listed
            return Outcome::InPlace;
        }
        if (::fsetxattr(fd, name.c_str(), value.data(), static_cast<size_t>(size), 0) != 0) {
            if (errno == ENOSPC || errno == EDQUOT || errno == EIO)
                return Outcome::Failed;
            return Outcome::InPlace;
        }
    }
    for (const std::string &name : present)
        if (std::find(names.begin(), names.end(), name) == names.end() &&
            ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return Outcome::InPlace;
    return Outcome::Done;
}

// The temporary file and the rename. With old (the file being replaced), the new file takes
// its owner, group, mode and extended attributes first; when it cannot (another user's file,
// an attribute only the old file can keep, a folder the user may not write), the write goes
// in place instead.
Outcome WriteThroughRename(const std::string &target, const std::string &bytes, const struct stat *old,
                           WriteFailure *failure) {
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temp = TemporaryNameFor(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                    old ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int err = errno;
        if (old && (err == EACCES || err == EPERM))
            return Outcome::InPlace;
        FailErrno(failure, err);
        return Outcome::Failed;
    }
    auto give_up = [&](int err, Outcome outcome) {
        ::close(fd);
        ::unlink(temp.c_str());
        if (outcome == Outcome::Failed)
            FailErrno(failure, err);
        return outcome;
    };

    if (old) {
        struct stat mine {};
        if (::fstat(fd, &mine) != 0)
            return give_up(errno, Outcome::Failed);
        const uid_t uid = mine.st_uid == old->st_uid ? static_cast<uid_t>(-1) : old->st_uid;
        const gid_t gid = mine.st_gid == old->st_gid ? static_cast<gid_t>(-1) : old->st_gid;
        if ((uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) && ::fchown(fd, uid, gid) != 0)
            return give_up(errno, errno == EPERM ? Outcome::InPlace : Outcome::Failed);
        // After the owner: a change of owner clears the set-id bits.
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            return give_up(errno, Outcome::Failed);
        if (const Outcome copied = CopyAttributes(target, fd); copied != Outcome::Done)
            return give_up(errno, copied);
    }
    if (!WriteAllAt(fd, bytes.data(), bytes.size(), 0) || ::fsync(fd) != 0)
        return give_up(errno, Outcome::Failed);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        FailErrno(failure, err);
        return Outcome::Failed;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        FailErrno(failure, err);
        return Outcome::Failed;
    }
    if (!SyncFolder(FolderToOpen(Split(target)))) {
        FailErrno(failure, errno);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// A folder with every link on its way resolved, with its trailing slash: one spelling for a
// folder however it was reached. As it stands when it cannot be resolved.
std::string ResolvedFolder(const std::string &folder) {
    char *real = ::realpath(folder.c_str(), nullptr);
    if (!real)
        return folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::string resolved = real;
    std::free(real);
    if (resolved.back() != '/')
        resolved += '/';
    return resolved;
}

// A file's path with its folder resolved.
std::string ResolvedPath(const std::string &file) {
    const Place place = Split(file);
    return ResolvedFolder(FolderToOpen(place)) + place.name;
}

// Names, on a copy aside in the program folder, the file it is a copy of: the program folder
// holds the copies of files of that name from every folder.
constexpr const char *kCopyOfAttribute = "user.tabrino.copy-of";

// A full copy of the open file's first size bytes: beside the file, or in the program folder
// when the file's own folder takes no new file. Its path, or empty (errno set).
std::string CopyAside(int fd, off_t size, const std::string &target) {
    const Place place = Split(target);
    const std::string suffix = "." + std::to_string(::getpid()) + "-" + Hex16(RandomPart()) + ".orig";
    const std::string candidates[] = {place.folder + place.name + suffix,
                                      ProgramFolder() + "/" + place.name + suffix};
    int err = 0;
    for (const std::string &copy : candidates) {
        const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (out < 0) {
            err = errno;
            if (err == EACCES || err == EPERM || err == EROFS)
                continue;
            break;
        }
        if (&copy != &candidates[0]) {
            // A file system without user attributes keeps the copy all the same; an open then
            // takes it for a copy of any file of the name.
            const std::string of = ResolvedPath(target);
            (void)::fsetxattr(out, kCopyOfAttribute, of.data(), of.size(), 0);
        }
        bool copied = CopyBytes(fd, out, size) && ::fsync(out) == 0;
        err = errno;
        if (::close(out) != 0 && copied) {
            copied = false;
            err = errno;
        }
        if (copied && !SyncFolder(FolderToOpen(Split(copy)))) {
            copied = false;
            err = errno;
        }
        if (copied)
            return copy;
        ::unlink(copy.c_str());
        break;
    }
    errno = err;
    return std::string();
}

// Waits a while for another save of the same file in place to finish.
bool LockForWriting(int fd) {
    const auto until = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= until) {
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool WriteInPlace(const std::string &target, const std::string &bytes, const struct stat &old, bool readOnly,
                  WriteFailure *failure) {
    // A read-only file of the user's own is made writable for the user while it is written.
    if (readOnly && ::chmod(target.c_str(), (old.st_mode & 07777) | S_IWUSR) != 0)
        return FailErrno(failure, errno);
    const FileHandle file = OpenRegularFile(target, O_RDWR);
    const int openError = errno;
    if (readOnly)
        ::chmod(target.c_str(), old.st_mode & 07777);
    if (!file.IsOpen())
        return FailErrno(failure, openError);
    const int fd = file.Get();
    if (!LockForWriting(fd))
        return FailErrno(failure, errno);
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return FailErrno(failure, errno);

    const std::string copy = CopyAside(fd, now.st_size, target);
    if (copy.empty())
        return FailErrno(failure, errno);
    // The room for the new bytes is taken before the first old byte is touched: a full disk
    // then fails here with the file as it was. Not every file system can do this.
    if (static_cast<off_t>(bytes.size()) > now.st_size &&
        ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        const int err = errno;
        ::unlink(copy.c_str());
        return FailErrno(failure, err);
    }
    if (WriteAllAt(fd, bytes.data(), bytes.size(), 0) &&
        ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0) {
        ::unlink(copy.c_str());
        return true;
    }

    const int err = errno;
    const int back = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const bool restored = back >= 0 && CopyBytes(back, fd, now.st_size) &&
                          ::ftruncate(fd, now.st_size) == 0 && ::fsync(fd) == 0;
    if (back >= 0)
        ::close(back);
    if (restored)
        ::unlink(copy.c_str());
    else if (failure)
        failure->keptCopy = copy;
    return FailErrno(failure, err);
}

} // namespace

std::string TemporaryNameFor(const std::string &target) {
    const Place place = Split(target);
    return place.folder + "." + place.name + "." + std::to_string(::getpid()) + "-" + Hex16(RandomPart());
}

void RemoveStaleTemporaries(const std::string &target) {
    const Place place = Split(target);
    DIR *dir = ::opendir(FolderToOpen(place).c_str());
    if (!dir)
        return;
    const uid_t me = ::geteuid();
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t pid = PidOfTemporary(name, place.name);
        if (pid == 0 || Runs(pid))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == me)
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

InterruptedSaveCopies CopiesLeftByInterruptedSaves(const std::string &path, size_t named) {
    InterruptedSaveCopies copies;
    std::string target;
    if (!FollowLinks(path, target))
        return copies;
    const std::string resolved = ResolvedPath(target);
    const Place place = Split(resolved);
    struct stat label {};
    const bool labelThere = ::stat(resolved.c_str(), &label) == 0;
    // Whether a copy in the program folder is of this label: it names it by the same path, or
    // by another that reaches the same file (one the save could not resolve).
    auto isOfThisLabel = [&](const std::string &of) {
        struct stat st {};
        return of == resolved || (labelThere && ::stat(of.c_str(), &st) == 0 && st.st_dev == label.st_dev &&
                                  st.st_ino == label.st_ino);
    };
    const uid_t me = ::geteuid();
    // The first few paths in order are kept, the rest only counted: a folder full of such
    // names costs no more memory than a few.
    auto keep = [&](std::string copy) {
        auto &kept = copies.named;
        kept.insert(std::upper_bound(kept.begin(), kept.end(), copy), std::move(copy));
        if (kept.size() > named) {
            kept.pop_back();
            ++copies.more;
        }
    };
    // folder: with its trailing slash.
    auto look = [&](const std::string &folder, bool inProgramFolder) {
        DIR *dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        size_t entries = 0, copyNames = 0;
        while (const dirent *entry = ::readdir(dir)) {
            if (++entries > kMostEntriesLookedAt)
                break;
            const std::string name = entry->d_name;
            const pid_t pid = PidOfCopyAside(name, place.name);
            if (pid == 0)
                continue;
            if (++copyNames > kMostCopyNamesLookedAt)
                break;
            // Only a copy the user's own save made is the user's backup: anyone who may write
            // the folder can put a file of that name there.
            struct stat st {};
            if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode) || st.st_uid != me)
                continue;
            // A save that still runs has its copy aside for a moment, and takes it away.
            if (Runs(pid))
                continue;
            const std::string copy = folder + name;
            if (inProgramFolder) {
                std::string of(PATH_MAX, '\0');
                const ssize_t n = ::lgetxattr(copy.c_str(), kCopyOfAttribute, of.data(), of.size());
                if (n >= 0 && !isOfThisLabel(std::string(of.data(), static_cast<size_t>(n))))
                    continue; // a copy of a file of the same name in another folder
            }
            keep(copy);
        }
        ::closedir(dir);
    };
    look(place.folder, false);
    // The label in the program folder: one look.
    const std::string programFolder = ResolvedFolder(ProgramFolder(false));
    struct stat labelFolder {};
    struct stat inProgram {};
    const bool same = ::stat(FolderToOpen(place).c_str(), &labelFolder) == 0 &&
                      ::stat(programFolder.c_str(), &inProgram) == 0 &&
                      labelFolder.st_dev == inProgram.st_dev && labelFolder.st_ino == inProgram.st_ino;
    if (!same)
        look(programFolder, true);
    return copies;
}

std::string LinkNotFollowed(const std::string &path) {
    std::string target, notFollowed;
    FollowLinks(path, target, &notFollowed);
    return notFollowed;
}

SaveTarget ExamineSaveTarget(const std::string &path) {
    std::string target;
    if (!FollowLinks(path, target))
        return SaveTarget::NotRegular;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0)
        return errno == ENOENT ? SaveTarget::Missing : SaveTarget::Writable; // the write says what is wrong
    if (!S_ISREG(st.st_mode))
        return SaveTarget::NotRegular;
    const uid_t me = ::geteuid();
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        return st.st_uid == me ? SaveTarget::ReadOnly : SaveTarget::OthersReadOnly;
    // The mode decides, not the right to write: a user who may write every file (root) is asked
    // before a file marked read-only is replaced, as its owner is. Another user may write only
    // where some write bit (or an ACL, which shows in the group bits) lets them.
    const mode_t writeBits = st.st_uid == me ? S_IWUSR : (S_IWUSR | S_IWGRP | S_IWOTH);
    return (st.st_mode & writeBits) != 0 ? SaveTarget::Writable : SaveTarget::ReadOnly;
}

bool WriteFileSafely(const std::string &path, const std::string &bytes, const WriteOptions &options,
                     WriteFailure *failure) {
    std::string target, notFollowed;
    if (!FollowLinks(path, target, &notFollowed)) {
        if (notFollowed.empty())
            return FailErrno(failure, errno);
        if (failure)
            failure->linkNotFollowed = notFollowed;
        return Fail(failure, FileReason(FileProblem::LinkNotFollowed) + ": " + notFollowed);
    }
    RemoveStaleTemporaries(target);

    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return FailErrno(failure, errno);
        return WriteThroughRename(target, bytes, nullptr, failure) == Outcome::Done;
    }
    if (!S_ISREG(st.st_mode))
        return Fail(failure, FileReason(FileProblem::NotRegular));

    const SaveTarget kind = ExamineSaveTarget(target);
    const bool readOnly = kind == SaveTarget::ReadOnly || kind == SaveTarget::OthersReadOnly;
    if (readOnly && (kind == SaveTarget::OthersReadOnly || !options.replaceReadOnly))
        return FailErrno(failure, EACCES);

    // Renaming over a file with other names would leave them on the old bytes.
    if (st.st_nlink == 1) {
        const Outcome outcome = WriteThroughRename(target, bytes, &st, failure);
        if (outcome != Outcome::InPlace)
            return outcome == Outcome::Done;
    }
    return WriteInPlace(target, bytes, st, readOnly, failure);
}

} // namespace platform
