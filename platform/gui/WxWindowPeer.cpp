/*
 * Connects CWnd objects to wx windows in both directions. Each WxWindowPeer creates a
 * WxPeerWindow, which turns toolkit paint, size, mouse, key and scroll events into Win32-style
 * messages sent through the CWnd's WindowProc. In the other direction, the peer applies the CWnd's
 * requests (move, show, invalidate, capture, cursor, scroll bars, popup menus) to that window.
 * Each side holds a pointer to the other: the window clears the peer's pointer when it is
 * destroyed, and the peer detaches the window before destroying it, so neither forwards to an
 * object that is gone. InstallWxWindowPeers registers the peer factory and the posted-message
 * waker.
 */
#include "platform/gui/WxWindowPeer.h"

#include <algorithm>
#include <climits>
#include <map>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "platform/gui/MenuKeys.h"
#include "platform/gui/WxDC.h"

namespace platform {

namespace {

// Maps a cursor id to a wx stock cursor; any id not listed, including the arrow itself, falls to
// wxCURSOR_ARROW.
wxStockCursor StockCursor(int id) {
    switch (id) {
    case IDC_IBEAM:
        return wxCURSOR_IBEAM;
    case IDC_WAIT:
        return wxCURSOR_WAIT;
    case IDC_CROSS:
        return wxCURSOR_CROSS;
    case IDC_UPARROW:
        return wxCURSOR_POINT_LEFT;
    case IDC_SIZENWSE:
        return wxCURSOR_SIZENWSE;
    case IDC_SIZENESW:
        return wxCURSOR_SIZENESW;
    case IDC_SIZEWE:
        return wxCURSOR_SIZEWE;
    case IDC_SIZENS:
        return wxCURSOR_SIZENS;
    case IDC_SIZEALL:
        return wxCURSOR_SIZING;
    case IDC_NO:
        return wxCURSOR_NO_ENTRY;
    case IDC_HAND:
        return wxCURSOR_HAND;
    default:
        return wxCURSOR_ARROW;
    }
}

// Maps a wx scroll event type to its SB_ code; thumb release becomes SB_THUMBPOSITION, and any
// other type becomes SB_ENDSCROLL.
UINT ScrollCode(wxEventType t) {
    if (t == wxEVT_SCROLLWIN_LINEUP)
        return SB_LINEUP;
    if (t == wxEVT_SCROLLWIN_LINEDOWN)
        return SB_LINEDOWN;
    if (t == wxEVT_SCROLLWIN_PAGEUP)
        return SB_PAGEUP;
    if (t == wxEVT_SCROLLWIN_PAGEDOWN)
        return SB_PAGEDOWN;
    if (t == wxEVT_SCROLLWIN_THUMBTRACK)
        return SB_THUMBTRACK;
    if (t == wxEVT_SCROLLWIN_THUMBRELEASE)
        return SB_THUMBPOSITION;
    if (t == wxEVT_SCROLLWIN_TOP)
        return SB_TOP;
    if (t == wxEVT_SCROLLWIN_BOTTOM)
        return SB_BOTTOM;
    return SB_ENDSCROLL;
}

// Builds the wx menu recursively and records, for each command item, which CMenu id its wx id
// stands for, so the toolkit's choice can be turned back into a command. For example, the first
// command item gets wxID_HIGHEST + 1 and the second gets wxID_HIGHEST + 2.
void AppendItems(wxMenu &out, const CMenu &menu, std::map<int, UINT> &ids) {
    for (const CMenu::Item &item : menu.Items()) {
        if (item.flags & MF_SEPARATOR) {
            out.AppendSeparator();
            continue;
        }
        // The number comes from the map's size, so it only advances when a command item is
        // recorded; a popup's number is never stored, and the first item of its submenu reuses it.
        const int wxId = wxID_HIGHEST + 1 + static_cast<int>(ids.size());
        if (item.flags & MF_POPUP) {
            auto *sub = new wxMenu;
            // A popup entry with no menu still gets an empty submenu.
            if (item.popup)
                AppendItems(*sub, *item.popup, ids);
            out.AppendSubMenu(sub, wxString(item.text.str()));
            continue;
        }
        // Recorded before appending, so a disabled item still maps back if the toolkit reports it.
        ids[wxId] = item.id;
        wxMenuItem *mi = (item.flags & MF_CHECKED) ? out.AppendCheckItem(wxId, wxString(item.text.str()))
                                                   : out.Append(wxId, wxString(item.text.str()));
        if (item.flags & MF_CHECKED)
            mi->Check(true);
        if (item.flags & (MF_GRAYED | MF_DISABLED))
            mi->Enable(false);
    }
}

} // namespace

// Letters are folded to upper case because letter virtual keys are the upper-case character codes;
// for example, 'q' becomes 'Q'. F keys and keypad digits map by offset, so WXK_F5 gives VK_F1 + 4.
// Keypad navigation keys share the main keys' codes. A result of 0 means no mapping, and OnKey
// then leaves the key to the toolkit.
UINT VirtualKeyFromWx(int k) {
    if (k >= 'a' && k <= 'z')
        return static_cast<UINT>(k - 'a' + 'A');
    if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9'))
        return static_cast<UINT>(k);
    if (k >= WXK_F1 && k <= WXK_F24)
        return VK_F1 + static_cast<UINT>(k - WXK_F1);
    if (k >= WXK_NUMPAD0 && k <= WXK_NUMPAD9)
        return VK_NUMPAD0 + static_cast<UINT>(k - WXK_NUMPAD0);
    switch (k) {
    case WXK_BACK:
        return VK_BACK;
    case WXK_TAB:
        return VK_TAB;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return VK_RETURN;
    case WXK_SHIFT:
        return VK_SHIFT;
    case WXK_CONTROL:
        return VK_CONTROL;
    case WXK_ALT:
        return VK_MENU;
    case WXK_ESCAPE:
        return VK_ESCAPE;
    case WXK_SPACE:
        return VK_SPACE;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return VK_PRIOR;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return VK_NEXT;
    case WXK_END:
    case WXK_NUMPAD_END:
        return VK_END;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return VK_HOME;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return VK_LEFT;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return VK_UP;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return VK_RIGHT;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return VK_DOWN;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        return VK_INSERT;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return VK_DELETE;
    case WXK_NUMPAD_MULTIPLY:
        return VK_MULTIPLY;
    case WXK_NUMPAD_ADD:
        return VK_ADD;
    case WXK_NUMPAD_SUBTRACT:
        return VK_SUBTRACT;
    case WXK_NUMPAD_DECIMAL:
        return VK_DECIMAL;
    case WXK_NUMPAD_DIVIDE:
        return VK_DIVIDE;
    default:
        return 0;
    }
}

// The wx window itself: it forwards its events to the CWnd while both live.
class WxPeerWindow : public wxWindow {
public:
    // The background style is set before the two-step Create so the toolkit leaves the background
    // to OnPaint and its buffered DC.
    WxPeerWindow(WxWindowPeer *peer, CWnd *wnd, wxWindow *parent, const CRect &rect)
        : m_peer(peer), m_wnd(wnd) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Create(parent, wxID_ANY, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()),
               wxWANTS_CHARS | wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE);
        // Both scroll bars start with no range; ApplyScrollBar gives them one once the window sets
        // one.
        SetScrollbar(wxHORIZONTAL, 0, 0, 0);
        SetScrollbar(wxVERTICAL, 0, 0, 0);
        Bind(wxEVT_PAINT, &WxPeerWindow::OnPaint, this);
        Bind(wxEVT_SIZE, &WxPeerWindow::OnSize, this);
        Bind(wxEVT_LEFT_DOWN, &WxPeerWindow::OnMouse, this);
        Bind(wxEVT_LEFT_UP, &WxPeerWindow::OnMouse, this);
        Bind(wxEVT_LEFT_DCLICK, &WxPeerWindow::OnMouse, this);
        Bind(wxEVT_RIGHT_DOWN, &WxPeerWindow::OnMouse, this);
        Bind(wxEVT_RIGHT_UP, &WxPeerWindow::OnMouse, this);
        Bind(wxEVT_MOTION, &WxPeerWindow::OnMouse, this);
        Bind(wxEVT_MOUSEWHEEL, &WxPeerWindow::OnMouse, this);
        Bind(wxEVT_MOUSE_CAPTURE_LOST, &WxPeerWindow::OnCaptureLost, this);
        Bind(wxEVT_KEY_DOWN, &WxPeerWindow::OnKey, this);
        Bind(wxEVT_KEY_UP, &WxPeerWindow::OnKey, this);
        Bind(wxEVT_SCROLLWIN_TOP, &WxPeerWindow::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_BOTTOM, &WxPeerWindow::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_LINEUP, &WxPeerWindow::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_LINEDOWN, &WxPeerWindow::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_PAGEUP, &WxPeerWindow::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_PAGEDOWN, &WxPeerWindow::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_THUMBTRACK, &WxPeerWindow::OnScroll, this);
        Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &WxPeerWindow::OnScroll, this);
    }

    // The toolkit can destroy this window on its own, for instance with its parent; clearing the
    // peer's pointer then turns the peer's later calls into no-ops.
    ~WxPeerWindow() override {
        if (m_peer)
            m_peer->m_window = nullptr;
    }

    // The CWnd side is going away: no more forwarding.
    void Detach() {
        m_peer = nullptr;
        m_wnd = nullptr;
    }

    // Reports the client size only when it differs from the last report; m_lastSize starts at
    // -1,-1, so the first call always reports. Move and StyleChanged call this directly so the
    // CWnd learns its size at once instead of waiting for a size event.
    void SendSizeNow() {
        if (!m_wnd)
            return;
        const wxSize s = wxWindow::GetClientSize();
        if (s == m_lastSize)
            return;
        m_lastSize = s;
        m_wnd->NotifySize(s.x, s.y);
    }

