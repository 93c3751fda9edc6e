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
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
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
// how many of the user's own copies among them it looks at closer (each costs the system a few
// calls): far more than a folder of labels holds, and few enough to be looked through at once.
// Names of copies that are not the user's cost a call each and count among the entries only.
constexpr size_t kMostEntriesLookedAt = 100000;
constexpr size_t kMostCopyNamesLookedAt = 10000;
// How long a save waits for another one writing the same file in place.
constexpr std::chrono::seconds kLockWait{5};

// A path cut at its last slash: the folder (with its trailing slash; empty for the current
// folder) and the name in it.
struct PathParts {
    std::string folder;
    std::string name;
};

PathParts Split(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string FolderToOpen(const std::string &folder) {
    return folder.empty() ? std::string(".") : folder;
}

bool Fail(WriteFailure *failure, const std::string &why) {
    if (failure)
        failure->why = why;
    return false;
}

bool FailErrno(WriteFailure *failure, int err) {
    return Fail(failure, FileReason(err));
}

// The file size limit of the process (ulimit -f), in bytes.
uint64_t FileSizeLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    return limit.rlim_cur;
}

// While it stands, a write past the file size limit fails in this thread with EFBIG, as a full
// disk fails with ENOSPC, instead of ending the program by the limit's signal (SIGXFSZ, which
// the kernel sends to the thread that wrote). The signal such a write raised is taken back
// before the thread may take signals of that kind again; one that was waiting before is left.
class SizeLimitSignalHeld {
public:
    SizeLimitSignalHeld() {
        sigemptyset(&m_signal);
        sigaddset(&m_signal, SIGXFSZ);
        ::pthread_sigmask(SIG_BLOCK, &m_signal, &m_before);
        sigset_t pending;
        sigemptyset(&pending);
        m_waitingBefore = ::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
    }
    ~SizeLimitSignalHeld() {
        const int err = errno;
        if (!m_waitingBefore) {
            const timespec now{};
            while (::sigtimedwait(&m_signal, nullptr, &now) == SIGXFSZ) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
        errno = err;
    }
    SizeLimitSignalHeld(const SizeLimitSignalHeld &) = delete;
    SizeLimitSignalHeld &operator=(const SizeLimitSignalHeld &) = delete;

private:
    sigset_t m_signal{};
    sigset_t m_before{};
    bool m_waitingBefore = false;
};

// A folder, or the thing a name in one stands for, held as a place (O_PATH): looked at and
// looked up in, never read, so that a folder the user may pass through but not read serves
// too and opening a device has no effect.
int OpenPlace(int folder, const char *name, int flags) {
    return ::openat(folder, name, O_PATH | O_CLOEXEC | flags);
}

// The same file: what was looked at is what is at hand.
bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool InProcessFileSystem(int folder) {
    struct statfs fs {};
    return ::fstatfs(folder, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// Whether a save may follow the link: in a sticky folder that everyone may write (the
// system's temporary folder) anyone could have put it there, pointing at a file of this user's,
// so only a link of the user's own or of the folder's owner is followed, as the kernel's
// protected-links rule does for the opens it resolves. False with errno set when the folder
// cannot be looked at. folder: the one the link lies in.
bool MayFollow(int folder, const struct stat &link, bool &planted) {
    planted = false;
    if (link.st_uid == ::geteuid())
        return true;
    struct stat shared {};
    if (::fstat(folder, &shared) != 0)
        return false;
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    planted = (shared.st_mode & kShared) == kShared && shared.st_uid != link.st_uid;
    return !planted;
}

// Where a path leads once every symbolic link on it is followed: the folder the file lies in,
// held open, and the file's name there. The file is created, written, renamed and opened in
// that folder and by that name alone, so that whatever becomes of the path meanwhile (a folder
// on it renamed, or swapped for a link) nothing lands anywhere the walk did not look.
struct Place {
    FileHandle folder;      // held as a place (OpenPlace)
    std::string folderPath; // how the walk reached it: empty (the current folder) or ending in "/"
    std::string name;       // the file's name in it; "." when the path names a folder
    std::string Path() const { return folderPath + name; }
};

// Walks the path as the kernel does, one name at a time, a link's contents taking its place,
// the folders on the way as well as the last name: each name is opened in the folder held
// before it without following it, and what was opened is looked at, so that what the walk
// checks is what it goes on from. The last name need not exist yet: a save creates it, also
// where a link points at a file that is not there. A link that may not be followed
// (MayFollow) stops the walk, wherever on the path it is: false with errno EACCES and its
// path in *notFollowed. A link of the process file system (/proc/self/fd/3) stands for an open
// file, not for the text it reads as, which may not lead there: the kernel follows it, and
// nobody plants one.
bool Walk(const std::string &path, Place &place, std::string *notFollowed = nullptr) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    // The names still to walk, the next one last.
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
    // The folder reached so far, and the path it was reached by, with no link in it.
    FileHandle folder;
    std::string walked;
    auto start = [&](const std::string &text) {
        const bool absolute = text.front() == '/';
        folder = FileHandle(OpenPlace(AT_FDCWD, absolute ? "/" : ".", O_DIRECTORY));
        walked = absolute ? "/" : "";
        return folder.IsOpen();
    };
    if (!start(path))
        return false;
    push(path);
    int hops = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.back());
        rest.pop_back();
        if (name == ".")
            continue;
        if (name == "..") {
            FileHandle up(OpenPlace(folder.Get(), "..", O_DIRECTORY));
            if (!up.IsOpen())
                return false;
            folder = std::move(up);
            // The walked part is a real folder, so its parent is the one before its last name.
            const size_t last = walked.size() < 2 ? std::string::npos : walked.rfind('/', walked.size() - 2);
            if (walked.empty() || walked == "../" || walked.ends_with("/../"))
                walked += "../";
            else if (walked != "/")
                walked.resize(last == std::string::npos ? 0 : last + 1);
            continue;
        }
        const std::string at = walked + name;
        FileHandle item(OpenPlace(folder.Get(), name.c_str(), O_NOFOLLOW));
        struct stat st {};
        if (!item.IsOpen() || ::fstat(item.Get(), &st) != 0) {
            if (errno == ENOENT && rest.empty()) {
                place = Place{std::move(folder), walked, name}; // the save creates it
                return true;
            }
            return false;
        }
        if (S_ISLNK(st.st_mode) && InProcessFileSystem(folder.Get())) {
            if (rest.empty()) {
                place = Place{std::move(folder), walked, name};
                return true;
            }
            FileHandle next(OpenPlace(folder.Get(), name.c_str(), O_DIRECTORY));
            if (!next.IsOpen())
                return false;
            folder = std::move(next);
            walked = at + "/";
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++hops > kMaxLinks) {
                errno = ELOOP;
                return false;
            }
            bool planted = false;
            if (!MayFollow(folder.Get(), st, planted)) {
                if (planted) {
                    if (notFollowed)
                        *notFollowed = at;
                    errno = EACCES;
                }
                return false;
            }
            // Read from the link that was looked at, not from whatever has the name now.
            std::string points(PATH_MAX, '\0');
            const ssize_t n = ::readlinkat(item.Get(), "", points.data(), points.size());
            if (n <= 0 || static_cast<size_t>(n) >= points.size()) {
                if (n >= 0)
                    errno = ENAMETOOLONG;
                return false;
            }
            points.resize(static_cast<size_t>(n));
            if (points.front() == '/' && !start(points))
                return false;
            push(points);
            continue;
        }
        if (rest.empty()) {
            place = Place{std::move(folder), walked, name};
            return true;
        }
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        folder = std::move(item);
        walked = at + "/";
    }
    // The path names a folder ("/", "..", "a/."): there is no file to write.
    place = Place{std::move(folder), walked, "."};
    return true;
}

