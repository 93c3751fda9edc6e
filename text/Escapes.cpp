#include "text/Escapes.h"

#include <algorithm>
#include <span>
#include <string>

namespace {
struct Escape {
    const wchar_t *text;
    const wchar_t *escaped;
};
// Applied in this order both ways.
constexpr Escape kEscapes[] = {
    {L":", L"\\colon"}, {L";", L"\\semicolon"}, {L",", L"\\comma"},
    {L"|", L"\\bar"},   {L"#", L"\\hash"},      {L"\r\n", L"\\newline"},
};
constexpr Escape kHeaderEscapes[] = {
    {L":", L"\\colon"},
    {L";", L"\\semicolon"},
    {L",", L"\\comma"},
    {L"\r\n", L"\\newline"},
};
} // namespace

void EscapeText(CString &text) {
    text::NormalizeLineBreaks(text);
    for (const Escape &e : kEscapes)
        text.Replace(e.text, e.escaped);
}

void UnescapeText(CString &text) {
    for (const Escape &e : kEscapes)
        text.Replace(e.escaped, e.text);
}

namespace text {

namespace {

// The escapes all begin with a backslash and hold no other, and none begins another: undoing
// them one after the other, as UnescapeText does, is undoing whichever begins at each
// backslash, from left to right.
CString Unescaped(std::wstring_view s, std::span<const Escape> escapes, bool &cut) {
    // One character past the longest text kept tells whether and where the text is cut.
    const size_t enough = static_cast<size_t>(kMaxObjectText) + 1;
    std::wstring out;
    out.reserve(std::min(s.size(), enough));
    size_t i = 0;
    while (i < s.size() && out.size() < enough) {
        const size_t slash = std::min(s.find(L'\\', i), s.size());
        const size_t plain = std::min(slash - i, enough - out.size());
        out.append(s.substr(i, plain));
        i += plain;
        if (i < slash || i == s.size())
            continue;
        const std::wstring_view rest = s.substr(i);
        const Escape *found = nullptr;
        for (const Escape &e : escapes)
            if (rest.starts_with(e.escaped))
                found = &e;
        if (found) {
            out += found->text;
            i += std::wstring_view(found->escaped).size();
        } else {
            out += L'\\';
            ++i;
        }
    }
    CString text(std::move(out));
    cut = CutLongText(text);
    return text;
}

} // namespace

CString UnescapedText(std::wstring_view escaped, bool &cut) {
    return Unescaped(escaped, kEscapes, cut);
}

CString UnescapedHeaderText(std::wstring_view escaped, bool &cut) {
    return Unescaped(escaped, kHeaderEscapes, cut);
}

bool CutLongText(CString &text) {
    const std::wstring &s = text.str();
    if (s.size() <= static_cast<size_t>(kMaxObjectText))
        return false;
    size_t end = kMaxObjectText;
    // A line break stays whole (texts hold whole characters, never half a surrogate pair).
    if (s[end - 1] == L'\r' && s[end] == L'\n')
        --end;
    text = CString(s.substr(0, end));
    return true;
}

bool ReadsBackAsItIs(std::wstring_view text) {
    // Without a backslash of its own every escape word read back is one the writing made;
    // without a line break the writing changes no line end. Three searches, each a library
    // scan, cost less than one pass that looks at each character three times.
    return text.find(L'\\') == std::wstring_view::npos && text.find(L'\r') == std::wstring_view::npos &&
           text.find(L'\n') == std::wstring_view::npos;
}

std::optional<CString> LongerThanAnOpenKeeps(const CString &text, void (*escape)(CString &),
                                             void (*unescape)(CString &)) {
    if (ReadsBackAsItIs(text.str())) {
        if (text.GetLength() > kMaxObjectText)
            return text;
        return std::nullopt;
    }
    CString readBack = text;
    escape(readBack);
    unescape(readBack);
    if (readBack.GetLength() > kMaxObjectText)
        return readBack;
    return std::nullopt;
}

void NormalizeLineBreaks(CString &text) {
    const std::wstring &s = text.str();
    // Only a lone CR or LF changes anything. Most texts hold neither, which a search for each
    // tells at once (find_first_of would look every character up with a call).
    const size_t first = std::min(s.find(L'\r'), s.find(L'\n'));
    if (first == std::wstring::npos)
        return;
    bool lone = false;
    for (size_t i = first; i < s.size() && !lone; ++i) {
        if (s[i] == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n')
            ++i;
        else
            lone = s[i] == L'\r' || s[i] == L'\n';
    }
    if (!lone)
        return;
    std::wstring out;
    out.reserve(s.size() + 8);
    for (size_t i = 0; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (c == L'\r') {
            out += L"\r\n";
            if (i + 1 < s.size() && s[i + 1] == L'\n')
                ++i;
        } else if (c == L'\n') {
            out += L"\r\n";
        } else {
            out += c;
        }
    }
    text = CString(std::move(out));
}

void NormalizeEnteringText(CString &text) {
    if (text.str().find(L'\0') != std::wstring::npos) {
        std::wstring s = text.str();
        std::erase(s, L'\0');
        text = CString(std::move(s));
    }
    NormalizeLineBreaks(text);
}

void EscapeHeaderText(CString &text) {
    NormalizeLineBreaks(text);
    for (const Escape &e : kHeaderEscapes)
        text.Replace(e.text, e.escaped);
}

void UnescapeHeaderText(CString &text) {
    for (const Escape &e : kHeaderEscapes)
        text.Replace(e.escaped, e.text);
}

} // namespace text
