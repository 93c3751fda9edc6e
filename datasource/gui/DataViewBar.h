// CDataViewBar: the bar at the bottom of the main frame that hosts the record browser. The
// frame holds one but nothing in the program creates its window; Create makes the bar, the
// browser inside it and the live browser that the data-link functions see.
#pragma once

#include <type_traits>

#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/MfcString.h"
#include "platform/Types.h"

class CDataViewDlg;
namespace datasource {
class DataViewWindow;
}

class CDataViewBar {
public:
    CDataViewBar() = default;
    ~CDataViewBar();
    CDataViewBar(const CDataViewBar &) = delete;
    CDataViewBar &operator=(const CDataViewBar &) = delete;

    // Makes the bar as a child of parent, at the bottom of the parent's sizer when it has one.
    BOOL Create(wxWindow *parent, const CString &title, UINT id);
    // Destroys the bar's window; the browser closes its source first.
    void Destroy();

    wxWindow *GetWindow() const { return m_bar.get(); }
    datasource::DataViewWindow *GetBrowserWindow() const { return m_browser.get(); }
    CDataViewDlg *GetDataViewDlg() const;

    // Keeps the browser over the bar's whole client area.
    void OnBarResized();

private:
    wxWeakRef<wxWindow> m_bar;
    wxWeakRef<datasource::DataViewWindow> m_browser;
};
