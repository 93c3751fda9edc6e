/*
 * Implements Win32-style private-profile reads and writes over a UTF-8 text file. Each call reads
 * the whole file (at most 4 MiB) into lines, noting whether any line ended in CR LF, and scans
 * them by section and key with ASCII-only case folding. Writes edit that line list in memory and
 * hand the rejoined text to platform::ReplaceFile. The wide overloads convert to UTF-8, keeping
 * null arguments null, and call the narrow ones.
 */
#include "platform/Ini.h"

#include <climits>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/RegularFile.h"
#include "platform/TextCodec.h"

namespace {

// Strips spaces, tabs, CRs and LFs from both ends; an all-blank string gives an empty view into s.
std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

// Only A-Z are folded, so bytes outside ASCII letters, UTF-8 included, must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

struct Lines {
    std::vector<std::string> lines; // without their line ends
    // Set once any line ended in CR; the rewrite then ends every line with CR LF.
    bool crlf = false;
    platform::FileRead read = platform::FileRead::Missing;
    std::string why; // when it could not be read
};

// Far beyond any settings file; a larger one is not ours.
constexpr size_t kMaxIniBytes = 4 * 1024 * 1024;

// getline splits at LF and keeps a last line without one, so "a\r\nb" gives "a" and "b" with crlf
// set, and a final LF adds no empty line.
Lines ReadLines(const std::string &path) {
    Lines out;
    std::string text;
    out.read = platform::ReadFileIfPresent(path, text, kMaxIniBytes, &out.why);
    // Missing and Unreadable both leave lines empty, so readers see an empty file.
    if (out.read != platform::FileRead::Read)
        return out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            out.crlf = true;
        }
        out.lines.push_back(line);
    }
    return out;
}

// "[name]" gives the trimmed name; other lines nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    // The first ']' closes the name and anything after it is ignored: "[a]b]" gives "a", while
    // "[a" is no section.
    size_t close = t.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

bool IsComment(std::string_view line) {
    std::string_view t = Trim(line);
    // Blank lines count as comments, so KeyOf skips them; only ';' starts a comment.
    return t.empty() || t.front() == ';';
}

// The key of a "key=value" line.
std::optional<std::string_view> KeyOf(std::string_view line) {
    if (IsComment(line))
        return std::nullopt;
    // The first '=' splits, so a value may itself hold '='; a line without one holds no key.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(0, eq));
}

std::optional<std::string> FindValue(const std::string &path, std::string_view section,
                                     std::string_view key) {
    Lines file = ReadLines(path);
    bool inSection = false;
    // Each header of a matching name turns the search back on, so the first match in any
    // same-named section, in file order, wins.
    for (const std::string &line : file.lines) {
        if (auto s = SectionName(line)) {
            inSection = SameName(*s, section);
            continue;
        }
        if (!inSection)
            continue;
        auto k = KeyOf(line);
        if (!k || !SameName(*k, key))
            continue;
        // This '=' exists, since KeyOf found it; "k=" gives an empty value.
        std::string_view v = Trim(std::string_view(line).substr(line.find('=') + 1));
        // "'x'" gives x, while "x' and a lone quote stay as they are.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return std::string(v);
    }
    return std::nullopt;
}

bool ReplaceFile(const std::string &path, const Lines &file) {
    std::string text;
    const char *eol = file.crlf ? "\r\n" : "\n";
    // Every line, the last included, gets a line end, so a file without a final newline gains one.
    for (const std::string &line : file.lines)
        text += line + eol;
    return platform::ReplaceFile(path, text);
}

} // namespace

namespace platform {

// A missing file counts as readable; only Unreadable gives false.
bool IniFileReadable(const std::string &path, std::string *why) {
    Lines file = ReadLines(path);
    if (why)
        *why = file.why;
    return file.read != FileRead::Unreadable;
}

} // namespace platform

std::string GetPrivateProfileString(const char *section, const char *key, const char *defaultValue,
                                    const std::string &path) {
    std::string def = defaultValue ? defaultValue : "";
    if (!section || !key)
        return def;
    auto v = FindValue(path, section, key);
    return v ? *v : def;
}

// Trace: "-12abc" gives -12, "99999999999" gives INT_MAX, "-99999999999" gives INT_MIN.
int GetPrivateProfileInt(const char *section, const char *key, int defaultValue, const std::string &path) {
    if (!section || !key)
        return defaultValue;
    auto v = FindValue(path, section, key);
    if (!v)
        return defaultValue;
    std::string_view t = Trim(*v);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    long long n = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        n = n * 10 + (t[i] - '0');
        // Capping at INT_MAX + 1 keeps n * 10 within long long and lets the negative side reach
        // exactly INT_MIN.
        if (n > static_cast<long long>(INT_MAX) + 1)
            n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        n = -n;
    if (n > INT_MAX)
        n = INT_MAX;
    return static_cast<int>(n);
}

