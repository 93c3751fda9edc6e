#include "app/shell/BarDocking.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <wx/aui/auibar.h>
#include <wx/aui/floatpane.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "platform/gui/MenuKeys.h"
#include "platform/gui/TitleBar.h"

namespace app {

namespace {

const int kSides[] = {wxAUI_DOCK_TOP, wxAUI_DOCK_BOTTOM, wxAUI_DOCK_LEFT, wxAUI_DOCK_RIGHT};

bool Lying(int direction) {
    return direction == wxAUI_DOCK_TOP || direction == wxAUI_DOCK_BOTTOM;
}

// How far in from the side's edge a point lies (negative outside the area).
int Inward(int direction, const wxRect &area, wxPoint p) {
    switch (direction) {
    case wxAUI_DOCK_TOP:
        return p.y - area.y;
    case wxAUI_DOCK_BOTTOM:
        return area.GetBottom() - p.y;
    case wxAUI_DOCK_LEFT:
        return p.x - area.x;
    default:
        return area.GetRight() - p.x;
    }
}

// The span of a rectangle measured in from the side's edge: [first, last + 1).
std::pair<int, int> InwardSpan(int direction, const wxRect &area, const wxRect &r) {
    switch (direction) {
    case wxAUI_DOCK_TOP:
        return {r.y - area.y, r.GetBottom() + 1 - area.y};
    case wxAUI_DOCK_BOTTOM:
        return {area.GetBottom() - r.GetBottom(), area.GetBottom() + 1 - r.y};
    case wxAUI_DOCK_LEFT:
        return {r.x - area.x, r.GetRight() + 1 - area.x};
    default:
        return {area.GetRight() - r.GetRight(), area.GetRight() + 1 - r.x};
    }
}

// How deep the bars docked on a side reach into the area.
int Depth(int direction, const wxRect &area, const std::vector<DockedBar> &others) {
    int depth = 0;
    for (const DockedBar &b : others)
        if (b.direction == direction)
            depth = std::max(depth, InwardSpan(direction, area, b.screen).second);
    return depth;
}

// A rectangle given along a side and in from its edge, on the screen.
wxRect FromSide(int direction, const wxRect &area, int along, int length, int inward, int thickness) {
    switch (direction) {
    case wxAUI_DOCK_TOP:
        return {area.x + along, area.y + inward, length, thickness};
    case wxAUI_DOCK_BOTTOM:
        return {area.x + along, area.GetBottom() + 1 - inward - thickness, length, thickness};
    case wxAUI_DOCK_LEFT:
        return {area.x + inward, area.y + along, thickness, length};
    default:
        return {area.GetRight() + 1 - inward - thickness, area.y + along, thickness, length};
    }
}

struct Row {
    int first = 0, last = 0; // in from the edge: [first, last)
    int used = 0;            // length taken along the side
};

} // namespace

wxRect KeepInside(wxRect rect, const wxRect &bounds) {
    rect.x = std::max(bounds.x, std::min(rect.x, bounds.GetRight() + 1 - rect.width));
    rect.y = std::max(bounds.y, std::min(rect.y, bounds.GetBottom() + 1 - rect.height));
    return rect;
}

BarPlace PlaceBar(wxPoint pointer, const MovedBar &bar, const wxRect &area,
                  const std::vector<DockedBar> &others, const wxRect &screen, int band) {
    // Among the sides whose dock zone holds the pointer (from band outside the area to the
    // depth of its bars, at least band, inside): the one whose bars it is over, else the one
    // whose edge is nearest.
    int side = 0, nearest = 0;
    bool overBars = false;
    for (const int direction : kSides) {
        const int in = Inward(direction, area, pointer);
        const int depth = Depth(direction, area, others);
        const int along = Lying(direction) ? pointer.x : pointer.y;
        const int from = Lying(direction) ? area.x : area.y;
        const int to = Lying(direction) ? area.GetRight() : area.GetBottom();
        if (in < -band || in > std::max(band, depth) || along < from - band || along > to + band)
            continue;
        // Upright bars stand between the lying ones, which span the whole area.
        const bool between = Lying(direction) || (along >= from + Depth(wxAUI_DOCK_TOP, area, others) &&
                                                  along <= to - Depth(wxAUI_DOCK_BOTTOM, area, others));
        const bool over = in >= 0 && in < depth && between;
        if (!side || (over && !overBars) || (over == overBars && in < nearest)) {
            side = direction;
            nearest = in;
            overBars = over;
        }
    }

    BarPlace place;
    if (!side) {
        place.screen = KeepInside(wxRect(pointer - bar.grab, bar.now), screen);
        return place;
    }
    place.docked = true;
    place.direction = side;

    // Upright bars stand between the lying ones, which span the whole area.
    const bool lying = Lying(side);
    const int length = lying ? bar.horizontal.x : bar.vertical.y;
    const int thickness = lying ? bar.horizontal.y : bar.vertical.x;
    // Held at the same distance from its start as it lies or stands now.
    const int grabAlong = bar.now.y > bar.now.x ? bar.grab.y : bar.grab.x;
    int spanStart = 0, span = lying ? area.width : area.height;
    if (!lying) {
        spanStart = Depth(wxAUI_DOCK_TOP, area, others);
        span -= spanStart + Depth(wxAUI_DOCK_BOTTOM, area, others);
    }
    // Where the bar's middle is let go, along the side from the start of its span.
    const int middle = (lying ? pointer.x - area.x : pointer.y - area.y) - spanStart -
                       std::min(grabAlong, length - 1) + length / 2;

    std::map<int, Row> rows;
    for (const DockedBar &b : others) {
        if (b.direction != side)
            continue;
        const auto [first, last] = InwardSpan(side, area, b.screen);
        auto [it, added] = rows.try_emplace(b.row, Row{first, last, 0});
        it->second.first = std::min(it->second.first, first);
        it->second.last = std::max(it->second.last, last);
        it->second.used += lying ? b.screen.width : b.screen.height;
    }
    int inward = 0;
    if (!rows.empty()) {
        // The row the pointer is over, else the nearest one; a new row beside it when the
        // bar does not fit in.
        auto best = rows.begin();
        int bestDistance = -1;
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            const Row &r = it->second;
            const int distance = nearest < r.first   ? r.first - nearest
                                 : nearest >= r.last ? nearest - r.last + 1
                                                     : 0;
            if (bestDistance < 0 || distance < bestDistance) {
                best = it;
                bestDistance = distance;
            }
        }
        const Row &row = best->second;
        if (row.used + length <= span) {
            place.row = best->first;
            inward = row.first;
        } else if (nearest < row.first) {
            place.row = 0;
            place.newOuterRow = true;
            inward = 0;
        } else {
            int deepest = 0;
            for (const auto &[number, r] : rows)
                deepest = std::max(deepest, r.last);
            place.row = rows.rbegin()->first + 1;
            inward = deepest;
        }
    }
    // The bars of a row stand one after the other from the start of the span, in the order
    // they were let go in: this one before the first whose middle lies past its own.
    int before = 0;
    if (!place.newOuterRow) {
        for (const DockedBar &b : others) {
            if (b.direction != side || b.row != place.row)
                continue;
            const int start = (lying ? b.screen.x - area.x : b.screen.y - area.y) - spanStart;
            const int size = lying ? b.screen.width : b.screen.height;
            if (start + size / 2 < middle) {
                ++place.position;
                before += size;
            }
        }
    }
    place.screen = FromSide(side, area, spanStart + std::min(before, std::max(0, span - length)),
                            std::min(length, span), inward, thickness);
    return place;
}

