// CDataViewBar: the bar at the bottom of the main frame that hosts the record browser. The
// frame holds one but nothing in the program creates its window; Create makes the bar and
// the browser inside it, the live browser that the data-link functions see.
#pragma once

#include <memory>

#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/MfcString.h"
#include "platform/Types.h"
#include "platform/Wnd.h"

class CDataViewDlg;

class CDataViewBar {
public:
    CDataViewBar();
    ~CDataViewBar();
    CDataViewBar(const CDataViewBar &) = delete;
    CDataViewBar &operator=(const CDataViewBar &) = delete;

    // Makes the bar as a child of parent, at the bottom of the parent's sizer when it has one.
    BOOL Create(wxWindow *parent, const CString &title, UINT id);
    // Destroys the bar's window; the browser closes its source first.
    void Destroy();

    wxWindow *GetWindow() const { return m_bar.get(); }
    CDataViewDlg *GetDataViewDlg() const { return m_dlg.get(); }
    // The browser's window inside the bar, or null.
    wxWindow *GetBrowserWindow() const;

    // Keeps the browser over the bar's whole client area.
    void OnBarResized();

private:
    wxWeakRef<wxWindow> m_bar;
    CWnd m_face; // the bar as the browser's parent
    std::unique_ptr<CDataViewDlg> m_dlg;
};
