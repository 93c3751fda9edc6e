// CMainFrame: the main window. Menu bar, three toolbars (the cool bar with the zoom buttons
// and the zoom box, the file and edit bar, the object bar at the left), the status bar and
// the view. The toolbars dock on any side of the view, float in their own small windows
// and dock again as the user drags them (BarDocking); menu items show the image of
// the toolbar button with the same command. Shortcut keys reach commands only through the
// frame's accelerator table; Alt with a caption's letter, and F10, open the menus (the
// toolkit's menu bar does that, wherever the focus is in the frame; a floating bar's window
// hands those keys on to it).
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include "app/shell/BarDocking.h"
#include "datasource/gui/DataViewBar.h"
#include "platform/Types.h"

class wxAuiToolBar;
class wxComboBox;
class wxStatusBar;
class wxPanel;
class CTabrinoDoc;
class CTabrinoView;
class CTabrinoApp;

class CMainFrame : public wxFrame {
public:
    CMainFrame(CTabrinoApp *app, CTabrinoDoc *document);
    ~CMainFrame() override;

    // Builds the bars, the zoom box, the status bar and the view; false when a bar or its
    // resources cannot be made (start-up then ends).
    bool OnCreate();

    CTabrinoView *GetActiveView() const { return m_view; }
    wxComboBox *GetZoomBox() const { return m_zoomBox; }
    wxAuiToolBar *GetCoolBar() const { return m_coolBar; }
    wxAuiToolBar *GetFileBar() const { return m_fileBar; }
    wxAuiToolBar *GetObjectBar() const { return m_objectBar; }
    // The docking manager of the three bars (their panes are named "cool", "file", "objects").
    wxAuiManager &GetDockManager() { return m_dock; }
    // What moves the bars as the user drags them.
    const app::BarDocking &GetBarDocking() const { return *m_docking; }
    // The record browser's bar: held, never created by the program itself.
    CDataViewBar &GetDataViewBar() { return m_wndDataViewBar; }
    wxWindow *GetBarHost() const;

    // Runs a command as the menu would (view first, then document, frame and application).
    bool ExecuteCommand(UINT id);
    // The command an accelerator key names: the key's virtual-key code and its modifiers
    // must match a row exactly. 0 for no row.
    static UINT AcceleratorCommand(UINT virtualKey, bool ctrl, bool shift, bool alt);

    void UpdateTitle();
    void RebuildRecentFileMenu(const std::vector<wxString> &files);

    // The object bar's toggle (command 32799).
    void ToggleObjectBar();
    void OnZoomSelChange();
    // Enter in the zoom box: a zoom its list holds zooms there; the box then shows the zoom in
    // force, whatever was typed.
    void OnZoomEnter();
    // Sizes the zoom box to show its widest zoom whole in its font, at least 80 pixels wide.
    void FitZoomBox();

private:
    void OnMenu(wxCommandEvent &e);
    void OnUpdateUI(wxUpdateUIEvent &e);
    void OnCharHook(wxKeyEvent &e);
    void OnClose(wxCloseEvent &e);
    void OnDropFiles(wxDropFilesEvent &e);
    void OnIdle(wxIdleEvent &e);
    bool BuildZoomBox();
    void DockBars();
    // Each menu item whose command has a toolbar button takes that button's image.
    void ShowToolbarImagesInMenus(wxMenuBar *menu);
    void ShowPanes(std::initializer_list<wxWindow *> bars, bool show);
    bool IsPaneShown(wxWindow *bar);

    CTabrinoApp *m_app;
    CTabrinoDoc *m_document;
    CTabrinoView *m_view = nullptr;
    wxPanel *m_client = nullptr;
    app::BarDockManager m_dock;
    std::unique_ptr<app::BarDocking> m_docking;
    wxAuiToolBar *m_coolBar = nullptr;
    wxAuiToolBar *m_fileBar = nullptr;
    wxAuiToolBar *m_objectBar = nullptr;
    wxComboBox *m_zoomBox = nullptr;
    wxWindow *m_viewHost = nullptr;
    int m_recentPosition = -1; // where the recent-file list starts in the File menu
    int m_recentCount = 0;
    CDataViewBar m_wndDataViewBar;
};
