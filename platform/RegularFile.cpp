/*
 * Opens files only when they are regular and reads them whole under a byte limit. OpenRegularFile
 * checks the file type by name before opening and again on the descriptor after. CheckSize then
 * refuses anything over the limit before memory is taken. ReadAll streams the file in 64 KiB reads
 * and lets it grow up to the limit; ReadCounted allocates the counted size once and preads exactly
 * that much. Each failure goes through Fail, which writes "path: why", and FileHandle closes the
 * descriptor on every return path.
 */
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileReasons.h"
#include "platform/FileWriting.h"

namespace platform {

// The self-check matters: without it, this handle would close the descriptor it is about to take
// from itself.
FileHandle &FileHandle::operator=(FileHandle &&other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.Release();
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Leaves -1 behind, so the destructor will not close a descriptor that now belongs to the caller.
int FileHandle::Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

namespace {

// Always returns false, so a caller can return its result directly; with a null error no message
// is built.
bool Fail(std::string *error, const std::string &path, const std::string &why) {
    if (error)
        *error = path + ": " + why;
    return false;
}

// A negative st_size or one above the limit is refused. For example, with a limit of 1048576, a
// size of 1048577 fails with TooLargeReason.
bool CheckSize(int fd, const std::string &path, size_t limit, uint64_t &size, std::string *error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Fail(error, path, FileReason(errno));
    if (!S_ISREG(st.st_mode))
        return Fail(error, path, FileReason(FileProblem::NotRegular));
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > limit)
        return Fail(error, path, TooLargeReason(limit));
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

// Reserves the counted size, but checks against the limit again on each piece, so a file that grew
// after fstat is still read up to the limit.
template <typename Bytes>
bool ReadAll(int fd, const std::string &path, Bytes &bytes, size_t limit, std::string *error) {
    bytes.clear();
    uint64_t size = 0;
    if (!CheckSize(fd, path, limit, size, error))
        return false;
    try {
        bytes.reserve(static_cast<size_t>(size));
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                // errno is kept before clear() and Fail run, since either may call into code that
                // changes it.
                const int e = errno;
                bytes.clear();
                return Fail(error, path, FileReason(e));
            }
            if (n == 0)
                break;
            // For example, with a limit of 100, 90 bytes already held and 20 more read, 110
            // exceeds 100 and the read fails.
            if (bytes.size() + static_cast<size_t>(n) > limit) {
                bytes.clear();
                return Fail(error, path, TooLargeReason(limit));
            }
            bytes.insert(bytes.end(), buf, buf + n);
        }
    } catch (const std::bad_alloc &) {
        // Assigning an empty container gives up the reserved capacity, which clear() would keep.
        bytes = Bytes();
        return Fail(error, path, FileReason(FileProblem::OutOfMemory));
    }
    return true;
}

// A megabyte a call. A call that finds the end before the counted size finds a file cut short
// since it was counted.
constexpr size_t kCountedPiece = size_t(1) << 20;

// The file offset is never moved, and reading stops at the counted size, so bytes appended
// meanwhile are ignored. A size of 0 returns true with nothing read.
bool ReadCounted(int fd, const std::string &path, std::vector<uint8_t> &bytes, size_t limit,
                 std::string *error) {
    bytes.clear();
    uint64_t size = 0;
    if (!CheckSize(fd, path, limit, size, error))
        return false;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
        bytes = {};
        return Fail(error, path, FileReason(FileProblem::OutOfMemory));
    }
    auto fail = [&](const std::string &why) {
        bytes = {};
        return Fail(error, path, why);
    };
    size_t got = 0;
    while (got < bytes.size()) {
        // For example, a 2.5 MiB file is read as 1 MiB, 1 MiB and 0.5 MiB at offsets 0, 1 MiB and
        // 2 MiB when each read is full; a short read just continues from the new offset.
        const ssize_t n = ::pread(fd, bytes.data() + got, std::min(kCountedPiece, bytes.size() - got),
                                  static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(FileReason(errno));
        if (n == 0)
            return fail(FileReason(FileProblem::ShrankWhileRead));
        got += static_cast<size_t>(n);
    }
    return true;
}

template <typename Bytes>
bool ReadWhole(const std::string &path, Bytes &bytes, size_t limit, std::string *error) {
    bytes.clear();
    const FileHandle file = OpenRegularFile(path, O_RDONLY, 0, error);
    return file.IsOpen() && ReadAll(file.Get(), path, bytes, limit, error);
}

} // namespace

