// A document prompt for code that opens and saves labels without a user: it shows nothing,
// answers "no" and offers no path.
#pragma once

#include "core/TabrinoDoc.h"

namespace support {

class SilentPrompt : public CDocumentPrompt {
public:
    void ShowMessage(const CString &) override {}
    int AskYesNoCancel(const CString &) override { return IDNO; }
    BOOL AskSavePath(const CString &, CString &) override { return FALSE; }
};

} // namespace support
