// The main frame's bars as the user moves them with the mouse. A bar is taken by its gripper
// (or any part of it that is no button) and let go: near a side of the frame it docks on
// that side, in the row it is let go on (a new one when it does not fit there), among that
// row's bars in the order they are let go in; elsewhere it floats in a small window of its
// own. A floating bar is taken the same way, or by its window's title bar, and docks when
// let go near a side; a double click on the bar or its title docks it where it was docked
// last. While a bar is moved, a hint shows where it will stand. A floating bar's window
// always stays on the screen. The docking manager only lays the bars out: where they go is
// decided here, so that it is the same with a window manager and without one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

class wxAuiToolBar;

namespace app {

// Where a bar let go goes.
struct BarPlace {
    bool docked = false;
    int direction = 0;        // wxAUI_DOCK_TOP, _RIGHT, _BOTTOM or _LEFT when docked
    int row = 0;              // the row on that side; a new row when it is one past the last
    bool newOuterRow = false; // a new row at the side's edge, the others move in by one
    int position = 0;         // its place in the row: how many bars stand before it
    wxRect screen;            // where the bar will stand on the screen (the hint)
};

// A bar docked on a side, as the layout shows it now.
struct DockedBar {
    int direction = 0;
    int row = 0;
    wxRect screen;
};

// How far outside the frame's dock area, and at least how far inside, a bar let go docks.
constexpr int kDockBand = 32;

// The bar being moved: its sizes lying (top, bottom) and upright (left, right), and as it is
// now, which it keeps when it floats; where in it the pointer holds it.
struct MovedBar {
    wxSize horizontal, vertical, now;
    wxPoint grab;
};

// Decides where a bar goes when the pointer lets it go. area: the frame's dock area on the
// screen; others: the other bars that are docked; screen: the screen's work area, which a
// floating bar stays inside.
BarPlace PlaceBar(wxPoint pointer, const MovedBar &bar, const wxRect &area,
                  const std::vector<DockedBar> &others, const wxRect &screen, int band = kDockBand);

// The rectangle moved the least to lie inside bounds (at bounds' top left when it is larger).
wxRect KeepInside(wxRect rect, const wxRect &bounds);

// The docking manager of the frame's bars: it lays them out and makes the floating windows,
// but leaves the docking of floating bars to BarDocking.
class BarDockManager : public wxAuiManager {
public:
    wxAuiFloatingFrame *CreateFloatingFrame(wxWindow *parent, const wxAuiPaneInfo &pane) override;
    bool CanDockPanel(const wxAuiPaneInfo &) override { return false; }

    // The window that shows where a moved bar will stand, while it shows.
    wxWindow *GetHintWindow() const { return m_hintWnd && m_hintWnd->IsShown() ? m_hintWnd : nullptr; }
    // Called with each floating window the manager makes.
    void SetFloatingFrameMade(std::function<void(wxAuiFloatingFrame *)> made) { m_made = std::move(made); }

private:
    std::function<void(wxAuiFloatingFrame *)> m_made;
};

class BarDocking : public wxEvtHandler {
public:
    BarDocking(wxFrame &frame, BarDockManager &manager);
    ~BarDocking() override;
    BarDocking(const BarDocking &) = delete;
    BarDocking &operator=(const BarDocking &) = delete;

    // Lets the user move the bar; it must be a pane of the manager.
    void Manage(wxAuiToolBar *bar);

    // Docks a floating bar where it was docked last.
    void DockBack(wxAuiToolBar *bar);

    // A bar is being moved, or where it goes is still to be settled.
    bool IsMoving() const { return m_drag.bar || m_tracked || m_pending > 0; }

private:
    struct Drag {
        wxAuiToolBar *bar = nullptr;
        wxPoint grab;         // where in the bar the pointer holds it
        wxPoint start;        // the pointer on the screen when it was taken
        wxPoint windowOffset; // the pointer from its floating window's position
        bool floating = false;
        bool moving = false; // past the drag threshold
    };

    void OnLeftDown(wxMouseEvent &e);
    void OnMotion(wxMouseEvent &e);
    void OnLeftUp(wxMouseEvent &e);
    void OnDoubleClick(wxMouseEvent &e);
    void OnCaptureLost(wxMouseCaptureLostEvent &e);
    void OnFloatingMove(wxMoveEvent &e);
    void OnTrack(wxTimerEvent &e);
    void FloatingFrameMade(wxAuiFloatingFrame *frame);

    // A press there takes the bar, not a button.
    bool IsGrip(wxAuiToolBar *bar, wxPoint at) const;
    BarPlace PlaceAt(wxAuiToolBar *bar, wxPoint pointer, wxPoint grab) const;
    void ShowPlace(const BarPlace &place, bool floatingWindowMoves);
    void Finish(wxAuiToolBar *bar, wxPoint pointer, wxPoint grab, bool wasFloating);
    void Dock(wxAuiToolBar *bar, const BarPlace &place);
    void Float(wxAuiToolBar *bar, const BarPlace &place);
    void KeepOnScreen(wxAuiToolBar *bar);
    void EndDrag();
    wxAuiToolBar *BarOf(wxObject *object) const;

    wxFrame &m_frame;
    BarDockManager &m_manager;
    std::vector<wxAuiToolBar *> m_bars;
    Drag m_drag;
    // A floating window the window manager moves by its title bar: followed until the
    // button goes up.
    wxAuiToolBar *m_tracked = nullptr;
    wxPoint m_trackedAt; // where its window stood at the last look
    wxTimer m_track;
    int m_pending = 0; // moves let go, to be finished once the bar's event is over
    bool m_hintShown = false;
    // Held while this lives: what the toolkit calls later looks here first.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace app
