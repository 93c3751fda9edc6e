// CArchive: the storing archive the document writes its file through. Text goes in piece by
// piece, exactly as given; the document writes the whole to disk when it is complete.
#pragma once

#include <string>

#include "platform/MfcString.h"

class CArchive {
public:
    void WriteString(const CString &text) { m_text += text.str(); }
    const std::wstring &GetText() const { return m_text; }

private:
    std::wstring m_text;
};
