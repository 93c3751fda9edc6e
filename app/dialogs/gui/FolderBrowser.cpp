/*
 * Shows a modal folder picker built on the toolkit's directory tree, rooted at "/". Browse builds
 * the dialog and points the tree at the start folder. OnSelectionChanged keeps m_path,
 * m_displayName and the status line current on each selection change. The tree, status and dialog
 * pointers are valid only during Browse and are cleared afterwards. Browse always returns m_path,
 * so Cancel returns the path that was held before the call.
 */
#include "app/dialogs/gui/FolderBrowser.h"

#include <wx/button.h>
#include <wx/dirctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <vector>

#include "platform/gui/WxConvert.h"

CFolderBrowser::CFolderBrowser(wxWindow *owner, const wchar_t *title) : m_owner(owner) {
    // A null title leaves m_title empty.
    if (title)
        m_title = title;
}

CFolderBrowser::~CFolderBrowser() = default;

CString CFolderBrowser::GetStatusText() const {
    // Empty outside Browse, because m_status is null then.
    return m_status ? platform::FromWx(m_status->GetLabel()) : CString();
}

void CFolderBrowser::OnSelectionChanged() {
    // Outside Browse there is no tree, so nothing changes.
    if (!m_tree)
        return;
    // A highlighted item without a file-system path keeps the path there was.
    const wxString path = m_tree->GetPath();
    if (!path.empty())
        m_path = platform::FromWx(path);
    wxTreeCtrl *tree = m_tree->GetTreeCtrl();
    const wxTreeItemId item = tree->GetSelection();
    // The display name is the selected item's label, or empty when nothing is selected.
    m_displayName = item.IsOk() ? platform::FromWx(tree->GetItemText(item)) : CString();
    if (m_status) {
        // The status line shows the path, or the display name while no path has been taken yet.
        m_status->SetLabel(platform::ToWx(m_path.IsEmpty() ? m_displayName : m_path));
        m_status->SetToolTip(m_status->GetLabel());
    }
}

// root and flags are accepted but not used.
CString CFolderBrowser::Browse(const wchar_t *startFolder, int /*root*/, UINT /*flags*/) {
    const CString before = m_path;
    wxDialog dialog(m_owner, wxID_ANY, L"폴더 찾아보기", wxDefaultPosition, wxSize(360, 440),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY, wxString(m_title.c_str())), 0, wxALL | wxEXPAND, 8);
    m_tree = new wxGenericDirCtrl(&dialog, wxID_ANY, "/", wxDefaultPosition, wxDefaultSize,
                                  wxDIRCTRL_DIR_ONLY | wxDIRCTRL_3D_INTERNAL);
    sizer->Add(m_tree, 1, wxLEFT | wxRIGHT | wxEXPAND, 8);
    // The tree's one top folder is the root; the toolkit's extra home section goes.
    wxTreeCtrl *tree = m_tree->GetTreeCtrl();
    // Items are collected first and deleted afterwards, because deleting them during the cookie
    // walk would break it.
    std::vector<wxTreeItemId> extra;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(m_tree->GetRootId(), cookie); item.IsOk();
         item = tree->GetNextChild(m_tree->GetRootId(), cookie)) {
        auto *data = dynamic_cast<wxDirItemData *>(tree->GetItemData(item));
        // Any top item with no directory data, or with a path other than "/", is removed.
        if (!data || data->m_path != "/")
            extra.push_back(item);
    }
    for (const wxTreeItemId &item : extra)
        tree->Delete(item);
    m_status = new wxStaticText(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxST_ELLIPSIZE_MIDDLE);
    sizer->Add(m_status, 0, wxALL | wxEXPAND, 8);
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
    dialog.SetSizer(sizer);
    m_dialog = &dialog;

    m_tree->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [this](wxTreeEvent &e) {
        OnSelectionChanged();
        e.Skip();
    });
    // A null or empty start folder leaves the tree where it starts.
    if (startFolder && *startFolder)
        m_tree->SetPath(wxString(startFolder));
    // One direct call fills the status line before the dialog shows.
    OnSelectionChanged();

    const int result = dialog.ShowModal();
    // On OK the selection is read once more; on Cancel the path from before the call comes back.
    if (result == wxID_OK)
        OnSelectionChanged();
    else
        m_path = before;
    // The widgets are destroyed with the stack dialog on return, so the pointers are cleared and
    // later calls find none.
    m_dialog = nullptr;
    m_tree = nullptr;
    m_status = nullptr;
    return m_path;
}