FileHandle OpenRegularFile(const std::string &path, int flags, mode_t mode, std::string *error) {
    // Looked at before opening: opening a device can have effects of its own, and opening a
    // FIFO for writing waits for a reader.
    struct stat named {};
    // When stat fails, for example on a missing file, open below reports the real errno instead.
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        Fail(error, path, FileReason(FileProblem::NotRegular));
        // Set after Fail, so a caller testing errno sees the refusal and not a leftover value.
        errno = EINVAL;
        return FileHandle();
    }
    // O_NONBLOCK keeps the open from waiting on a FIFO or device that replaced the file after the
    // stat.
    FileHandle file(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    if (!file.IsOpen()) {
        // errno is restored after Fail, for callers such as ReadFileIfPresent that test it for
        // ENOENT.
        const int e = errno;
        Fail(error, path, FileReason(e));
        errno = e;
        return file;
    }
    struct stat opened {};
    // Returning an empty handle lets the destructor of file close the descriptor that was refused.
    if (::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        Fail(error, path, FileReason(FileProblem::NotRegular));
        errno = EINVAL;
        return FileHandle();
    }
    return file;
}

bool SizeWithin(int fd, const std::string &path, size_t limit, uint64_t &size, std::string *error) {
    return CheckSize(fd, path, limit, size, error);
}

bool ReadOpenFile(int fd, const std::string &path, std::string &bytes, size_t limit, std::string *error) {
    return ReadAll(fd, path, bytes, limit, error);
}

bool ReadOpenFile(int fd, const std::string &path, std::vector<uint8_t> &bytes, size_t limit,
                  std::string *error) {
    return ReadAll(fd, path, bytes, limit, error);
}

bool ReadCountedFile(int fd, const std::string &path, std::vector<uint8_t> &bytes, size_t limit,
                     std::string *error) {
    return ReadCounted(fd, path, bytes, limit, error);
}

bool ReadCountedRegularFile(const std::string &path, std::vector<uint8_t> &bytes, size_t limit,
                            std::string *error) {
    bytes.clear();
    const FileHandle file = OpenRegularFile(path, O_RDONLY, 0, error);
    return file.IsOpen() && ReadCounted(file.Get(), path, bytes, limit, error);
}

bool ReadRegularFile(const std::string &path, std::string &bytes, size_t limit, std::string *error) {
    return ReadWhole(path, bytes, limit, error);
}

bool ReadRegularFile(const std::string &path, std::vector<uint8_t> &bytes, size_t limit, std::string *error) {
    return ReadWhole(path, bytes, limit, error);
}

std::string DescriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

FileRead ReadFileIfPresent(const std::string &path, std::string &bytes, size_t limit, std::string *error) {
    bytes.clear();
    // What is read here is written back: it is read where the save writes it.
    const FileHandle file = OpenSavedFile(path, error);
    if (!file.IsOpen())
        return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    return ReadAll(file.Get(), path, bytes, limit, error) ? FileRead::Read : FileRead::Unreadable;
}

bool ReplaceFile(const std::string &path, const std::string &bytes, std::string *error) {
    WriteOptions options;
    options.replaceReadOnly = true;
    WriteFailure failure;
    // replaceReadOnly lets a read-only file be replaced; failure.why supplies the reason.
    if (WriteFileSafely(path, bytes, options, &failure))
        return true;
    if (error)
        *error = path + ": " + failure.why;
    return false;
}

} // namespace platform