// A folder held as a place, opened for reading its entries (closed with the DIR); null with
// errno set when it cannot be.
DIR *OpenListing(int folder) {
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR *dir = ::fdopendir(fd);
    if (!dir)
        ::close(fd);
    return dir;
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

// Flushes a folder's entries, so that a rename in it outlives a power loss. name: the folder,
// in the folder given (a place, AT_FDCWD, or the folder itself with ".").
bool SyncFolder(int at, const std::string &name) {
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
// they cannot be listed. A file system without them has none. The path is followed.
bool AttributeNames(const std::string &path, int fd, std::vector<std::string> &names) {
    names.clear();
    std::vector<char> list(4096);
    for (;;) {
        const ssize_t n = fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                                  : ::listxattr(path.c_str(), list.data(), list.size());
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
// mode in turn. The old file is the one at the place's name, which another save of it may
// have replaced since it was looked at.
Outcome CopyAttributes(const Place &place, int fd) {
    // Read through a handle of that file, which needs no right to read it.
    const FileHandle old(OpenPlace(place.folder.Get(), place.name.c_str(), O_NOFOLLOW));
    struct stat st {};
    if (!old.IsOpen() || ::fstat(old.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Outcome::InPlace;
    const std::string oldPath = DescriptorPath(old.Get());
    std::vector<std::string> names, present;
    if (!AttributeNames(oldPath, -1, names) || !AttributeNames(std::string(), fd, present))
        return Outcome::InPlace;
    if (names.empty() && present.empty())
        return Outcome::Done;
    std::vector<char> value(XATTR_SIZE_MAX);
    for (const std::string &name : names) {
        const ssize_t size = ::getxattr(oldPath.c_str(), name.c_str(), value.data(), value.size());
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

// A hidden name for a temporary file of the file called name, beside it:
// ".name.<pid>-<16 hex digits>".
std::string TemporaryName(const std::string &name) {
    return "." + name + "." + std::to_string(::getpid()) + "-" + Hex16(RandomPart());
}

// The temporary file and the rename, both in the place's folder. With old (the file being
// replaced), the new file takes its owner, group, mode and extended attributes first; when it
// cannot (another user's file, an attribute only the old file can keep, a folder the user may
// not write), the write goes in place instead.
Outcome WriteThroughRename(const Place &place, const std::string &bytes, const struct stat *old,
                           WriteFailure *failure) {
    const int at = place.folder.Get();
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temp = TemporaryName(place.name);
        fd = ::openat(at, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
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
        ::unlinkat(at, temp.c_str(), 0);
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
        if (const Outcome copied = CopyAttributes(place, fd); copied != Outcome::Done)
            return give_up(errno, copied);
    }
    if (!WriteAllAt(fd, bytes.data(), bytes.size(), 0) || ::fsync(fd) != 0)
        return give_up(errno, Outcome::Failed);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlinkat(at, temp.c_str(), 0);
        FailErrno(failure, err);
        return Outcome::Failed;
    }
    if (::renameat(at, temp.c_str(), at, place.name.c_str()) != 0) {
        const int err = errno;
        ::unlinkat(at, temp.c_str(), 0);
        FailErrno(failure, err);
        return Outcome::Failed;
    }
    if (!SyncFolder(at, ".")) {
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

// Names, on a copy aside in the program folder, the file it is a copy of: the program folder
// holds the copies of files of that name from every folder.
constexpr const char *kCopyOfAttribute = "user.tabrino.copy-of";

// A full copy aside of a file written in place: a file name in a folder (the place's, or
// AT_FDCWD with a full path), and the path it is told by.
struct CopyAsideFile {
    int at = AT_FDCWD;
    std::string name;
    std::string shown;
    bool Made() const { return !name.empty(); }
};

// A full copy of the open file's first size bytes: beside the file, or in the program folder
// when the file's own folder takes no new file. Not made (errno set) when neither can be.
CopyAsideFile CopyAside(int fd, off_t size, const Place &place) {
    const std::string copyName =
        place.name + "." + std::to_string(::getpid()) + "-" + Hex16(RandomPart()) + ".orig";
    int err = 0;
    for (const bool beside : {true, false}) {
        // The program folder is made only when a copy goes there.
        const std::string inProgramFolder = beside ? std::string() : ProgramFolder() + "/" + copyName;
        const CopyAsideFile copy =
            beside ? CopyAsideFile{place.folder.Get(), copyName, place.folderPath + copyName}
                   : CopyAsideFile{AT_FDCWD, inProgramFolder, inProgramFolder};
        const int out =
            ::openat(copy.at, copy.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (out < 0) {
            err = errno;
            if (err == EACCES || err == EPERM || err == EROFS)
                continue;
            break;
        }
        if (!beside) {
            // A file system without user attributes keeps the copy all the same; an open then
            // takes it for a copy of any file of the name.
            const std::string of = ResolvedFolder(FolderToOpen(place.folderPath)) + place.name;
            (void)::fsetxattr(out, kCopyOfAttribute, of.data(), of.size(), 0);
        }
        bool copied = CopyBytes(fd, out, size) && ::fsync(out) == 0;
        err = errno;
        if (::close(out) != 0 && copied) {
            copied = false;
            err = errno;
        }
        const PathParts parts = Split(copy.name);
        if (copied && !SyncFolder(copy.at, FolderToOpen(parts.folder))) {
            copied = false;
            err = errno;
        }
        if (copied)
            return copy;
        ::unlinkat(copy.at, copy.name.c_str(), 0);
        break;
    }
    errno = err;
    return CopyAsideFile();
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

// Opens the file at the place for writing in place: the very file that was looked at (old),
// never a link or another file put under its name since. A read-only file of the user's own
// is made writable for the user while it is opened, through a handle of that file.
FileHandle OpenToWriteInPlace(const Place &place, const struct stat &old, bool readOnly) {
    const int at = place.folder.Get();
    const int flags = O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    FileHandle file;
    if (readOnly) {
        const FileHandle named(OpenPlace(at, place.name.c_str(), O_NOFOLLOW));
        struct stat st {};
        if (!named.IsOpen() || ::fstat(named.Get(), &st) != 0)
            return file;
        if (!S_ISREG(st.st_mode) || !SameFile(st, old)) {
            errno = EAGAIN;
            return file;
        }
        const std::string reach = DescriptorPath(named.Get());
        if (::chmod(reach.c_str(), (old.st_mode & 07777) | S_IWUSR) != 0)
            return file;
        file = FileHandle(::open(reach.c_str(), flags));
        const int err = errno;
        ::chmod(reach.c_str(), old.st_mode & 07777);
        errno = err;
    } else {
        file = FileHandle(::openat(at, place.name.c_str(), flags | O_NOFOLLOW));
    }
    struct stat opened {};
    if (file.IsOpen() &&
        (::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) || !SameFile(opened, old))) {
        errno = EAGAIN;
        return FileHandle();
    }
    return file;
}

bool WriteInPlace(const Place &place, const std::string &bytes, const struct stat &old, bool readOnly,
                  WriteFailure *failure) {
    const FileHandle file = OpenToWriteInPlace(place, old, readOnly);
    if (!file.IsOpen())
        return errno == EAGAIN ? Fail(failure, FileReason(FileProblem::ReplacedWhileSaved))
                               : FailErrno(failure, errno);
    const int fd = file.Get();
    if (!LockForWriting(fd))
        return FailErrno(failure, errno);
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return FailErrno(failure, errno);

    const CopyAsideFile copy = CopyAside(fd, now.st_size, place);
    if (!copy.Made())
        return FailErrno(failure, errno);
    // The room for the new bytes is taken before the first old byte is touched: a full disk
    // then fails here with the file as it was. Not every file system can do this. (The file
    // size limit was looked at before anything was written.)
    if (static_cast<off_t>(bytes.size()) > now.st_size &&
        ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        const int err = errno;
        ::unlinkat(copy.at, copy.name.c_str(), 0);
        return FailErrno(failure, err);
    }
    // Cut to the new length only once the new bytes are all in.
    if (WriteAllAt(fd, bytes.data(), bytes.size(), 0) &&
        ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0) {
        ::unlinkat(copy.at, copy.name.c_str(), 0);
        return true;
    }

    const int err = errno;
    const int back = ::openat(copy.at, copy.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const bool restored = back >= 0 && CopyBytes(back, fd, now.st_size) &&
                          ::ftruncate(fd, now.st_size) == 0 && ::fsync(fd) == 0;
    if (back >= 0)
        ::close(back);
    if (restored)
        ::unlinkat(copy.at, copy.name.c_str(), 0);
    else if (failure)
        failure->keptCopy = copy.shown;
    return FailErrno(failure, err);
}

// Removes the temporary files of the file at the place that a save which never finished left
// behind: only names of that pattern whose process no longer runs, and only regular files of
// the user.
void RemoveStaleTemporaries(const Place &place) {
    DIR *dir = OpenListing(place.folder.Get());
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

SaveTarget Examine(const Place &place) {
    const int at = place.folder.Get();
    struct stat st {};
    if (::fstatat(at, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? SaveTarget::Missing : SaveTarget::Writable; // the write says what is wrong
    if (!S_ISREG(st.st_mode))
        return SaveTarget::NotRegular;
    const uid_t me = ::geteuid();
    if (::faccessat(at, place.name.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        return st.st_uid == me ? SaveTarget::ReadOnly : SaveTarget::OthersReadOnly;
    // The mode decides, not the right to write: a user who may write every file (root) is asked
    // before a file marked read-only is replaced, as its owner is. Another user may write only
    // where some write bit (or an ACL, which shows in the group bits) lets them.
    const mode_t writeBits = st.st_uid == me ? S_IWUSR : (S_IWUSR | S_IWGRP | S_IWOTH);
    return (st.st_mode & writeBits) != 0 ? SaveTarget::Writable : SaveTarget::ReadOnly;
}

} // namespace

std::string TemporaryNameFor(const std::string &target) {
    const PathParts parts = Split(target);
    return parts.folder + TemporaryName(parts.name);
}

InterruptedSaveCopies CopiesLeftByInterruptedSaves(const std::string &path, size_t named) {
    InterruptedSaveCopies copies;
    Place place;
    if (!Walk(path, place))
        return copies;
    const std::string labelFolder = ResolvedFolder(FolderToOpen(place.folderPath));
    const std::string resolved = labelFolder + place.name;
    struct stat label {};
    const bool labelThere = ::fstatat(place.folder.Get(), place.name.c_str(), &label, 0) == 0;
    // Whether a copy in the program folder is of this label: it names it by the same path, or
    // by another that reaches the same file (one the save could not resolve).
    auto isOfThisLabel = [&](const std::string &of) {
        struct stat st {};
        return of == resolved || (labelThere && ::stat(of.c_str(), &st) == 0 && SameFile(st, label));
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
    // folder: with its trailing slash, as the copies are named by.
    auto look = [&](DIR *dir, const std::string &folder, bool inProgramFolder) {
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
            // Only a copy the user's own save made is the user's backup: anyone who may write
            // the folder can put a file of that name there, and those are not counted either.
            struct stat st {};
            if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode) || st.st_uid != me)
                continue;
            if (++copyNames > kMostCopyNamesLookedAt)
                break;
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
    look(OpenListing(place.folder.Get()), labelFolder, false);
    // The label in the program folder: one look.
    const std::string programFolder = ResolvedFolder(ProgramFolder(false));
    struct stat heldFolder {};
    struct stat inProgram {};
    const bool same = ::fstat(place.folder.Get(), &heldFolder) == 0 &&
                      ::stat(programFolder.c_str(), &inProgram) == 0 && SameFile(heldFolder, inProgram);
    if (!same)
        look(::opendir(programFolder.c_str()), programFolder, true);
    return copies;
}

std::string LinkNotFollowed(const std::string &path) {
    Place place;
    std::string notFollowed;
    Walk(path, place, &notFollowed);
    return notFollowed;
}

SaveTarget ExamineSaveTarget(const std::string &path) {
    Place place;
    if (!Walk(path, place))
        return errno == ENOENT ? SaveTarget::Missing : SaveTarget::NotRegular;
    return Examine(place);
}

FileHandle OpenSavedFile(const std::string &path, std::string *error) {
    auto fail = [&](const std::string &why, int err) {
        if (error)
            *error = path + ": " + why;
        errno = err;
        return FileHandle();
    };
    Place place;
    std::string notFollowed;
    if (!Walk(path, place, &notFollowed)) {
        const int err = errno;
        if (!notFollowed.empty())
            return fail(FileReason(FileProblem::LinkNotFollowed) + ": " + notFollowed, err);
        return fail(FileReason(err), err);
    }
    // Looked at before it is opened: opening a device can have effects of its own. A name of
    // the process file system is the kernel's to follow.
    const int at = place.folder.Get();
    const int follow = InProcessFileSystem(at) ? 0 : AT_SYMLINK_NOFOLLOW;
    struct stat named {};
    if (::fstatat(at, place.name.c_str(), &named, follow) != 0)
        return fail(FileReason(errno), errno);
    if (!S_ISREG(named.st_mode))
        return fail(FileReason(FileProblem::NotRegular), EINVAL);
    FileHandle file(::openat(at, place.name.c_str(),
                             O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow ? O_NOFOLLOW : 0)));
    if (!file.IsOpen())
        return fail(FileReason(errno), errno);
    struct stat opened {};
    if (::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return fail(FileReason(FileProblem::NotRegular), EINVAL);
    return file;
}

bool WriteFileSafely(const std::string &path, const std::string &bytes, const WriteOptions &options,
                     WriteFailure *failure) {
    const SizeLimitSignalHeld held;
    // Past the file size limit nothing is written at all: not a partial temporary file, and
    // not one byte of a file written in place.
    if (bytes.size() > FileSizeLimit())
        return FailErrno(failure, EFBIG);
    Place place;
    std::string notFollowed;
    if (!Walk(path, place, &notFollowed)) {
        if (notFollowed.empty())
            return FailErrno(failure, errno);
        if (failure)
            failure->linkNotFollowed = notFollowed;
        return Fail(failure, FileReason(FileProblem::LinkNotFollowed) + ": " + notFollowed);
    }
    RemoveStaleTemporaries(place);

    struct stat st {};
    if (::fstatat(place.folder.Get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return FailErrno(failure, errno);
        return WriteThroughRename(place, bytes, nullptr, failure) == Outcome::Done;
    }
    if (!S_ISREG(st.st_mode))
        return Fail(failure, FileReason(FileProblem::NotRegular));

    const SaveTarget kind = Examine(place);
    const bool readOnly = kind == SaveTarget::ReadOnly || kind == SaveTarget::OthersReadOnly;
    if (readOnly && (kind == SaveTarget::OthersReadOnly || !options.replaceReadOnly))
        return FailErrno(failure, EACCES);

    // Renaming over a file with other names would leave them on the old bytes.
    if (st.st_nlink == 1) {
        const Outcome outcome = WriteThroughRename(place, bytes, &st, failure);
        if (outcome != Outcome::InPlace)
            return outcome == Outcome::Done;
    }
    return WriteInPlace(place, bytes, st, readOnly, failure);
}

} // namespace platform
