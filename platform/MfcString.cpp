#include "platform/MfcString.h"

#include <clocale>
#include <cwchar>
#include <locale.h>
#include <cwctype>
#include <vector>

#include "platform/TextCodec.h"

CString::CString(const char *utf8) : m_s(platform::Utf8ToWide(utf8 ? utf8 : "")) {}

std::string CString::ToUtf8() const { return platform::WideToUtf8(m_s); }

CString CString::Mid(int first, int count) const
{
    const int len = GetLength();
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first >= len) return CString();
    if (count > len - first) count = len - first;
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    const int len = GetLength();
    if (count < 0) count = 0;
    if (count >= len) return *this;
    return CString(m_s.substr(static_cast<size_t>(len - count)));
}

int CString::Find(wchar_t c, int start) const
{
    if (start < 0 || start >= GetLength()) return -1;
    const auto p = m_s.find(c, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const wchar_t *sub, int start) const
{
    if (!sub || start < 0 || start > GetLength()) return -1;
    const auto p = m_s.find(sub, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(wchar_t c) const
{
    const auto p = m_s.rfind(c);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const wchar_t *set) const
{
    if (!set) return -1;
    const auto p = m_s.find_first_of(set);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::CompareNoCase(const wchar_t *s) const
{
    std::wstring a = m_s, b = s ? s : L"";
    for (auto &c : a) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    for (auto &c : b) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

CString &CString::MakeUpper()
{
    for (auto &c : m_s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return *this;
}

CString &CString::MakeLower()
{
    for (auto &c : m_s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return *this;
}

namespace {
bool IsSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }
} // namespace

CString &CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i])) ++i;
    m_s.erase(0, i);
    return *this;
}
CString &CString::TrimRight()
{
    size_t n = m_s.size();
    while (n > 0 && IsSpace(m_s[n - 1])) --n;
    m_s.resize(n);
    return *this;
}
CString &CString::TrimLeft(const wchar_t *set)
{
    if (!set) return *this;
    const auto p = m_s.find_first_not_of(set);
    m_s.erase(0, p == std::wstring::npos ? m_s.size() : p);
    return *this;
}
CString &CString::TrimRight(const wchar_t *set)
{
    if (!set) return *this;
    const auto p = m_s.find_last_not_of(set);
    m_s.resize(p == std::wstring::npos ? 0 : p + 1);
    return *this;
}
CString &CString::TrimLeft(wchar_t c) { const wchar_t s[2] = {c, 0}; return TrimLeft(s); }
CString &CString::TrimRight(wchar_t c) { const wchar_t s[2] = {c, 0}; return TrimRight(s); }
CString &CString::Trim() { return TrimRight().TrimLeft(); }
CString &CString::Trim(wchar_t c) { return TrimRight(c).TrimLeft(c); }
CString &CString::Trim(const wchar_t *set) { return TrimRight(set).TrimLeft(set); }

int CString::Replace(wchar_t from, wchar_t to)
{
    int n = 0;
    for (auto &c : m_s)
        if (c == from) { c = to; ++n; }
    return n;
}

int CString::Replace(const wchar_t *from, const wchar_t *to)
{
    if (!from || !*from) return 0;
    const std::wstring f(from), t(to ? to : L"");
    int n = 0;
    size_t pos = 0;
    while ((pos = m_s.find(f, pos)) != std::wstring::npos) {
        m_s.replace(pos, f.size(), t);
        pos += t.size();
        ++n;
    }
    return n;
}

int CString::Remove(wchar_t c)
{
    const auto before = m_s.size();
    std::erase(m_s, c);
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, wchar_t c)
{
    const wchar_t s[2] = {c, 0};
    return Insert(index, s);
}

int CString::Insert(int index, const wchar_t *s)
{
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    if (s) m_s.insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString CString::SpanIncluding(const wchar_t *set) const
{
    if (!set) return CString();
    const auto p = m_s.find_first_not_of(set);
    return CString(m_s.substr(0, p == std::wstring::npos ? m_s.size() : p));
}

CString CString::SpanExcluding(const wchar_t *set) const
{
    if (!set) return *this;
    const auto p = m_s.find_first_of(set);
    return CString(m_s.substr(0, p == std::wstring::npos ? m_s.size() : p));
}

CString CString::Tokenize(const wchar_t *delims, int &start) const
{
    if (start < 0 || start >= GetLength() || !delims) {
        start = -1;
        return CString();
    }
    const std::wstring d(delims);
    size_t b = m_s.find_first_not_of(d, static_cast<size_t>(start));
    if (b == std::wstring::npos) {
        start = -1;
        return CString();
    }
    size_t e = m_s.find_first_of(d, b);
    if (e == std::wstring::npos) e = m_s.size();
    start = static_cast<int>(e < m_s.size() ? e + 1 : e);
    return CString(m_s.substr(b, e - b));
}

namespace {
// glibc's wide printf reads %s as narrow text; MSVC's reads it as wide. Rewrite the
// conversions so callers keep the Windows meaning.
std::wstring ToGlibcFormat(const wchar_t *fmt)
{
    std::wstring out;
    for (const wchar_t *p = fmt; *p;) {
        if (*p != L'%') { out += *p++; continue; }
        out += *p++;
        if (*p == L'%') { out += *p++; continue; }
        while (*p && std::wcschr(L"-+ #0123456789.*", *p)) out += *p++;
        std::wstring size;
        while (*p && std::wcschr(L"hlLwqjztI", *p)) {
            if (*p == L'I' && p[1] == L'6' && p[2] == L'4') { size += L"ll"; p += 3; continue; }
            if (*p == L'I') { size += L"z"; ++p; continue; }
            size += *p++;
        }
        if (!*p) break;
        const bool narrow = size == L"h";
        const bool wide = size == L"l" || size == L"w";
        switch (*p) {
        case L's': out += narrow ? L"s" : L"ls"; break;
        case L'S': out += wide ? L"ls" : L"s"; break;
        case L'c': out += narrow ? L"c" : L"lc"; break;
        case L'C': out += wide ? L"lc" : L"c"; break;
        default: out += size; out += *p; break;
        }
        ++p;
    }
    return out;
}

// Numbers are always written as the "C" locale writes them, whatever GTK set;
// narrow arguments are UTF-8.
locale_t FormatLocale()
{
    static locale_t loc = [] {
        locale_t l = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }();
    return loc;
}
} // namespace

void CString::FormatV(const wchar_t *fmt, va_list args)
{
    if (!fmt) { m_s.clear(); return; }
    const std::wstring f = ToGlibcFormat(fmt);
    std::vector<wchar_t> buf(256);
    const locale_t previous = uselocale(FormatLocale());
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        const int n = std::vswprintf(buf.data(), buf.size(), f.c_str(), copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buf.size()) {
            m_s.assign(buf.data(), static_cast<size_t>(n));
            break;
        }
        if (buf.size() > (1u << 24)) { m_s.clear(); break; }
        buf.resize(buf.size() * 4);
    }
    uselocale(previous);
}

void CString::Format(const wchar_t *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    FormatV(fmt, ap);
    va_end(ap);
}

void CString::AppendFormat(const wchar_t *fmt, ...)
{
    CString tail;
    va_list ap;
    va_start(ap, fmt);
    tail.FormatV(fmt, ap);
    va_end(ap);
    m_s += tail.m_s;
}

CString FormatString(const wchar_t *fmt, ...)
{
    CString s;
    va_list ap;
    va_start(ap, fmt);
    s.FormatV(fmt, ap);
    va_end(ap);
    return s;
}