wxAuiFloatingFrame *BarDockManager::CreateFloatingFrame(wxWindow *parent, const wxAuiPaneInfo &pane) {
    wxAuiFloatingFrame *frame = wxAuiManager::CreateFloatingFrame(parent, pane);
    if (m_made)
        m_made(frame);
    return frame;
}

BarDocking::BarDocking(wxFrame &frame, BarDockManager &manager)
    : m_frame(frame), m_manager(manager), m_track(this) {
    m_manager.SetFloatingFrameMade([this](wxAuiFloatingFrame *f) { FloatingFrameMade(f); });
    Bind(wxEVT_TIMER, &BarDocking::OnTrack, this);
}

BarDocking::~BarDocking() {
    m_manager.SetFloatingFrameMade(nullptr);
    m_track.Stop();
    if (m_drag.bar && m_drag.bar->HasCapture())
        m_drag.bar->ReleaseMouse();
}

void BarDocking::Manage(wxAuiToolBar *bar) {
    m_bars.push_back(bar);
    // Bound before the bar's own handlers, which would start the docking manager's drag.
    bar->Bind(wxEVT_LEFT_DOWN, &BarDocking::OnLeftDown, this);
    bar->Bind(wxEVT_MOTION, &BarDocking::OnMotion, this);
    bar->Bind(wxEVT_LEFT_UP, &BarDocking::OnLeftUp, this);
    bar->Bind(wxEVT_LEFT_DCLICK, &BarDocking::OnDoubleClick, this);
    bar->Bind(wxEVT_MOUSE_CAPTURE_LOST, &BarDocking::OnCaptureLost, this);
}