private:
    // The paint DC is created even when detached, as wx paint handlers need; a detached window is
    // just cleared to white.
    void OnPaint(wxPaintEvent &) {
        wxAutoBufferedPaintDC dc(this);
        if (!m_wnd) {
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            return;
        }
        WxDC cdc(dc);
        m_wnd->Paint(cdc);
    }

    void OnSize(wxSizeEvent &e) {
        SendSizeNow();
        e.Skip();
    }

    // Besides building the MK_ flags, this updates the platform's Shift, Control and Alt key state
    // so key-state queries made while the message is handled agree with the event; Alt has no MK_
    // flag of its own.
    UINT KeyFlags(const wxMouseState &m) {
        platform::SetKeyDown(VK_SHIFT, m.ShiftDown());
        platform::SetKeyDown(VK_CONTROL, m.ControlDown());
        platform::SetKeyDown(VK_MENU, m.AltDown());
        UINT flags = 0;
        if (m.LeftIsDown())
            flags |= MK_LBUTTON;
        if (m.RightIsDown())
            flags |= MK_RBUTTON;
        if (m.MiddleIsDown())
            flags |= MK_MBUTTON;
        if (m.ShiftDown())
            flags |= MK_SHIFT;
        if (m.ControlDown())
            flags |= MK_CONTROL;
        return flags;
    }

    void OnMouse(wxMouseEvent &e) {
        if (!m_wnd)
            return;
        // A local copy, since handling a message can detach this window and clear m_wnd.
        CWnd *wnd = m_wnd;
        UINT flags = KeyFlags(e);
        const wxPoint p = e.GetPosition();
        const wxPoint screen = ClientToScreen(p);
        // The message position is recorded in screen coordinates before any message is sent.
        platform::SetMessagePos(CPoint(screen.x, screen.y));
        const wxEventType t = e.GetEventType();
        const LPARAM lp = MAKELPARAM(p.x, p.y);
        // The button that changes is reported in its new state, as Win32 does.
        if (t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_DCLICK)
            flags |= MK_LBUTTON;
        if (t == wxEVT_LEFT_UP)
            flags &= ~MK_LBUTTON;
        if (t == wxEVT_RIGHT_DOWN)
            flags |= MK_RBUTTON;
        if (t == wxEVT_RIGHT_UP)
            flags &= ~MK_RBUTTON;
        // A click brings the keyboard back to this window even when the seam still counts it
        // as focused (the user may have typed into another control meanwhile).
        if ((t == wxEVT_LEFT_DOWN || t == wxEVT_RIGHT_DOWN) && wxWindow::FindFocus() != this &&
            CWnd::GetCapture() != wnd && wnd->HasFocus())
            wxWindow::SetFocus();
        // Only after WM_SETCURSOR has been handled (which may detach the window) is m_wnd checked
        // again for the move.
        if (t == wxEVT_LEFT_DOWN) {
            // Win32 turns the second press of a double click into WM_LBUTTONDBLCLK; the toolkit
            // reports that press and then a double click, so the press is turned here and the
            // toolkit's double click that follows is dropped.
            const bool second = IsSecondPress(e);
            wnd->WindowProc(second ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, flags, lp);
        } else if (t == wxEVT_LEFT_UP) {
            wnd->WindowProc(WM_LBUTTONUP, flags, lp);
        } else if (t == wxEVT_LEFT_DCLICK) {
            // A set m_doubleSent means the press already went out as WM_LBUTTONDBLCLK, so the
            // toolkit's own double click is dropped and the flag cleared; otherwise it is passed
            // on.
            if (m_doubleSent)
                m_doubleSent = false;
            else
                wnd->WindowProc(WM_LBUTTONDBLCLK, flags, lp);
        } else if (t == wxEVT_RIGHT_DOWN)
            wnd->WindowProc(WM_RBUTTONDOWN, flags, lp);
        else if (t == wxEVT_RIGHT_UP)
            wnd->WindowProc(WM_RBUTTONUP, flags, lp);
        else if (t == wxEVT_MOUSEWHEEL) {
            // As in Win32, the wheel message carries the delta in the high word and screen
            // coordinates in lParam; when WindowProc returns 0, Skip lets the toolkit handle the
            // wheel further.
            const int delta = e.GetWheelRotation();
            if (!wnd->WindowProc(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(flags), delta),
                                 MAKELPARAM(screen.x, screen.y)))
                e.Skip();
        } else if (t == wxEVT_MOTION) {
            // Win32 asks for the cursor before each move, except while the mouse is captured.
            if (CWnd::GetCapture() != wnd) {
                // HTCLIENT is the hit-test code for the client area; when the window sets no
                // cursor (returns 0), the arrow is shown.
                constexpr UINT HTCLIENT = 1;
                if (!wnd->WindowProc(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd),
                                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)))
                    wxWindow::SetCursor(wxCursor(wxCURSOR_ARROW));
            }
            if (m_wnd)
                m_wnd->WindowProc(WM_MOUSEMOVE, flags, lp);
        }
    }

    // A press completes a double click when an earlier press is pending and not already used, and
    // it comes within the time limit (500 ms when the system reports none) and within at least 4
    // pixels on each axis. For example, with a 500 ms limit, a press at t=1000 at (10,10) then one
    // at t=1300 at (12,11) is a second press. m_hasPress is then cleared, so a third quick press
    // starts a new pair instead of making another double click. Timestamps that go backwards never
    // count.
    bool IsSecondPress(const wxMouseEvent &e) {
        const long now = e.GetTimestamp();
        const wxPoint p = e.GetPosition();
        const long limit = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) > 0
                               ? wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC)
                               : 500;
        const int dx = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_X), 4);
        const int dy = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_Y), 4);
        const bool second = m_hasPress && !m_doubleSent && now - m_pressTime >= 0 &&
                            now - m_pressTime <= limit && std::abs(p.x - m_pressPos.x) <= dx &&
                            std::abs(p.y - m_pressPos.y) <= dy;
        m_doubleSent = second;
        m_hasPress = !second;
        m_pressTime = now;
        m_pressPos = p;
        return second;
    }

    // wx expects capture-lost events to be handled whenever a window captures the mouse; the CWnd
    // is told so it can drop its own capture state.
    void OnCaptureLost(wxMouseCaptureLostEvent &) {
        if (m_wnd)
            m_wnd->NotifyCaptureLost();
    }

    void OnKey(wxKeyEvent &e) {
        if (!m_wnd) {
            e.Skip();
            return;
        }
        // Modifier state is updated before the key is mapped so handlers see the current Shift,
        // Control and Alt state.
        platform::SetKeyDown(VK_SHIFT, e.ShiftDown());
        platform::SetKeyDown(VK_CONTROL, e.ControlDown());
        platform::SetKeyDown(VK_MENU, e.AltDown());
        const UINT vk = VirtualKeyFromWx(e.GetKeyCode());
        // A menu bar's key is left to the toolkit: taken here it would reach no menu.
        if (!vk || IsMenuBarKey(e)) {
            e.Skip();
            return;
        }
        // The key is not skipped, so the toolkit makes no char event from it; lParam 1 is a repeat
        // count of one.
        m_wnd->WindowProc(e.GetEventType() == wxEVT_KEY_DOWN ? WM_KEYDOWN : WM_KEYUP, vk, 1);
    }

    // Toolkit positions count from 0, so nMin is added back; for example, with nMin 10 and the
    // thumb at 5, the window gets 15. m_peer is checked again after WindowProc because the handler
    // may have detached this window.
    void OnScroll(wxScrollWinEvent &e) {
        if (!m_wnd || !m_peer)
            return;
        const int bar = e.GetOrientation() == wxHORIZONTAL ? SB_HORZ : SB_VERT;
        const int pos = e.GetPosition() + m_peer->m_bars[bar].nMin;
        m_wnd->WindowProc(bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
                          MAKEWPARAM(static_cast<int>(ScrollCode(e.GetEventType())), pos), 0);
        // The seam owns the position: put the toolkit's bar back where the window left it.
        if (m_peer)
            m_peer->ApplyScrollBar(bar);
    }

    WxWindowPeer *m_peer;
    CWnd *m_wnd;
    wxSize m_lastSize{-1, -1};
    bool m_hasPress = false;   // a first press that a second one may complete
    bool m_doubleSent = false; // the last press went out as a double click
    long m_pressTime = 0;
    wxPoint m_pressPos;
};

