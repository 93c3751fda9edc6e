// The document's questions as message boxes and a file dialog of the toolkit.
#pragma once

#include "core/TabrinoDoc.h"

class wxWindow;

namespace app {

class WxDocumentPrompt : public CDocumentPrompt {
public:
    explicit WxDocumentPrompt(wxWindow *parent = nullptr) : m_parent(parent) {}
    void SetParent(wxWindow *parent) { m_parent = parent; }

    void ShowMessage(const CString &text) override;
    int AskYesNoCancel(const CString &text) override;
    int AskYesNo(const CString &text) override;
    BOOL AskSavePath(const CString &proposed, CString &path) override;

private:
    wxWindow *m_parent;
};

// The filter of the open and save dialogs.
extern const char *const kLidFileFilter;

} // namespace app
