/*
 * Gives an MFC-style dialog interface over a wxDialog loaded from the XRC resource named by the
 * template id. MakeWindow loads and wires the window once. DoModal runs it modally and destroys it
 * afterwards, while Create and ShowWindow keep it modeless. Every handler captures the shared
 * m_alive flag, which the destructor clears, so events delivered after this object is gone do
 * nothing. m_dialog is null while no window exists.
 */
#include "app/SODialog.h"

#include <wx/xrc/xmlres.h>

#include "app/DialogKeys.h"

CSODialog::CSODialog(UINT templateId, wxWindow *parent) : m_templateId(templateId), m_parent(parent)
{
    (void)m_bannerPosition;
}

// The flag drops first, so handlers that fire while the window is destroyed leave this object
// alone.
CSODialog::~CSODialog()
{
    *m_alive = false;
    DestroyWindow();
}

// Template 101 names the resource "101".
wxString CSODialog::TemplateName() const { return wxString::Format("%u", m_templateId); }

bool CSODialog::MakeWindow(wxWindow *parent)
{
    // A second call keeps the existing window and its bindings.
    if (m_dialog) return true;
    auto *dialog = new wxDialog;
    if (!wxXmlResource::Get()->LoadDialog(dialog, parent ? parent : m_parent, TemplateName())) {
        delete dialog;
        return false;
    }
    m_dialog = dialog;
    // The toolkit destroys a top-level window later, from its idle time: every handler
    // checks that this object still stands before it touches it.
    const std::shared_ptr<bool> alive = m_alive;
    m_dialog->Bind(wxEVT_BUTTON, [this, alive](wxCommandEvent &) { if (*alive) OnOK(); }, wxID_OK);
    m_dialog->Bind(wxEVT_BUTTON, [this, alive](wxCommandEvent &) { if (*alive) OnCancel(); }, wxID_CANCEL);
    // Closing the frame cancels like the Cancel button, which hides or ends the dialog rather than
    // destroying it.
    m_dialog->Bind(wxEVT_CLOSE_WINDOW, [this, alive](wxCloseEvent &) { if (*alive) OnCancel(); });
    m_dialog->Bind(wxEVT_SIZE, [this, alive](wxSizeEvent &e) {
        // Skipped so the toolkit's own sizing still runs.
        e.Skip();
        if (!*alive || !m_dialog) return;
        const wxSize s = m_dialog->GetClientSize();
        OnSize(0, s.x, s.y);
    });
    m_dialog->Bind(wxEVT_DESTROY, [this, alive](wxWindowDestroyEvent &e) {
        e.Skip();
        // Only the dialog's own destruction clears the pointer; this covers the toolkit destroying
        // it without DestroyWindow.
        if (*alive && e.GetWindow() == m_dialog) m_dialog = nullptr;
    });
    app::PressDefaultOnEnter(*m_dialog, wxID_OK);
    // Runs last, once the window and all its bindings exist.
    OnInitDialog();
    return true;
}

int CSODialog::DoModal()
{
    // A resource that fails to load answers IDCANCEL.
    if (!MakeWindow(m_parent)) return IDCANCEL;
    m_modal = true;
    const int result = m_dialog->ShowModal();
    m_modal = false;
    // Each modal run ends with the window destroyed, so the next DoModal loads it again.
    DestroyWindow();
    return result == wxID_OK ? IDOK : IDCANCEL;
}

BOOL CSODialog::Create(wxWindow *parent) { return MakeWindow(parent) ? TRUE : FALSE; }

BOOL CSODialog::ShowWindow(int cmd)
{
    if (!m_dialog) return FALSE;
    const bool was = m_dialog->IsShown();
    m_dialog->Show(cmd != SW_HIDE);
    // Answers the previous visibility, not whether the call worked.
    return was ? TRUE : FALSE;
}

void CSODialog::DestroyWindow()
{
    if (!m_dialog) return;
    wxDialog *d = m_dialog;
    // Cleared before Destroy, so the destroy handler and any re-entrant call see no window.
    m_dialog = nullptr;
    d->Destroy();
}

wxWindow *CSODialog::GetDlgItem(int id) const { return m_dialog ? m_dialog->FindWindow(id) : nullptr; }

BOOL CSODialog::UpdateData(BOOL saveAndValidate)
{
    DoDataExchange(saveAndValidate);
    return TRUE;
}

void CSODialog::EndDialog(int result)
{
    if (!m_dialog) return;
    // A modeless dialog is only hidden and can be shown again.
    if (m_modal) m_dialog->EndModal(result == IDOK ? wxID_OK : wxID_CANCEL);
    else m_dialog->Hide();
}

void CSODialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CSODialog::OnCancel() { EndDialog(IDCANCEL); }

void CSODialog::OnSize(UINT, int, int)
{
    // The banner follows the dialog only once it has been attached.
    if (m_banner.IsWindow()) m_banner.UpdateSize();
}

void CSODialog::SetBannerInfo(const CString &title, const CString &caption)
{
    m_banner.SetTitle(title);
    m_banner.SetCaption(caption);
}
