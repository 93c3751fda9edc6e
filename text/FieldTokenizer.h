// CFieldTokenizer: splits a text at a one-character delimiter. Every piece is kept,
// empty ones included: "a,,b" gives three pieces, "" gives one empty piece.
#pragma once

#include <vector>

#include "platform/MfcString.h"
#include "platform/Types.h"

class CFieldTokenizer {
public:
    CFieldTokenizer() = default;
    CFieldTokenizer(const CString &text, const CString &delimiter) { Split(text, delimiter); }

    void Split(const CString &text, const CString &delimiter);
    int GetCount() const { return static_cast<int>(m_pieces.size()); }

    // Each getter gives "" or 0 when the index is not below the count. Numbers read as
    // _wtoi (saturating) and wcstod do, without regard to the process locale; a piece that
    // reads as infinity or NaN gives 0.0 and the double getter answers FALSE.
    BOOL GetField(int index, CString &out) const;
    BOOL GetField(int index, int &out) const;
    BOOL GetField(int index, WORD &out) const;
    BOOL GetField(int index, double &out) const;
    BOOL GetField(int index, COLORREF &out) const;

    const CString &operator[](int index) const { return m_pieces[static_cast<size_t>(index)]; }

private:
    std::vector<CString> m_pieces;
};
