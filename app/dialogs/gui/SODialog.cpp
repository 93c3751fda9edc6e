/*
 * Wraps a wxDialog loaded from the XRC object named by the template number. The window is made
 * lazily by MakeWindow, from DoModal or Create, and its OK, Cancel, close, size and destroy events
 * are bound to the virtual handlers. A shared flag, cleared in the destructor, turns those
 * handlers into no-ops once the object is gone. DestroyWindow and a toolkit-side destroy both go
 * through ForgetWindow, which drops the banner and the CWnd face and nulls m_dialog. m_modal, set
 * only while ShowModal runs, lets EndDialog choose between ending the modal loop and hiding.
 */
#include "app/dialogs/gui/SODialog.h"

#include <wx/image.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogKeys.h"
#include "platform/gui/WxWindowPeer.h"

namespace {

// An icon of the program's resources by its number, or null when there is none.
platform::Raster *LoadIconResource(UINT id)
{
    wxXmlResource *res = wxXmlResource::Get();
    const wxString name = wxString::Format("%u", id);
    if (!res->GetResourceNode(name)) return nullptr;  // asked first: a miss would be logged
    const wxImage image = res->LoadBitmap(name).ConvertToImage();
    if (!image.IsOk()) return nullptr;
    // The caller takes the raster; pixels without alpha are written opaque (255).
    auto *icon = new platform::Raster(image.GetWidth(), image.GetHeight(), 32);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            icon->SetPixel(x, y, RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)),
                           image.HasAlpha() ? image.GetAlpha(x, y) : 255);
    return icon;
}

} // namespace

CSODialog::CSODialog(UINT templateId, wxWindow *parent) : m_templateId(templateId), m_parent(parent)
{
    (void)m_bannerPosition;
}

CSODialog::~CSODialog()
{
    *m_alive = false;
    DestroyWindow();
}

wxString CSODialog::TemplateName() const { return wxString::Format("%u", m_templateId); }

bool CSODialog::MakeWindow(wxWindow *parent)
{
    // Once a window exists, Create returns TRUE without loading again, and the parent passed in is
    // ignored.
    if (m_dialog) return true;
    auto *dialog = new wxDialog;
    // A parent given here wins over the one given to the constructor.
    if (!wxXmlResource::Get()->LoadDialog(dialog, parent ? parent : m_parent, TemplateName())) {
        delete dialog;
        return false;
    }
    m_dialog = dialog;
    // The face gives GetDialogWnd a CWnd to serve as the banner's parent.
    m_face.Attach(std::make_unique<platform::WxWindowFace>(m_dialog), nullptr, WS_VISIBLE);
    // The toolkit destroys a top-level window later, from its idle time: every handler
    // checks that this object still stands before it touches it.
    const std::shared_ptr<bool> alive = m_alive;
    m_dialog->Bind(wxEVT_BUTTON, [this, alive](wxCommandEvent &) { if (*alive) OnOK(); }, wxID_OK);
    m_dialog->Bind(wxEVT_BUTTON, [this, alive](wxCommandEvent &) { if (*alive) OnCancel(); }, wxID_CANCEL);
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
        // Only the destroy of this dialog's own window makes the object forget it.
        if (*alive && e.GetWindow() == m_dialog) ForgetWindow();
    });
    app::PressDefaultOnEnter(*m_dialog, wxID_OK);
    // Runs once for each window made, after the handlers are bound.
    OnInitDialog();
    return true;
}

int CSODialog::DoModal()
{
    if (!MakeWindow(m_parent)) return IDCANCEL;
    m_modal = true;
    // m_modal is true only while ShowModal runs, so EndDialog ends the loop instead of hiding. The
    // window is then destroyed, so the next DoModal loads the template afresh.
    const int result = m_dialog->ShowModal();
    m_modal = false;
    DestroyWindow();
    return result == wxID_OK ? IDOK : IDCANCEL;
}

BOOL CSODialog::Create(wxWindow *parent) { return MakeWindow(parent) ? TRUE : FALSE; }

BOOL CSODialog::ShowWindow(int cmd)
{
    if (!m_dialog) return FALSE;
    // Returns the visibility from before the call, not the new one.
    const bool was = m_dialog->IsShown();
    m_dialog->Show(cmd != SW_HIDE);
    return was ? TRUE : FALSE;
}

void CSODialog::ForgetWindow()
{
    m_banner.DestroyWindow();
    m_face.DestroyWindow();
    m_dialog = nullptr;
}

void CSODialog::DestroyWindow()
{
    if (!m_dialog) return;
    // Copied because ForgetWindow nulls m_dialog. Since ForgetWindow runs before Destroy, the
    // destroy handler no longer matches m_dialog and does nothing.
    wxDialog *d = m_dialog;
    ForgetWindow();
    d->Destroy();
}

wxWindow *CSODialog::GetDlgItem(int id) const { return m_dialog ? m_dialog->FindWindow(id) : nullptr; }

BOOL CSODialog::UpdateData(BOOL saveAndValidate)
{
    // Always TRUE here, so the base OnOK always goes on to EndDialog; any check belongs in an
    // override of OnOK.
    DoDataExchange(saveAndValidate);
    return TRUE;
}

void CSODialog::EndDialog(int result)
{
    if (!m_dialog) return;
    // Modeless dialogs are only hidden: the window and its control values stay.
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
    // The banner is resized only once it has a window of its own.
    if (m_banner.IsWindow()) m_banner.UpdateSize();
}

void CSODialog::SetBannerInfo(platform::Raster *icon, const CString &title, const CString &caption)
{
    if (!icon) icon = LoadIconResource(155);
    m_banner.SetIcon(icon, KCSB_ICON_START | KCSB_ICON_CENTER, TRUE);
    m_banner.SetTitle(title);
    m_banner.SetCaption(caption);
}
