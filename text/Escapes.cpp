#include "text/Escapes.h"

#include <algorithm>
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

void NormalizeLineBreaks(CString &text) {
    const std::wstring &s = text.str();
    // A plain loop: the library's find_first_of looks every character up with a call.
    if (std::none_of(s.begin(), s.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }))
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
