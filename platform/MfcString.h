// CString: the wide MFC string the label code is written against, over std::wstring.
// Positions and lengths are in UTF-32 code units (one wchar_t each). Out-of-range
// arguments are clamped as MFC does; nothing here throws.
#pragma once

#include <cstdarg>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/Types.h"

class CString {
public:
    CString() = default;
    CString(const wchar_t *s) : m_s(s ? s : L"") {}
    CString(const wchar_t *s, int n) : m_s(s ? std::wstring(s, n < 0 ? 0 : static_cast<size_t>(n)) : L"") {}
    CString(std::wstring s) : m_s(std::move(s)) {}
    CString(std::wstring_view s) : m_s(s) {}
    CString(wchar_t c, int n = 1) : m_s(n > 0 ? static_cast<size_t>(n) : 0, c) {}
    // Narrow text is taken as UTF-8 (file paths, library messages).
    explicit CString(const char *utf8);
    explicit CString(const std::string &utf8) : CString(utf8.c_str()) {}

    const std::wstring &str() const { return m_s; }
    std::wstring &str() { return m_s; }
    const wchar_t *c_str() const { return m_s.c_str(); }
    operator const wchar_t *() const { return m_s.c_str(); }
    std::string ToUtf8() const;

    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    wchar_t GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[static_cast<size_t>(i)] : L'\0'; }
    void SetAt(int i, wchar_t c) {
        if (i >= 0 && i < GetLength())
            m_s[static_cast<size_t>(i)] = c;
    }
    wchar_t operator[](int i) const { return GetAt(i); }

    CString Mid(int first) const { return Mid(first, GetLength()); }
    CString Mid(int first, int count) const;
    CString Left(int count) const { return Mid(0, count); }
    CString Right(int count) const;

    int Find(wchar_t c, int start = 0) const;
    int Find(const wchar_t *sub, int start = 0) const;
    int ReverseFind(wchar_t c) const;
    int FindOneOf(const wchar_t *set) const;

    int Compare(const wchar_t *s) const { return m_s.compare(s ? s : L""); }
    int CompareNoCase(const wchar_t *s) const;

    CString &MakeUpper();
    CString &MakeLower();
    CString &Trim();
    CString &Trim(wchar_t c);
    CString &Trim(const wchar_t *set);
    CString &TrimLeft();
    CString &TrimLeft(wchar_t c);
    CString &TrimLeft(const wchar_t *set);
    CString &TrimRight();
    CString &TrimRight(wchar_t c);
    CString &TrimRight(const wchar_t *set);
    int Replace(wchar_t from, wchar_t to);
    int Replace(const wchar_t *from, const wchar_t *to);
    int Remove(wchar_t c);
    int Insert(int index, wchar_t c);
    int Insert(int index, const wchar_t *s);
    int Delete(int index, int count = 1);
    CString SpanIncluding(const wchar_t *set) const;
    CString SpanExcluding(const wchar_t *set) const;
    // MFC Tokenize: skips leading delimiters; start becomes -1 after the last token.
    CString Tokenize(const wchar_t *delims, int &start) const;

    // printf with MSVC wide meaning: %s and %c take wide text, %S and %C narrow (UTF-8).
    void Format(const wchar_t *fmt, ...);
    void FormatV(const wchar_t *fmt, va_list args);
    void AppendFormat(const wchar_t *fmt, ...);

    CString &operator=(const wchar_t *s) {
        m_s = s ? s : L"";
        return *this;
    }
    CString &operator=(wchar_t c) {
        m_s.assign(1, c);
        return *this;
    }
    CString &operator+=(const CString &s) {
        m_s += s.m_s;
        return *this;
    }
    CString &operator+=(const wchar_t *s) {
        if (s)
            m_s += s;
        return *this;
    }
    CString &operator+=(wchar_t c) {
        m_s += c;
        return *this;
    }
    void Append(const wchar_t *s, int n) {
        if (s && n > 0)
            m_s.append(s, static_cast<size_t>(n));
    }
    void AppendChar(wchar_t c) { m_s += c; }

    friend CString operator+(const CString &a, const CString &b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString &a, const wchar_t *b) { return CString(a.m_s + (b ? b : L"")); }
    friend CString operator+(const wchar_t *a, const CString &b) { return CString((a ? a : L"") + b.m_s); }
    friend CString operator+(const CString &a, wchar_t b) { return CString(a.m_s + b); }
    friend CString operator+(wchar_t a, const CString &b) { return CString(std::wstring(1, a) + b.m_s); }
    friend bool operator==(const CString &a, const CString &b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString &a, const wchar_t *b) { return a.m_s == (b ? b : L""); }
    friend bool operator!=(const CString &a, const CString &b) { return !(a == b); }
    friend bool operator!=(const CString &a, const wchar_t *b) { return !(a == b); }
    friend bool operator<(const CString &a, const CString &b) { return a.m_s < b.m_s; }

private:
    std::wstring m_s;
};

// As UTF-8, for logs and test messages.
std::ostream &operator<<(std::ostream &os, const CString &s);

namespace platform {
// The text without the blanks CString::Trim takes off its ends (space, tab to CR).
std::wstring_view Trimmed(std::wstring_view text);
} // namespace platform

// Format into a fresh string; the same rules as CString::Format.
CString FormatString(const wchar_t *fmt, ...);
