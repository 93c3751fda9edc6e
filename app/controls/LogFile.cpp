/*
 * Opens, writes and closes one log stream. A relative path of four characters or more is resolved
 * against the folder of the running executable, which is read from /proc/self/exe.
 */
#include "app/controls/LogFile.h"

#include <filesystem>

#include <unistd.h>

#include "platform/RegularFile.h"

namespace {

std::string ProgramDirectory() {
    char buf[4096];
    // One byte is held back and the string is built from the returned length n. A failed or empty
    // read gives an empty folder, which leaves the path relative to the working directory.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

// The log as a stream, opened only when it is a regular file and without waiting on it.
FILE *OpenLog(const std::string &path, BOOL append) {
    platform::FileHandle file =
        platform::OpenRegularFile(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0666);
    if (!file.IsOpen())
        return nullptr;
    // Release is called only when fdopen succeeds; after a failure the descriptor stays with file.
    FILE *stream = ::fdopen(file.Get(), append ? "a" : "w");
    if (stream)
        file.Release();
    return stream;
}

} // namespace

CLogFile::~CLogFile() {
    if (m_file)
        Close();
}

void CLogFile::Open(const CString &path, BOOL append, DWORD tag) {
    m_tag = tag;
    m_path = path;
    std::string full = path.ToUtf8();
    if (path.GetLength() >= 4 && path.GetAt(0) != L'/')
        full = ProgramDirectory() + full;
    m_file = OpenLog(full, append);
    if (!m_file) {
        // A failed first open is retried once after creating the folders. If the retry also fails,
        // m_file stays null and Write does nothing.
        CreateFolders(CString(full));
        m_file = OpenLog(full, append);
    }
}

void CLogFile::Reopen(const CString &path, BOOL append, DWORD tag) {
    if (path == m_path)
        return;
    if (m_file)
        Close();
    Open(path, append, tag);
}

void CLogFile::Write(const CString &text) {
    if (!m_file)
        return;
    // The lock covers both the write and the flush, so texts from two threads are not interleaved.
    std::lock_guard<std::mutex> guard(m_lock);
    std::fputs(text.ToUtf8().c_str(), m_file);
    std::fflush(m_file);
}

void CLogFile::Close() {
    if (!m_file)
        return;
    std::fclose(m_file);
    m_file = nullptr;
}

void CLogFile::CreateFolders(const CString &path) {
    std::error_code ec;
    // Errors land in ec and are dropped; the retried open then simply fails.
    std::filesystem::create_directories(std::filesystem::path(path.ToUtf8()).parent_path(), ec);
}
