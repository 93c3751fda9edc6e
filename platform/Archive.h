// CArchive: the storing archive the document writes its file through. Text goes in piece by
// piece, exactly as given, and is kept as the file's bytes (UTF-16LE); the document writes
// the whole to disk when it is complete.
#pragma once

#include <string>

#include "platform/MfcString.h"
#include "platform/TextCodec.h"

class CArchive {
public:
    // Room for a file of about this many bytes, taken at once rather than grown into. Room
    // kept from before that is far more than that is given back first.
    void Reserve(size_t bytes) {
        if (m_bytes.capacity() / 2 > bytes)
            Release();
        m_bytes.reserve(bytes);
    }
    // Empty again, keeping the room taken so far.
    void Clear() { m_bytes.clear(); }
    // Empty again, the room given back.
    void Release() { std::string().swap(m_bytes); }
    // The room taken, in bytes.
    size_t Capacity() const { return m_bytes.capacity(); }
    void WriteString(const CString &text) { platform::AppendUtf16Le(m_bytes, text.str()); }
    // The bytes written so far.
    size_t GetLength() const { return m_bytes.size(); }
    const std::string &GetBytes() const { return m_bytes; }

private:
    std::string m_bytes;
};