// One wxTimer per id, created on the first Set and reused later; setting an id again restarts it
// with the new interval. The interval is clamped to 1..INT_MAX because Start takes an int, so 0
// becomes 1 ms. Each tick sends WM_TIMER synchronously to the CWnd.
void WxTimers::Set(UINT_PTR id, UINT elapse) {
    if (!m_wnd)
        return;
    std::unique_ptr<wxTimer> &timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<wxTimer>();
        timer->Bind(wxEVT_TIMER, [wnd = m_wnd, id](wxTimerEvent &) { wnd->SendMessage(WM_TIMER, id, 0); });
    }
    timer->Start(static_cast<int>(std::clamp<UINT>(elapse, 1, INT_MAX)));
}

// Stops the timer but keeps it in the map for a later Set with the same id; unknown ids are
// ignored.
void WxTimers::Kill(UINT_PTR id) {
    if (const auto found = m_timers.find(id); found != m_timers.end())
        found->second->Stop();
}

// wx windows start shown, so a window without WS_VISIBLE is hidden right after creation.
WxWindowPeer::WxWindowPeer(CWnd &wnd, wxWindow *parent, DWORD style, const CRect &rect)
    : m_style(style), m_timers(&wnd) {
    m_window = new WxPeerWindow(this, &wnd, parent, rect);
    if (!(style & WS_VISIBLE))
        m_window->Hide();
}

