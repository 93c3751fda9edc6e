/*
 * Splits a text into pieces at the first character of the delimiter and reads each piece back as
 * text or a number. Split runs from the constructor or a direct call, and each call replaces the
 * earlier pieces. The WORD and COLORREF getters go through the int getter.
 */
#include "text/FieldTokenizer.h"

#include <algorithm>

#include "platform/Numbers.h"

void CFieldTokenizer::Split(const CString &text, const CString &delimiter) {
    m_pieces.clear();
    const std::wstring &s = text.str();
    if (delimiter.IsEmpty()) {
        m_pieces.emplace_back(s);
        return;
    }
    const wchar_t d = delimiter[0];
    // There is one more piece than there are delimiters: "a,,b" has two commas and gives three
    // pieces.
    m_pieces.reserve(static_cast<size_t>(std::count(s.begin(), s.end(), d)) + 1);
    size_t start = 0;
    for (size_t found; (found = s.find(d, start)) != std::wstring::npos; start = found + 1)
        m_pieces.emplace_back(s.substr(start, found - start));
    // The tail after the last delimiter is always kept, and it is empty when the text ends with
    // one.
    m_pieces.emplace_back(s.substr(start));
}

BOOL CFieldTokenizer::GetField(int index, CString &out) const {
    out = index >= 0 && index < GetCount() ? m_pieces[static_cast<size_t>(index)] : CString();
    return TRUE;
}

BOOL CFieldTokenizer::GetField(int index, int &out) const {
    out =
        index >= 0 && index < GetCount() ? platform::ParseInt(m_pieces[static_cast<size_t>(index)].str()) : 0;
    return TRUE;
}

BOOL CFieldTokenizer::GetField(int index, WORD &out) const {
    int v = 0;
    GetField(index, v);
    // Only the low 16 bits are kept, so -1 becomes 0xFFFF and 70000 becomes 4464.
    out = static_cast<WORD>(static_cast<unsigned>(v) & 0xFFFFu);
    return TRUE;
}

BOOL CFieldTokenizer::GetField(int index, double &out) const {
    out = 0.0;
    if (index < 0 || index >= GetCount())
        return TRUE;
    const auto v = platform::ParseDouble(m_pieces[static_cast<size_t>(index)].str());
    // Only this getter can answer FALSE, and it leaves 0.0 in out when it does.
    if (!v)
        return FALSE;
    out = *v;
    return TRUE;
}

BOOL CFieldTokenizer::GetField(int index, COLORREF &out) const {
    int v = 0;
    GetField(index, v);
    // The int's bits are taken as they are, so -1 gives 0xFFFFFFFF.
    out = static_cast<COLORREF>(v);
    return TRUE;
}
