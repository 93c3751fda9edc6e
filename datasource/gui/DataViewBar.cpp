#include "datasource/gui/DataViewBar.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include "datasource/gui/DataViewWindow.h"

namespace {
// The bar is never narrower than this.
constexpr int kMinimumWidth = 300;
} // namespace

CDataViewBar::~CDataViewBar()
{
    Destroy();
}

BOOL CDataViewBar::Create(wxWindow *parent, const CString &title, UINT id)
{
    if (m_bar || !parent) return FALSE;
    auto *bar = new wxPanel(parent, static_cast<wxWindowID>(id), wxDefaultPosition, wxSize(kMinimumWidth, 100),
                            wxTAB_TRAVERSAL | wxCLIP_CHILDREN, wxString(title.c_str()));
    bar->SetLabel(wxString(title.c_str()));
    auto *browser = new datasource::DataViewWindow;
    if (!browser->Create(bar)) {
        delete browser;
        bar->Destroy();
        return FALSE;
    }
    m_bar = bar;
    m_browser = browser;
    // The bar is as tall as the browser's template and at least 300 pixels wide.
    const wxSize size = browser->GetSize();
    bar->SetMinSize(wxSize(kMinimumWidth, size.GetHeight()));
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

void CDataViewBar::Destroy()
{
    if (wxWindow *bar = m_bar.get()) {
        wxWindow *parent = bar->GetParent();
        if (parent && parent->GetSizer()) parent->GetSizer()->Detach(bar);
        bar->Destroy();
        if (parent && !parent->IsBeingDeleted()) parent->Layout();
    }
    m_bar = nullptr;
    m_browser = nullptr;
}

CDataViewDlg *CDataViewBar::GetDataViewDlg() const
{
    return m_browser ? &m_browser->Browser() : nullptr;
}

void CDataViewBar::OnBarResized()
{
    if (m_bar && m_browser) m_browser->SetSize(m_bar->GetClientSize());
}