WxWindowPeer::~WxWindowPeer() {
    Destroy();
}

wxWindow *WxWindowPeer::Window() const {
    return m_window;
}

CSize WxWindowPeer::GetClientSize() const {
    if (!m_window)
        return {};
    wxSize s = m_window->GetClientSize();
    return CSize(s.x, s.y);
}

void WxWindowPeer::Move(const CRect &r) {
    if (!m_window)
        return;
    m_window->SetSize(r.left, r.top, r.Width(), r.Height());
    m_window->SendSizeNow();
}

void WxWindowPeer::Show(bool show) {
    if (m_window)
        m_window->Show(show);
}

// The rectangle is normalized so one with swapped corners still gives a positive width; false asks
// the toolkit not to erase the background.
void WxWindowPeer::Invalidate(const CRect *rect) {
    if (!m_window)
        return;
    if (rect) {
        CRect r = *rect;
        r.NormalizeRect();
        wxRect wr(r.left, r.top, r.Width(), r.Height());
        m_window->Refresh(false, &wr);
    } else {
        m_window->Refresh(false);
    }
}

void WxWindowPeer::Update() {
    if (m_window)
        m_window->Update();
}

// HasCapture is checked first so repeated calls neither stack captures in the toolkit nor release
// one it does not hold.
void WxWindowPeer::SetCapture(bool capture) {
    if (!m_window)
        return;
    if (capture && !m_window->HasCapture())
        m_window->CaptureMouse();
    else if (!capture && m_window->HasCapture())
        m_window->ReleaseMouse();
}