wxAuiToolBar *BarDocking::BarOf(wxObject *object) const {
    for (wxAuiToolBar *bar : m_bars)
        if (bar == object)
            return bar;
    return nullptr;
}

bool BarDocking::IsGrip(wxAuiToolBar *bar, wxPoint at) const {
    const wxAuiToolBarItem *item = bar->FindToolByPosition(at.x, at.y);
    return !item || item->GetKind() == wxITEM_SEPARATOR;
}

void BarDocking::OnLeftDown(wxMouseEvent &e) {
    wxAuiToolBar *bar = BarOf(e.GetEventObject());
    if (!bar || !IsGrip(bar, e.GetPosition())) {
        e.Skip();
        return;
    }
    EndDrag();
    const wxAuiPaneInfo &pane = m_manager.GetPane(bar);
    m_drag.bar = bar;
    m_drag.grab = e.GetPosition();
    m_drag.start = bar->ClientToScreen(e.GetPosition());
    m_drag.floating = pane.IsFloating() && pane.frame;
    if (m_drag.floating)
        m_drag.windowOffset = m_drag.start - pane.frame->GetPosition();
    if (!bar->HasCapture())
        bar->CaptureMouse();
}

void BarDocking::OnMotion(wxMouseEvent &e) {
    wxAuiToolBar *bar = BarOf(e.GetEventObject());
    if (!bar || bar != m_drag.bar) {
        e.Skip();
        return;
    }
    const wxPoint pointer = wxGetMousePosition();
    if (!m_drag.moving) {
        const int dx = std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_X, bar));
        const int dy = std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, bar));
        if (std::abs(pointer.x - m_drag.start.x) < dx && std::abs(pointer.y - m_drag.start.y) < dy)
            return;
        m_drag.moving = true;
    }
    if (m_drag.floating)
        if (wxWindow *window = m_manager.GetPane(bar).frame)
            window->Move(pointer - m_drag.windowOffset);
    ShowPlace(PlaceAt(bar, pointer, m_drag.grab), m_drag.floating);
}

void BarDocking::OnLeftUp(wxMouseEvent &e) {
    wxAuiToolBar *bar = BarOf(e.GetEventObject());
    if (!bar || bar != m_drag.bar) {
        e.Skip();
        return;
    }
    const Drag drag = m_drag;
    EndDrag();
    if (!drag.moving)
        return;
    const wxPoint pointer = wxGetMousePosition();
    // The layout changes after the bar's own event is over: docking and floating move the
    // bar to another window.
    ++m_pending;
    CallAfter([this, bar, pointer, drag] {
        --m_pending;
        Finish(bar, pointer, drag.grab, drag.floating);
    });
}

void BarDocking::OnDoubleClick(wxMouseEvent &e) {
    wxAuiToolBar *bar = BarOf(e.GetEventObject());
    if (!bar || !IsGrip(bar, e.GetPosition())) {
        e.Skip();
        return;
    }
    // On a docked bar the second press of a quick pair is a press like any other (the
    // toolkit counts two presses at the same place in the bar as a double click, even
    // when the bar moved between them); passed on, it would start the docking manager's
    // own drag.
    if (!m_manager.GetPane(bar).IsFloating()) {
        OnLeftDown(e);
        return;
    }
    EndDrag();
    ++m_pending;
    CallAfter([this, bar] {
        --m_pending;
        DockBack(bar);
    });
}

