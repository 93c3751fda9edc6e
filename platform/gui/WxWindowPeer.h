// WxWindowPeer: the real window behind a CWnd. A plain wxWindow child that turns mouse, key,
// scroll, size, paint and capture-lost events into the window messages of the CWnd seam,
// and carries out what the seam asks of a window (scroll bars, capture, cursor, popup menu).
#pragma once

#include <map>
#include <memory>

#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/Wnd.h"

namespace platform {

class WxPeerWindow;

// The running timers of one window: each sends WM_TIMER with its id to the window.
class WxTimers {
public:
    explicit WxTimers(CWnd *wnd) : m_wnd(wnd) {}
    void Set(UINT_PTR id, UINT elapse);
    void Kill(UINT_PTR id);

private:
    CWnd *m_wnd;
    // A killed timer is stopped, not deleted: its own WM_TIMER handler may be the one
    // killing it, and the toolkit still holds it until that handler returns.
    std::map<UINT_PTR, std::unique_ptr<wxTimer>> m_timers;
};

class WxWindowPeer : public IWindowPeer {
public:
    // Makes the wx window for wnd as a child of parent, at rect (parent client coordinates).
    WxWindowPeer(CWnd &wnd, wxWindow *parent, DWORD style, const CRect &rect);
    ~WxWindowPeer() override;

    // The wx window, or null once the toolkit has destroyed it.
    wxWindow *Window() const;

    CSize GetClientSize() const override;
    void Move(const CRect &rectInParent) override;
    void Show(bool show) override;
    void Invalidate(const CRect *rect) override;
    void Update() override;
    void SetCapture(bool capture) override;
    void SetCursor(HCURSOR cursor) override;
    void SetFocus() override;
    bool HasFocus() const override;
    void StyleChanged(DWORD oldStyle, DWORD newStyle) override;
    void ScrollBarChanged(int bar, const SCROLLINFO &info, bool redraw) override;
    UINT TrackPopupMenu(const CMenu &menu, UINT flags, CPoint screen) override;
    CPoint ClientToScreen(CPoint p) const override;
    CPoint ScreenToClient(CPoint p) const override;
    void SetTimer(UINT_PTR id, UINT elapse) override { m_timers.Set(id, elapse); }
    void KillTimer(UINT_PTR id) override { m_timers.Kill(id); }
    void Destroy() override;

private:
    friend class WxPeerWindow;
    void ApplyScrollBar(int bar);

    WxPeerWindow *m_window = nullptr;
    DWORD m_style;
    SCROLLINFO m_bars[2];
    WxTimers m_timers;
};

// A CWnd face for a window the toolkit made itself (a dialog from its template): the CWnd
// reads its size, places it and hosts child windows in it. The window stays its maker's;
// destroying the face leaves it standing.
class WxWindowFace : public IWindowPeer {
public:
    // wnd, when given, is the CWnd this face serves: its timers send it WM_TIMER.
    explicit WxWindowFace(wxWindow *window, CWnd *wnd = nullptr) : m_window(window), m_timers(wnd) {}
    wxWindow *Window() const { return m_window.get(); }

    CSize GetClientSize() const override;
    void Move(const CRect &rectInParent) override;
    void Show(bool show) override;
    void Invalidate(const CRect *rect) override;
    void Update() override;
    CPoint ClientToScreen(CPoint p) const override;
    CPoint ScreenToClient(CPoint p) const override;
    void SetTimer(UINT_PTR id, UINT elapse) override { m_timers.Set(id, elapse); }
    void KillTimer(UINT_PTR id) override { m_timers.Kill(id); }

private:
    wxWeakRef<wxWindow> m_window;
    WxTimers m_timers;
};

// The wx window of a CWnd that has a wx peer or face, else null.
wxWindow *WxWindowOf(const CWnd *wnd);

// Windows created through CWnd::Create get a wx peer under their parent's wx window; posted
// messages are delivered from the wx event loop.
void InstallWxWindowPeers();

// Win32 virtual key for a wx key code (0 when there is none).
UINT VirtualKeyFromWx(int wxKeyCode);

} // namespace platform