// The handle is turned into a cursor id and then into a stock wx cursor; ids without a stock match
// show the arrow.
void WxWindowPeer::SetCursor(HCURSOR cursor) {
    if (m_window)
        m_window->SetCursor(wxCursor(StockCursor(CursorId(cursor))));
}

void WxWindowPeer::SetFocus() {
    if (m_window)
        m_window->SetFocus();
}

bool WxWindowPeer::HasFocus() const {
    return m_window && wxWindow::FindFocus() == m_window;
}

// XOR picks out the style bits that changed, so only a scroll bar whose bit flipped is reapplied.
// The size is sent again because adding or removing a scroll bar changes the client area.
void WxWindowPeer::StyleChanged(DWORD oldStyle, DWORD newStyle) {
    m_style = newStyle;
    if (!m_window)
        return;
    if ((oldStyle ^ newStyle) & WS_HSCROLL)
        ApplyScrollBar(SB_HORZ);
    if ((oldStyle ^ newStyle) & WS_VSCROLL)
        ApplyScrollBar(SB_VERT);
    if ((oldStyle ^ newStyle) & WS_VISIBLE)
        m_window->Show((newStyle & WS_VISIBLE) != 0);
    m_window->SendSizeNow();
}

// Win32 ranges are inclusive from nMin to nMax, while the toolkit counts from 0. For example, nMin
// 0, nMax 99, nPage 10 and nPos 30 give position 30, thumb 10 and range 100. The bar is emptied
// when its style bit is off or the range is empty.
void WxWindowPeer::ApplyScrollBar(int bar) {
    if (!m_window || (bar != SB_HORZ && bar != SB_VERT))
        return;
    const int orient = bar == SB_HORZ ? wxHORIZONTAL : wxVERTICAL;
    const DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    const SCROLLINFO &si = m_bars[bar];
    if (!(m_style & bit) || si.nMax <= si.nMin) {
        m_window->SetScrollbar(orient, 0, 0, 0);
        return;
    }
    m_window->SetScrollbar(orient, si.nPos - si.nMin, static_cast<int>(si.nPage), si.nMax - si.nMin + 1);
}