void BarDocking::OnCaptureLost(wxMouseCaptureLostEvent &e) {
    if (BarOf(e.GetEventObject()) == m_drag.bar) {
        m_drag.bar = nullptr; // the capture is gone already
        EndDrag();
    }
}

void BarDocking::EndDrag() {
    if (m_drag.bar && m_drag.bar->HasCapture())
        m_drag.bar->ReleaseMouse();
    m_drag = Drag();
    if (m_hintShown) {
        m_manager.HideHint();
        m_hintShown = false;
    }
}

void BarDocking::FloatingFrameMade(wxAuiFloatingFrame *frame) {
    // The docking manager would dock the window itself when it is moved, but only after a
    // run of small moves; here it docks wherever the pointer lets it go.
    frame->Bind(wxEVT_MOVE, &BarDocking::OnFloatingMove, this);
    // The bar is a part of the main window: Alt with a letter, and F10, open its menus.
    platform::SendMenuKeysTo(frame, &m_frame);
    // A double click on its title docks the bar back, as one on the bar itself does.
    platform::OnTitleDoubleClick(frame, [this, alive = std::weak_ptr<int>(m_alive), frame] {
        if (alive.expired())
            return;
        for (wxAuiToolBar *bar : m_bars)
            if (m_manager.GetPane(bar).frame == frame) {
                EndDrag();
                ++m_pending;
                CallAfter([this, bar] {
                    --m_pending;
                    DockBack(bar);
                });
            }
    });
}

void BarDocking::OnFloatingMove(wxMoveEvent &e) {
    for (wxAuiToolBar *bar : m_bars) {
        wxAuiPaneInfo &pane = m_manager.GetPane(bar);
        if (!pane.frame || pane.frame != e.GetEventObject())
            continue;
        // The program puts the window where its pane says (or moves it in a drag of its
        // own); anywhere else it is the user who moved it, by its title bar. That move is
        // followed until the button is up, however late its events come.
        const wxPoint at = pane.frame->GetPosition();
        const bool ours = m_drag.bar == bar || at == pane.floating_pos;
        // Wherever it stands, the window comes back there when the layout changes.
        pane.FloatingPosition(at);
        if (!ours && !m_tracked) {
            m_tracked = bar;
            m_trackedAt = at;
            m_track.Start(15);
        }
        return;
    }
}

void BarDocking::OnTrack(wxTimerEvent &) {
    wxAuiToolBar *bar = m_tracked;
    wxWindow *window = bar ? m_manager.GetPane(bar).frame : nullptr;
    if (!window) {
        m_track.Stop();
        m_tracked = nullptr;
        return;
    }
    const wxPoint pointer = wxGetMousePosition();
    // Held by the window's title: along the bar where the pointer is, across at its start.
    const wxPoint grab(std::clamp(pointer.x - bar->GetScreenPosition().x, 0, bar->GetSize().x - 1), 0);
    const wxPoint at = window->GetPosition();
    if (wxGetMouseState().LeftIsDown()) {
        m_trackedAt = at;
        ShowPlace(PlaceAt(bar, pointer, grab), true);
        return;
    }
    // Let go: done once the window stands still, all of its moves come in.
    if (at != m_trackedAt) {
        m_trackedAt = at;
        return;
    }
    m_track.Stop();
    m_tracked = nullptr;
    if (m_hintShown) {
        m_manager.HideHint();
        m_hintShown = false;
    }
    Finish(bar, pointer, grab, true);
}

BarPlace BarDocking::PlaceAt(wxAuiToolBar *bar, wxPoint pointer, wxPoint grab) const {
    const wxRect area(m_frame.ClientToScreen(wxPoint(0, 0)), m_frame.GetClientSize());
    std::vector<DockedBar> others;
    for (wxAuiToolBar *other : m_bars) {
        const wxAuiPaneInfo &pane = m_manager.GetPane(other);
        if (other != bar && pane.IsShown() && pane.IsDocked())
            others.push_back({pane.dock_direction, pane.dock_row, other->GetScreenRect()});
    }
    int display = wxDisplay::GetFromPoint(pointer);
    if (display == wxNOT_FOUND)
        display = wxDisplay::GetFromWindow(&m_frame);
    const wxRect screen =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const MovedBar moved{bar->GetHintSize(wxAUI_DOCK_TOP), bar->GetHintSize(wxAUI_DOCK_LEFT), bar->GetSize(),
                         grab};
    return PlaceBar(pointer, moved, area, others, screen);
}

