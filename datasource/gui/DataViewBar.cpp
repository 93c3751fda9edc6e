/*
 * Hosts the record browser in a panel at the bottom of the main frame. Create builds the panel,
 * wraps it in a CWnd face that the browser's CDataViewDlg is created under, and adds the panel to
 * the parent's sizer. A size handler keeps the browser covering the panel's client area. Destroy
 * works in reverse: the browser, then the face, then the panel.
 */
#include "datasource/gui/DataViewBar.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include "datasource/DataViewDlg.h"
#include "platform/gui/WxWindowPeer.h"

namespace {
// The bar is never narrower than this.
constexpr int kMinimumWidth = 300;
} // namespace

CDataViewBar::CDataViewBar() = default;

CDataViewBar::~CDataViewBar() {
    Destroy();
}

BOOL CDataViewBar::Create(wxWindow *parent, const CString &title, UINT id) {
    // A second Create on a live bar, or a Create without a parent, fails.
    if (m_bar || !parent)
        return FALSE;
    auto *bar =
        new wxPanel(parent, static_cast<wxWindowID>(id), wxDefaultPosition, wxSize(kMinimumWidth, 100),
                    wxTAB_TRAVERSAL | wxCLIP_CHILDREN, wxString(title.c_str()));
    bar->SetLabel(wxString(title.c_str()));
    m_face.Attach(std::make_unique<platform::WxWindowFace>(bar), nullptr, WS_CHILD | WS_VISIBLE, id);
    m_dlg = std::make_unique<CDataViewDlg>();
    // On failure every piece made so far is undone, so the bar stays uncreated and Create can be
    // tried again.
    if (!m_dlg->CreateWindow(&m_face)) {
        m_dlg.reset();
        m_face.DestroyWindow();
        bar->Destroy();
        return FALSE;
    }
    m_bar = bar;
    // The bar is as tall as the browser's template and at least 300 pixels wide.
    bar->SetMinSize(wxSize(kMinimumWidth, GetBrowserWindow()->GetSize().GetHeight()));
    bar->Bind(wxEVT_SIZE, [this](wxSizeEvent &e) {
        OnBarResized();
        e.Skip();
    });
    if (wxSizer *sizer = parent->GetSizer()) {
        sizer->Add(bar, 0, wxEXPAND);
        parent->Layout();
    }
    OnBarResized();
    return TRUE;
}

void CDataViewBar::Destroy() {
    // The browser's window goes first, and with it the source.
    m_dlg.reset();
    m_face.DestroyWindow();
    // The weak reference is null when the panel already went with its parent, so the panel is
    // never destroyed twice.
    if (wxWindow *bar = m_bar.get()) {
        wxWindow *parent = bar->GetParent();
        if (parent && parent->GetSizer())
            parent->GetSizer()->Detach(bar);
        bar->Destroy();
        if (parent && !parent->IsBeingDeleted())
            parent->Layout();
    }
    m_bar = nullptr;
}

wxWindow *CDataViewBar::GetBrowserWindow() const {
    return m_dlg ? platform::WxWindowOf(m_dlg->GetDialogWnd()) : nullptr;
}

void CDataViewBar::OnBarResized() {
    wxWindow *browser = GetBrowserWindow();
    if (m_bar && browser)
        browser->SetSize(m_bar->GetClientSize());
}