// Stored before applying so OnScroll can read nMin later; bars other than the two window bars are
// ignored.
void WxWindowPeer::ScrollBarChanged(int bar, const SCROLLINFO &info, bool /*redraw*/) {
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    m_bars[bar] = info;
    ApplyScrollBar(bar);
}

// The menu runs modally; the point is converted to client coordinates for the toolkit. A cancelled
// menu returns an id absent from the map, which yields 0.
UINT WxWindowPeer::TrackPopupMenu(const CMenu &menu, UINT /*flags*/, CPoint screen) {
    if (!m_window)
        return 0;
    wxMenu popup;
    std::map<int, UINT> ids;
    AppendItems(popup, menu, ids);
    const wxPoint at = m_window->ScreenToClient(wxPoint(screen.x, screen.y));
    const int chosen = m_window->GetPopupMenuSelectionFromUser(popup, at);
    auto it = ids.find(chosen);
    return it == ids.end() ? 0 : it->second;
}

CPoint WxWindowPeer::ClientToScreen(CPoint p) const {
    if (!m_window)
        return p;
    wxPoint s = m_window->ClientToScreen(wxPoint(p.x, p.y));
    return CPoint(s.x, s.y);
}

CPoint WxWindowPeer::ScreenToClient(CPoint p) const {
    if (!m_window)
        return p;
    wxPoint c = m_window->ScreenToClient(wxPoint(p.x, p.y));
    return CPoint(c.x, c.y);
}

