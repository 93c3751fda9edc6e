// The data sources' messages as message boxes and their file dialog as the toolkit's.
#pragma once

#include "datasource/DataSourcePrompt.h"

class wxWindow;

namespace datasource {

class WxDataSourcePrompt : public CDataSourcePrompt {
public:
    void SetParent(wxWindow *parent) { m_parent = parent; }
    void ShowMessage(const CString &text, const CString &caption, UINT style) override;
    BOOL AskOpenPath(const CString &filter, const CString &defaultName, CString &path) override;

    // "Name (*.ext)|*.ext|..." with its patterns in both cases, as a toolkit wildcard:
    // files from Windows come with upper-case extensions too.
    static CString Wildcard(const CString &filter);

private:
    wxWindow *m_parent = nullptr;
};

} // namespace datasource
