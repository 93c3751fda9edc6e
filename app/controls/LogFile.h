// CLogFile: a text log behind a lock. The view holds one for its whole life; nothing opens
// it, so it stays idle.
#pragma once

#include <cstdio>
#include <mutex>

#include "platform/MfcString.h"
#include "platform/Types.h"

class CLogFile {
public:
    CLogFile() = default;
    ~CLogFile();
    CLogFile(const CLogFile &) = delete;
    CLogFile &operator=(const CLogFile &) = delete;

    // A relative path of four characters or more lies beside the program file; shorter
    // relative paths and absolute ones are used as given. A missing folder is created.
    void Open(const CString &path, BOOL append, DWORD tag);
    // Nothing when the path text is the one stored (even after a failed open).
    void Reopen(const CString &path, BOOL append, DWORD tag);
    void Write(const CString &text);
    void Close();
    // Creates every folder of a full file path (the file itself is not made).
    static void CreateFolders(const CString &path);

    bool IsOpen() const { return m_file != nullptr; }
    const CString &GetPath() const { return m_path; }

private:
    std::FILE *m_file = nullptr;
    DWORD m_tag = 0;
    std::mutex m_lock;
    CString m_path;
};