void BarDocking::ShowPlace(const BarPlace &place, bool floatingWindowMoves) {
    // A floating window that follows the pointer shows by itself where it floats.
    if (place.docked || !floatingWindowMoves) {
        m_manager.ShowHint(place.screen);
        m_hintShown = true;
    } else if (m_hintShown) {
        m_manager.HideHint();
        m_hintShown = false;
    }
}

void BarDocking::Finish(wxAuiToolBar *bar, wxPoint pointer, wxPoint grab, bool wasFloating) {
    const BarPlace place = PlaceAt(bar, pointer, grab);
    if (place.docked)
        Dock(bar, place);
    else if (wasFloating)
        KeepOnScreen(bar);
    else
        Float(bar, place);
}

void BarDocking::Dock(wxAuiToolBar *bar, const BarPlace &place) {
    wxAuiPaneInfo &pane = m_manager.GetPane(bar);
    if (place.newOuterRow) {
        for (wxAuiToolBar *other : m_bars) {
            wxAuiPaneInfo &p = m_manager.GetPane(other);
            if (other != bar && p.IsDocked() && p.dock_direction == place.direction &&
                p.dock_layer == pane.dock_layer)
                ++p.dock_row;
        }
    }
    // The others of the row keep their order and make room at the bar's place.
    std::vector<std::pair<int, wxAuiPaneInfo *>> row;
    for (wxAuiToolBar *other : m_bars) {
        wxAuiPaneInfo &p = m_manager.GetPane(other);
        if (other != bar && p.IsDocked() && p.dock_direction == place.direction &&
            p.dock_layer == pane.dock_layer && p.dock_row == place.row)
            row.emplace_back(
                Lying(place.direction) ? other->GetScreenPosition().x : other->GetScreenPosition().y, &p);
    }
    std::sort(row.begin(), row.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    int next = 0;
    for (auto &[along, p] : row) {
        if (next == place.position)
            ++next;
        p->dock_pos = next++;
    }
    pane.Dock().Direction(place.direction).Row(place.row).Position(place.position);
    pane.BestSize(bar->GetHintSize(place.direction));
    m_manager.Update();
}

void BarDocking::Float(wxAuiToolBar *bar, const BarPlace &place) {
    m_manager.GetPane(bar).Float().FloatingPosition(place.screen.GetPosition());
    m_manager.Update();
    wxAuiPaneInfo &pane = m_manager.GetPane(bar);
    // The bar where the hint showed it (under the pointer where it was held), the window's
    // title above it, and all of it on the screen.
    if (wxWindow *window = pane.frame) {
        const wxPoint frameOffset = window->ClientToScreen(wxPoint(0, 0)) - window->GetPosition();
        pane.FloatingPosition(place.screen.GetPosition() - frameOffset);
        window->Move(pane.floating_pos);
        KeepOnScreen(bar);
    }
}

void BarDocking::KeepOnScreen(wxAuiToolBar *bar) {
    wxAuiPaneInfo &pane = m_manager.GetPane(bar);
    wxWindow *window = pane.frame;
    if (!window)
        return;
    const wxRect rect = window->GetRect();
    int display = wxDisplay::GetFromPoint(rect.GetPosition() + rect.GetSize() / 2);
    if (display == wxNOT_FOUND)
        display = wxDisplay::GetFromPoint(wxGetMousePosition());
    const wxRect screen =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxRect kept = KeepInside(rect, screen);
    pane.FloatingPosition(kept.GetPosition());
    if (kept.GetPosition() != rect.GetPosition())
        window->Move(kept.GetPosition());
}

void BarDocking::DockBack(wxAuiToolBar *bar) {
    wxAuiPaneInfo &pane = m_manager.GetPane(bar);
    if (!pane.IsOk() || !pane.IsFloating())
        return;
    pane.Dock();
    pane.BestSize(bar->GetHintSize(pane.dock_direction));
    m_manager.Update();
}

} // namespace app
