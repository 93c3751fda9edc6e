#include "app/shell/DocumentPrompt.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "platform/gui/WxConvert.h"

namespace app {

const char *const kLidFileFilter = "LID Editor Files (*.LID)|*.LID;*.lid";

void WxDocumentPrompt::ShowMessage(const CString &text) {
    // The window under the box shows the document as it is now (an open that left lines out
    // says so over the label it did read).
    if (m_parent) {
        m_parent->Refresh();
        m_parent->Update();
    }
    wxMessageDialog box(m_parent, wxString(text.str()), wxString("Tabrino"), wxOK);
    box.ShowModal();
}

int WxDocumentPrompt::AskYesNoCancel(const CString &text) {
    wxMessageDialog box(m_parent, wxString(text.str()), wxString("Tabrino"),
                        wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
    box.SetYesNoCancelLabels(L"예(&Y)", L"아니요(&N)", L"취소");
    switch (box.ShowModal()) {
    case wxID_YES:
        return IDYES;
    case wxID_NO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

int WxDocumentPrompt::AskYesNo(const CString &text) {
    // No is the answer Enter gives: the careful one.
    wxMessageDialog box(m_parent, wxString(text.str()), wxString("Tabrino"),
                        wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION);
    box.SetYesNoLabels(L"예(&Y)", L"아니요(&N)");
    return box.ShowModal() == wxID_YES ? IDYES : IDNO;
}

BOOL WxDocumentPrompt::AskSavePath(const CString &proposed, CString &path) {
    const wxString name(FileNameForTitle(proposed).str());
    wxFileDialog dialog(m_parent, L"다른 이름으로 저장", wxEmptyString, name, kLidFileFilter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return FALSE;
    wxString chosen = dialog.GetPath();
    if (wxFileName(chosen).GetExt().empty())
        chosen += ".LID";
    path = platform::FromWx(chosen);
    return TRUE;
}

} // namespace app
