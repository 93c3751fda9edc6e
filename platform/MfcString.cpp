/*
 * Implements CString's searching, editing and formatting over its single std::wstring member.
 * Out-of-range indices are clamped, or answered with -1 or an empty string, rather than thrown.
 * Narrow text enters and leaves as UTF-8 through the TextCodec conversions. Case folding and blank
 * trimming look only at ASCII, so their results do not depend on the process locale. Format,
 * AppendFormat and FormatString all go through FormatV. FormatV switches the thread to a fixed "C"
 * locale and lets FormatMsvc walk the format one conversion at a time, with each number passed to
 * snprintf by AppendNumber. It then restores the previous locale.
 */
#include "platform/MfcString.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <ostream>
#include <vector>

#include "platform/TextCodec.h"

CString::CString(const char *utf8) : m_s(platform::Utf8ToWide(utf8 ? utf8 : "")) {}

std::string CString::ToUtf8() const {
    return platform::WideToUtf8(m_s);
}

std::ostream &operator<<(std::ostream &os, const CString &s) {
    return os << s.ToUtf8();
}

// Negative arguments become zero, and the count is cut at the end of the text. For "abcde", Mid(2,
// 10) gives "cde", Mid(-1, 2) gives "ab", and Mid(7, 1) gives an empty string.
CString CString::Mid(int first, int count) const {
    const int len = GetLength();
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    if (first >= len)
        return CString();
    if (count > len - first)
        count = len - first;
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

// A count at or past the length returns a copy of the whole text. For "abcde", Right(2) takes
// substr(3), which is "de".
CString CString::Right(int count) const {
    const int len = GetLength();
    if (count < 0)
        count = 0;
    if (count >= len)
        return *this;
    return CString(m_s.substr(static_cast<size_t>(len - count)));
}

// A start equal to the length is refused, because there is no character left to match.
int CString::Find(wchar_t c, int start) const {
    if (start < 0 || start >= GetLength())
        return -1;
    const auto p = m_s.find(c, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

// Here a start equal to the length is allowed, so an empty substring is found at the very end of
// the text.
int CString::Find(const wchar_t *sub, int start) const {
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const auto p = m_s.find(sub, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(wchar_t c) const {
    const auto p = m_s.rfind(c);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const wchar_t *set) const {
    if (!set)
        return -1;
    const auto p = m_s.find_first_of(set);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

// Case folds A-Z only, as the Windows runtime's "C" locale does: file types and keywords
// compare the same under every process locale (a Turkish one lowers 'I' to a dotless i).
namespace {
wchar_t AsciiLower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
}
wchar_t AsciiUpper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c;
}
} // namespace

// Both sides are lowered into copies before comparing code units, and the result is folded to -1,
// 0 or 1. For example, "ABC" against "abd" gives -1.
int CString::CompareNoCase(const wchar_t *s) const {
    std::wstring a = m_s, b = s ? s : L"";
    for (auto &c : a)
        c = AsciiLower(c);
    for (auto &c : b)
        c = AsciiLower(c);
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

CString &CString::MakeUpper() {
    for (auto &c : m_s)
        c = AsciiUpper(c);
    return *this;
}

CString &CString::MakeLower() {
    for (auto &c : m_s)
        c = AsciiLower(c);
    return *this;
}

namespace {
// L'\t' to L'\r' covers tab, line feed, vertical tab, form feed and carriage return. Non-ASCII
// blanks such as U+00A0 are kept.
bool IsSpace(wchar_t c) {
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}
} // namespace

// The end is scanned first, so an all-blank text stops the front scan at the same spot and yields
// an empty view. The result points into the caller's text, so it is only valid while that text
// lives.
std::wstring_view platform::Trimmed(std::wstring_view text) {
    size_t from = 0, to = text.size();
    while (to > 0 && IsSpace(text[to - 1]))
        --to;
    while (from < to && IsSpace(text[from]))
        ++from;
    return text.substr(from, to - from);
}

CString &CString::TrimLeft() {
    size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i]))
        ++i;
    m_s.erase(0, i);
    return *this;
}
CString &CString::TrimRight() {
    size_t n = m_s.size();
    while (n > 0 && IsSpace(m_s[n - 1]))
        --n;
    m_s.resize(n);
    return *this;
}
CString &CString::TrimLeft(const wchar_t *set) {
    if (!set)
        return *this;
    // No position past the set means every character belongs to the set, so the whole text is
    // erased.
    const auto p = m_s.find_first_not_of(set);
    m_s.erase(0, p == std::wstring::npos ? m_s.size() : p);
    return *this;
}
CString &CString::TrimRight(const wchar_t *set) {
    if (!set)
        return *this;
    const auto p = m_s.find_last_not_of(set);
    // No position means the text consists only of set characters and becomes empty. Otherwise
    // everything up to and including p is kept.
    m_s.resize(p == std::wstring::npos ? 0 : p + 1);
    return *this;
}
CString &CString::TrimLeft(wchar_t c) {
    // The character is wrapped as a one-element, NUL-terminated set. For L'\0' that set is empty,
    // and nothing is trimmed.
    const wchar_t s[2] = {c, 0};
    return TrimLeft(s);
}
CString &CString::TrimRight(wchar_t c) {
    const wchar_t s[2] = {c, 0};
    return TrimRight(s);
}
CString &CString::Trim() {
    return TrimRight().TrimLeft();
}
CString &CString::Trim(wchar_t c) {
    return TrimRight(c).TrimLeft(c);
}
CString &CString::Trim(const wchar_t *set) {
    return TrimRight(set).TrimLeft(set);
}

int CString::Replace(wchar_t from, wchar_t to) {
    int n = 0;
    for (auto &c : m_s)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Replace(const wchar_t *from, const wchar_t *to) {
    // An empty pattern would match at the same position forever, so it replaces nothing. A null
    // replacement deletes each match.
    if (!from || !*from)
        return 0;
    const std::wstring_view f(from), t(to ? to : L"");
    // One pass into a new string: replacing in place moves the rest of the text at every
    // match, which is quadratic in a long text full of escapes.
    size_t pos = m_s.find(f);
    if (pos == std::wstring::npos)
        return 0;
    int n = 0;
    std::wstring out;
    out.reserve(m_s.size());
    size_t start = 0;
    // The search resumes after each match, so matches never overlap. For "a%%b%%" with "%%" to
    // "%", matches at 1 and 4 give "a%b%" and a count of 2.
    for (; pos != std::wstring::npos; pos = m_s.find(f, start)) {
        out.append(m_s, start, pos - start);
        out += t;
        start = pos + f.size();
        ++n;
    }
    out.append(m_s, start, std::wstring::npos);
    m_s = std::move(out);
    return n;
}

int CString::Remove(wchar_t c) {
    const auto before = m_s.size();
    // The C++20 std::erase removes every copy in place. The size difference is the count removed.
    std::erase(m_s, c);
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, wchar_t c) {
    const wchar_t s[2] = {c, 0};
    return Insert(index, s);
}

// The index is clamped to the range 0 to length, so an insert past the end appends. A null text
// inserts nothing. The return value is always the new length.
int CString::Insert(int index, const wchar_t *s) {
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    if (s)
        m_s.insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0)
        index = 0;
    // std::wstring::erase stops at the end of the text. So "abc".Delete(1, 9) leaves "a" and
    // returns 1, while an index past the end or a count of zero or less changes nothing.
    if (count > 0 && index < GetLength())
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// Takes the leading run made only of characters from the set. For example, "123ab" with the ten
// digits gives "123". A null set gives an empty string.
CString CString::SpanIncluding(const wchar_t *set) const {
    if (!set)
        return CString();
    const auto p = m_s.find_first_not_of(set);
    return CString(m_s.substr(0, p == std::wstring::npos ? m_s.size() : p));
}

// Takes the leading run before the first character from the set. A null set keeps the whole text.
CString CString::SpanExcluding(const wchar_t *set) const {
    if (!set)
        return *this;
    const auto p = m_s.find_first_of(set);
    return CString(m_s.substr(0, p == std::wstring::npos ? m_s.size() : p));
}

// Trace "a,,b" with "," from start 0. The first call returns "a" and sets start to 2. The next
// call skips the comma at 2, returns "b" and sets start to 4, which is the length. The third call
// then sets start to -1 and returns an empty string.
CString CString::Tokenize(const wchar_t *delims, int &start) const {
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
    if (e == std::wstring::npos)
        e = m_s.size();
    // Stepping past the delimiter keeps a following call from starting on it. With no delimiter
    // left, start stays at the length, and the next call reports -1.
    start = static_cast<int>(e < m_s.size() ? e + 1 : e);
    return CString(m_s.substr(b, e - b));
}

namespace {

// Numbers are always written as the "C" locale writes them, whatever GTK set.
locale_t FormatLocale() {
    // The static is built once, safely across threads, and kept for the life of the process. Plain
    // "C" is the fallback where "C.UTF-8" is not available.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }();
    return loc;
}

// Widths and precisions past this are programming errors; they are capped rather than
// allowed to ask for gigabytes.
constexpr int kMaxField = 1 << 20;

// A width of zero or less adds no padding, and text longer than the width is not cut. The "-" flag
// puts the blanks after the text instead of before it.
void AppendPadded(std::wstring &out, std::wstring_view body, int width, bool left) {
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    const size_t pad = body.size() < w ? w - body.size() : 0;
    if (!left)
        out.append(pad, L' ');
    out.append(body);
    if (left)
        out.append(pad, L' ');
}

// A narrow character is one byte of UTF-8: only ASCII stands alone.
wchar_t NarrowChar(int v) {
    const auto b = static_cast<unsigned char>(v);
    return b < 0x80 ? static_cast<wchar_t>(b) : static_cast<wchar_t>(0xFFFD);
}

// snprintf of one numeric conversion in the "C" locale, widened (the output is ASCII).
template <typename T> void AppendNumber(std::wstring &out, const std::string &spec, T value) {
    // snprintf returns the length it needs, not counting the NUL. Output that fits in 128 bytes is
    // used as it is. For longer output, such as "%1000d", a buffer of n + 1 bytes is allocated and
    // the call is made again. A negative result appends nothing.
    char small[128];
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, small + n);
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    out.append(big.begin(), big.begin() + n);
}

// printf with the MSVC meaning of the conversions, done here rather than by glibc's wide
// printf: there %s is narrow text, "l" is 64 bits, and any narrow text that is not valid
// in the locale makes the whole call fail.
//   %s %c        wide text / character (%hs %hc narrow, %ls %lc %ws %wc wide)
//   %S %C        narrow text / character, UTF-8 (%lS %lC %wS %wC wide)
//   %d %u %x ... int; %ld %lu 32 bits as on Windows; %lld %I64d 64 bits; %Id %zd size_t
std::wstring FormatMsvc(const wchar_t *fmt, va_list ap) {
    std::wstring out;
    const wchar_t *p = fmt;
    // Plain characters are copied. Each '%' starts a conversion that is parsed in printf order:
    // flags, width, precision, length and then the conversion letter.
    while (*p) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        // specStart is kept so that a cut-off or unknown conversion can be copied to the output
        // exactly as written.
        const wchar_t *specStart = p++;
        if (*p == L'%') {
            out += *p++;
            continue;
        }
        std::string flags;
        // The flags are collected as narrow characters because they are passed on in the rebuilt
        // narrow spec.
        while (*p && std::wcschr(L"-+ #0", *p))
            flags += static_cast<char>(*p++);
        int width = -1;
        if (*p == L'*') {
            ++p;
            int w = va_arg(ap, int);
            // A negative "*" width means left-justify, as in printf. INT_MIN cannot be negated in
            // an int, so it becomes INT_MAX, which the cap below then lowers.
            if (w < 0) {
                flags += '-';
                w = w == INT_MIN ? INT_MAX : -w;
            }
            width = w;
        } else {
            while (*p >= L'0' && *p <= L'9')
                width = std::min(kMaxField, std::max(width, 0) * 10 + (*p++ - L'0'));
        }
        int precision = -1;
        if (*p == L'.') {
            ++p;
            // A lone "." means precision 0. A negative "*" precision counts as no precision at
            // all, as in printf.
            precision = 0;
            if (*p == L'*') {
                ++p;
                precision = va_arg(ap, int);
                if (precision < 0)
                    precision = -1;
            } else {
                while (*p >= L'0' && *p <= L'9')
                    precision = std::min(kMaxField, precision * 10 + (*p++ - L'0'));
            }
        }
        width = std::min(width, kMaxField);
        precision = std::min(precision, kMaxField);

        enum class Size {
            None,
            Char,
            Short,
            Long,
            LongLong,
            SizeT,
            IntMax,
            PtrDiff,
            LongDouble,
            Wide
        } size = Size::None;
        // Two-letter and three-letter prefixes are tested before their one-letter forms: "hh"
        // before "h", "ll" before "l", and "I64" or "I32" before a bare "I".
        if (p[0] == L'h' && p[1] == L'h') {
            size = Size::Char;
            p += 2;
        } else if (*p == L'h') {
            size = Size::Short;
            ++p;
        } else if (p[0] == L'l' && p[1] == L'l') {
            size = Size::LongLong;
            p += 2;
        } else if (*p == L'l') {
            size = Size::Long;
            ++p;
        } else if (*p == L'w') {
            size = Size::Wide;
            ++p;
        } else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
            size = Size::LongLong;
            p += 3;
        } else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
            size = Size::Long;
            p += 3;
        } else if (*p == L'I' || *p == L'z') {
            size = Size::SizeT;
            ++p;
        } else if (*p == L'j') {
            size = Size::IntMax;
            ++p;
        } else if (*p == L't') {
            size = Size::PtrDiff;
            ++p;
        } else if (*p == L'q') {
            size = Size::LongLong;
            ++p;
        } else if (*p == L'L') {
            size = Size::LongDouble;
            ++p;
        }

        const wchar_t conv = *p;
        if (!conv) { // cut short at the end: keep it as text
            out.append(specStart, p);
            break;
        }
        ++p;
        const bool left = flags.find('-') != std::string::npos;
        // The spec is rebuilt without the length modifier. Each case appends a modifier that
        // matches the type it widens the argument to.
        std::string spec = "%" + flags;
        if (width >= 0)
            spec += std::to_string(width);
        if (precision >= 0)
            spec += "." + std::to_string(precision);

        switch (conv) {
        case L's':
        case L'S': {
            // %s is narrow only with "h". %S is narrow unless it has "l" or "w". So "%hs" and "%S"
            // read UTF-8, while "%s" and "%lS" read wide text.
            const bool narrow =
                conv == L's' ? size == Size::Short : !(size == Size::Long || size == Size::Wide);
            std::wstring text;
            if (narrow) {
                const char *s = va_arg(ap, const char *);
                text = s ? platform::Utf8ToWide(s) : L"(null)";
            } else {
                const wchar_t *s = va_arg(ap, const wchar_t *);
                text = s ? s : L"(null)";
            }
            // Precision cuts the text to that many code units before any padding is added.
            if (precision >= 0 && text.size() > static_cast<size_t>(precision))
                text.resize(static_cast<size_t>(precision));
            AppendPadded(out, text, width, left);
            break;
        }
        case L'c':
        case L'C': {
            const bool narrow =
                conv == L'c' ? size == Size::Short : !(size == Size::Long || size == Size::Wide);
            // Varargs promote a character to int, so it is read as an int whatever the length
            // modifier.
            const int v = va_arg(ap, int);
            const wchar_t ch = narrow ? NarrowChar(v) : static_cast<wchar_t>(v);
            AppendPadded(out, std::wstring_view(&ch, 1), width, left);
            break;
        }
        case L'd':
        case L'i': {
            long long v;
            switch (size) {
            case Size::LongLong:
                v = va_arg(ap, long long);
                break;
            case Size::SizeT:
                v = static_cast<long long>(va_arg(ap, ptrdiff_t));
                break;
            case Size::IntMax:
                v = static_cast<long long>(va_arg(ap, intmax_t));
                break;
            case Size::PtrDiff:
                v = static_cast<long long>(va_arg(ap, ptrdiff_t));
                break;
            case Size::Short:
                v = static_cast<short>(va_arg(ap, int));
                break;
            case Size::Char:
                v = static_cast<signed char>(va_arg(ap, int));
                break;
            default:
                v = va_arg(ap, int);
                break; // "l" is 32 bits, as on Windows
            }
            // Every signed size is widened to long long, so a single "lld" spec prints them all.
            // The "h" and "hh" sizes are truncated first, as printf does after promotion.
            AppendNumber(out, spec + "lld", v);
            break;
        }
        case L'u':
        case L'x':
        case L'X':
        case L'o': {
            unsigned long long v;
            switch (size) {
            case Size::LongLong:
                v = va_arg(ap, unsigned long long);
                break;
            case Size::SizeT:
                v = va_arg(ap, size_t);
                break;
            case Size::IntMax:
                v = static_cast<unsigned long long>(va_arg(ap, uintmax_t));
                break;
            case Size::PtrDiff:
                v = static_cast<unsigned long long>(va_arg(ap, ptrdiff_t));
                break;
            case Size::Short:
                v = static_cast<unsigned short>(va_arg(ap, unsigned));
                break;
            case Size::Char:
                v = static_cast<unsigned char>(va_arg(ap, unsigned));
                break;
            default:
                v = va_arg(ap, unsigned);
                break;
            }
            // Unsigned values are widened to unsigned long long in the same way. The "ll" prefix
            // is then combined with the u, x, X or o conversion.
            AppendNumber(out, spec + "ll" + static_cast<char>(conv), v);
            break;
        }
        case L'f':
        case L'F':
        case L'e':
        case L'E':
        case L'g':
        case L'G':
        case L'a':
        case L'A':
            // Only "L" reads a long double. A float argument has already been promoted to double.
            if (size == Size::LongDouble)
                AppendNumber(out, spec + "L" + static_cast<char>(conv), va_arg(ap, long double));
            else
                AppendNumber(out, spec + static_cast<char>(conv), va_arg(ap, double));
            break;
        case L'p':
            AppendNumber(out, spec + "p", va_arg(ap, void *));
            break;
        case L'n':
            (void)va_arg(ap, void *); // never written: the count is of no use and a known hazard
            break;
        default: // not a conversion: keep the text as written
            out.append(specStart, p);
            break;
        }
    }
    return out;
}

} // namespace

// A null format empties the string.
void CString::FormatV(const wchar_t *fmt, va_list args) {
    if (!fmt) {
        m_s.clear();
        return;
    }
    va_list copy;
    // The conversions consume a copy, so the caller's args is left untouched. uselocale changes
    // only this thread, so snprintf writes '.' as the decimal point until the previous locale is
    // restored.
    va_copy(copy, args);
    const locale_t previous = uselocale(FormatLocale());
    m_s = FormatMsvc(fmt, copy);
    uselocale(previous);
    va_end(copy);
}

void CString::Format(const wchar_t *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    FormatV(fmt, ap);
    va_end(ap);
}

// The text is formatted into a separate string and then appended. Format, by contrast, replaces
// the contents.
void CString::AppendFormat(const wchar_t *fmt, ...) {
    CString tail;
    va_list ap;
    va_start(ap, fmt);
    tail.FormatV(fmt, ap);
    va_end(ap);
    m_s += tail.m_s;
}

CString FormatString(const wchar_t *fmt, ...) {
    CString s;
    va_list ap;
    va_start(ap, fmt);
    s.FormatV(fmt, ap);
    va_end(ap);
    return s;
}
