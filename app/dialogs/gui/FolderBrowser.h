// CFolderBrowser: a dialog with the folder tree of the file system (its root is "/") for
// choosing a folder. The title line stands above the tree and a status line under it shows
// the highlighted folder's path. Nothing in the program opens it.
#pragma once

#include <wx/dialog.h>

#include "platform/MfcString.h"
#include "platform/Types.h"

class wxGenericDirCtrl;
class wxStaticText;

// Browse flags of the shell dialog; the status line is always shown here, the others change
// nothing (every folder in the tree is a file-system folder).
enum : UINT { BIF_RETURNONLYFSDIRS = 0x1, BIF_DONTGOBELOWDOMAIN = 0x2, BIF_STATUSTEXT = 0x4 };
// Root folders of the shell dialog; every one is the file system's root here.
enum : int { CSIDL_DESKTOP = 0x0, CSIDL_DRIVES = 0x11 };

class CFolderBrowser {
public:
    explicit CFolderBrowser(wxWindow *owner, const wchar_t *title = nullptr);
    ~CFolderBrowser();
    CFolderBrowser(const CFolderBrowser &) = delete;
    CFolderBrowser &operator=(const CFolderBrowser &) = delete;

    // Shows the tree with startFolder highlighted (when given) and answers the chosen
    // folder's path. Cancel answers the path the browser held before.
    CString Browse(const wchar_t *startFolder = nullptr, int root = CSIDL_DESKTOP, UINT flags = 0);

    const wchar_t *GetPath() const { return m_path.c_str(); }
    const wchar_t *GetDisplayName() const { return m_displayName.c_str(); }

    // While Browse runs: the dialog, its tree and its status line (null otherwise).
    wxDialog *GetDialog() const { return m_dialog; }
    wxGenericDirCtrl *GetTree() const { return m_tree; }
    CString GetStatusText() const;

private:
    void OnSelectionChanged();

    CString m_title;
    CString m_displayName;
    CString m_path;
    wxWindow *m_owner;
    wxDialog *m_dialog = nullptr;
    wxGenericDirCtrl *m_tree = nullptr;
    wxStaticText *m_status = nullptr;
};