BOOL WritePrivateProfileString(const char *section, const char *key, const char *value,
                               const std::string &path) {
    if (!section)
        return FALSE;
    Lines file = ReadLines(path);
    // Written over, a file we could not read would lose every other setting it holds.
    if (file.read == platform::FileRead::Unreadable)
        return FALSE;
    std::vector<std::string> &lines = file.lines;

    // The first section of that name holds the key; its last key or comment line marks
    // where a new key goes.
    size_t head = lines.size(), end = lines.size(), lastContent = lines.size();
    // The loop stops at the first header after the matching one, so only the first section of that
    // name is edited.
    for (size_t i = 0; i < lines.size(); ++i) {
        auto s = SectionName(lines[i]);
        if (!s)
            continue;
        if (head == lines.size()) {
            if (SameName(*s, section))
                head = i;
        } else {
            end = i;
            break;
        }
    }
    if (head != lines.size()) {
        // Starting at the header makes a new key go right below it when the section holds only
        // blank lines; blank lines after the last key stay after an inserted one.
        lastContent = head;
        for (size_t i = head + 1; i < end; ++i)
            if (!Trim(lines[i]).empty())
                lastContent = i;
    }

    // Deleting a section removes its header and every line up to the next header, comments
    // included; a missing section is TRUE without writing.
    if (!key) {
        if (head == lines.size())
            return TRUE;
        lines.erase(lines.begin() + static_cast<long>(head), lines.begin() + static_cast<long>(end));
        return ReplaceFile(path, file) ? TRUE : FALSE;
    }

    size_t found = lines.size();
    if (head != lines.size()) {
        for (size_t i = head + 1; i < end; ++i) {
            // KeyOf skips comment lines, so ";k=v" is never taken for k.
            auto k = KeyOf(lines[i]);
            if (k && SameName(*k, key)) {
                found = i;
                break;
            }
        }
    }

    // Deleting a key that is not there is TRUE without writing.
    if (!value) {
        if (found == lines.size())
            return TRUE;
        lines.erase(lines.begin() + static_cast<long>(found));
    } else if (found != lines.size()) {
        // Keep the key as the file spells it.
        std::string spelled(Trim(std::string_view(lines[found]).substr(0, lines[found].find('='))));
        // Blanks around the old key and value are dropped and the value is written unquoted: "
        // Name = old" becomes "Name=new".
        lines[found] = spelled + "=" + value;
    } else if (head != lines.size()) {
        lines.insert(lines.begin() + static_cast<long>(lastContent) + 1, std::string(key) + "=" + value);
    } else {
        // A blank line separates the new section unless the file is empty or already ends in a
        // blank line.
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::string(key) + "=" + value);
    }
    return ReplaceFile(path, file) ? TRUE : FALSE;
}

namespace {

// A null pointer stays null, so the narrow call still sees a null key or value as a delete.
std::optional<std::string> Narrow(const wchar_t *s) {
    if (!s)
        return std::nullopt;
    return platform::WideToUtf8(s);
}

const char *Ptr(const std::optional<std::string> &s) {
    // The pointer lives as long as the caller's optional, which outlasts the call it is passed to.
    return s ? s->c_str() : nullptr;
}

} // namespace

CString GetPrivateProfileString(const wchar_t *section, const wchar_t *key, const wchar_t *defaultValue,
                                const CString &path) {
    auto s = Narrow(section), k = Narrow(key), d = Narrow(defaultValue);
    return CString(platform::Utf8ToWide(GetPrivateProfileString(Ptr(s), Ptr(k), Ptr(d), path.ToUtf8())));
}

int GetPrivateProfileInt(const wchar_t *section, const wchar_t *key, int defaultValue, const CString &path) {
    auto s = Narrow(section), k = Narrow(key);
    return GetPrivateProfileInt(Ptr(s), Ptr(k), defaultValue, path.ToUtf8());
}

BOOL WritePrivateProfileString(const wchar_t *section, const wchar_t *key, const wchar_t *value,
                               const CString &path) {
    auto s = Narrow(section), k = Narrow(key), v = Narrow(value);
    return WritePrivateProfileString(Ptr(s), Ptr(k), Ptr(v), path.ToUtf8());
}
