// The one way the program and its libraries open the files they read (settings, profile,
// logs, labels, pictures, workbooks, databases): never waiting on the file and only when it
// is a regular file. A FIFO, a device, a socket or a folder under a file's name is refused at
// once instead of holding the caller until someone writes to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>

namespace platform {

// An open file descriptor, closed when the holder goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(FileHandle &&other) noexcept : m_fd(other.Release()) {}
    FileHandle &operator=(FileHandle &&other) noexcept;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle();

    bool IsOpen() const { return m_fd >= 0; }
    int Get() const { return m_fd; }
    int Release();

private:
    int m_fd = -1;
};

// Opens a regular file with the given flags plus O_NONBLOCK, O_CLOEXEC and O_NOCTTY (mode
// for O_CREAT). Anything else is refused before it is opened, and again after, in case it
// changed in between: the result is then closed with errno EINVAL. *error (when given) gets
// "path: why".
FileHandle OpenRegularFile(const std::string &path, int flags = O_RDONLY, mode_t mode = 0666,
                           std::string *error = nullptr);

// Reads the whole of an open regular file, at most `limit` bytes: the size is checked
// before any memory is taken, and a file that grows past the limit while it is read fails
// too. A failed allocation is a failed read. The path only names the file in *error.
bool ReadOpenFile(int fd, const std::string &path, std::string &bytes, size_t limit,
                  std::string *error = nullptr);
bool ReadOpenFile(int fd, const std::string &path, std::vector<uint8_t> &bytes, size_t limit,
                  std::string *error = nullptr);

// Reads an open regular file as it stood when the read began, for pictures: its size is
// counted first (refused past `limit`), memory for that size is taken once, and not a byte
// past it is read, so a writer appending to the file meanwhile costs nothing past what was
// counted. A file cut short meanwhile fails (*error says it changed while it was read).
bool ReadCountedFile(int fd, const std::string &path, std::vector<uint8_t> &bytes, size_t limit,
                     std::string *error = nullptr);
// OpenRegularFile and ReadCountedFile in one.
bool ReadCountedRegularFile(const std::string &path, std::vector<uint8_t> &bytes, size_t limit,
                            std::string *error = nullptr);

// The size of an open regular file, when it is at most `limit` bytes: for a caller that
// reads the file a piece at a time, the check ReadOpenFile makes before it takes memory.
// False otherwise, *error saying why as ReadOpenFile would.
bool SizeWithin(int fd, const std::string &path, size_t limit, uint64_t &size, std::string *error = nullptr);

// OpenRegularFile and ReadOpenFile in one.
bool ReadRegularFile(const std::string &path, std::string &bytes, size_t limit, std::string *error = nullptr);
bool ReadRegularFile(const std::string &path, std::vector<uint8_t> &bytes, size_t limit,
                     std::string *error = nullptr);

// A name that opens the very file behind an open descriptor, for libraries that take a
// path and open it themselves (the workbook and database readers).
std::string DescriptorPath(int fd);

// How reading a file that may not be there went: a missing file is no error (its reader takes
// defaults and the first write creates it); one that is there but could not be read is never
// written over. It is opened as a save would write it (OpenSavedFile, platform/FileWriting.h):
// a file reached through a link that a save would not follow (another user's in a shared
// folder) is not read either, and counts as one that could not be read.
enum class FileRead { Read, Missing, Unreadable };
FileRead ReadFileIfPresent(const std::string &path, std::string &bytes, size_t limit,
                           std::string *error = nullptr);

// Replaces the file with the bytes as WriteFileSafely does (platform/FileWriting.h): the old
// file stays whole until the new one is complete, and keeps its owner, mode and links. A
// read-only file of the user's own is replaced and stays read-only. False when anything fails
// (*error says why); the old file then stays as it was.
bool ReplaceFile(const std::string &path, const std::string &bytes, std::string *error = nullptr);

} // namespace platform
