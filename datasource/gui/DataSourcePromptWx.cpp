/*
 * Turns the data sources' prompts into toolkit calls. Messages become message boxes, with an error
 * icon only when the style asks for one. The open dialog gets the source's filter rewritten as a
 * toolkit wildcard.
 */
#include "datasource/gui/DataSourcePromptWx.h"

#include <wx/msgdlg.h>

#include "platform/gui/OpenChooser.h"
#include "platform/gui/WxConvert.h"

namespace datasource {

void WxDataSourcePrompt::ShowMessage(const CString &text, const CString &caption, UINT style) {
    CString shown = text;
    // Windows line breaks are reduced to line feeds before the text reaches the box.
    shown.Replace(L"\r\n", L"\n");
    const long icon = (style & MB_ICONERROR) ? wxICON_ERROR : 0;
    wxMessageBox(wxString(shown.c_str()), caption.IsEmpty() ? wxString("Tabrino") : wxString(caption.c_str()),
                 wxOK | icon, m_parent);
}

CString WxDataSourcePrompt::Wildcard(const CString &filter) {
    CString out;
    int start = 0;
    bool pattern = false;
    for (;;) {
        const int bar = filter.Find(L'|', start);
        CString part = bar < 0 ? filter.Mid(start) : filter.Mid(start, bar - start);
        if (part.IsEmpty() && bar < 0)
            break;
        // Parts alternate between description and pattern, and only pattern parts gain their
        // upper-case form: "Workbook (*.xls)|*.xls" becomes "Workbook (*.xls)|*.xls;*.XLS", and a
        // pattern already in upper case stays as it is.
        if (pattern) {
            CString upper = part;
            upper.MakeUpper();
            if (upper != part)
                part += L";" + upper;
        }
        // Empty parts, such as the one a trailing "||" leaves, are dropped rather than joined.
        if (!part.IsEmpty()) {
            if (!out.IsEmpty())
                out += L"|";
            out += part;
        }
        pattern = !pattern;
        if (bar < 0)
            break;
        start = bar + 1;
    }
    return out;
}

BOOL WxDataSourcePrompt::AskOpenPath(const CString &filter, const CString &, CString &path) {
    const wxString chosen = platform::ChooseFileToOpen(m_parent, L"열기", wxString(Wildcard(filter).c_str()));
    if (chosen.empty())
        return FALSE;
    path = platform::FromWx(chosen);
    return TRUE;
}

} // namespace datasource