// m_window is cleared first, and capture is released so the toolkit does not keep it for a window
// being destroyed. Detach stops any events that arrive before the window is gone from reaching the
// CWnd or this peer.
void WxWindowPeer::Destroy() {
    if (!m_window)
        return;
    WxPeerWindow *w = m_window;
    m_window = nullptr;
    if (w->HasCapture())
        w->ReleaseMouse();
    w->Detach();
    w->Destroy();
}

// Same geometry calls as the peer, over the wx window in m_window; Move here sends no size
// notification.
CSize WxWindowFace::GetClientSize() const {
    if (!m_window)
        return {};
    const wxSize s = m_window->GetClientSize();
    return CSize(s.x, s.y);
}

void WxWindowFace::Move(const CRect &r) {
    if (m_window)
        m_window->SetSize(r.left, r.top, r.Width(), r.Height());
}

void WxWindowFace::Show(bool show) {
    if (m_window)
        m_window->Show(show);
}

void WxWindowFace::Invalidate(const CRect *rect) {
    if (!m_window)
        return;
    if (!rect) {
        m_window->Refresh(false);
        return;
    }
    CRect r = *rect;
    r.NormalizeRect();
    const wxRect wr(r.left, r.top, r.Width(), r.Height());
    m_window->Refresh(false, &wr);
}

void WxWindowFace::Update() {
    if (m_window)
        m_window->Update();
}

CPoint WxWindowFace::ClientToScreen(CPoint p) const {
    if (!m_window)
        return p;
    const wxPoint s = m_window->ClientToScreen(wxPoint(p.x, p.y));
    return CPoint(s.x, s.y);
}

CPoint WxWindowFace::ScreenToClient(CPoint p) const {
    if (!m_window)
        return p;
    const wxPoint c = m_window->ScreenToClient(wxPoint(p.x, p.y));
    return CPoint(c.x, c.y);
}

// Tries both peer kinds; a null CWnd or any other peer yields null.
wxWindow *WxWindowOf(const CWnd *wnd) {
    if (!wnd)
        return nullptr;
    if (auto *peer = dynamic_cast<WxWindowPeer *>(wnd->GetPeer()))
        return peer->Window();
    if (auto *face = dynamic_cast<WxWindowFace *>(wnd->GetPeer()))
        return face->Window();
    return nullptr;
}

void InstallWxWindowPeers() {
    platform::SetWindowPeerFactory(
        [](CWnd &wnd, CWnd *parent, DWORD style, const CRect &rect, UINT) -> std::unique_ptr<IWindowPeer> {
            wxWindow *parentWindow = WxWindowOf(parent);
            if (!parentWindow)
                return nullptr;
            return std::make_unique<WxWindowPeer>(wnd, parentWindow, style, rect);
        });
    // Posting a message wakes the event loop: CallAfter runs DeliverPostedMessages from it, and
    // nothing happens when there is no app.
    platform::SetPostedMessageWaker([] {
        if (wxTheApp)
            wxTheApp->CallAfter([] { platform::DeliverPostedMessages(); });
    });
}

} // namespace platform
