// WxWindowPeer: the real window behind a CWnd. A plain wxWindow child that turns mouse, key,
// scroll, size, paint and capture-lost events into the window messages of the CWnd seam,
// and carries out what the seam asks of a window (scroll bars, capture, cursor, popup menu).
#pragma once

#include <memory>

#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/Wnd.h"

namespace platform {

class WxPeerWindow;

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
    void Destroy() override;

private:
    friend class WxPeerWindow;
    void ApplyScrollBar(int bar);

    WxPeerWindow *m_window = nullptr;
    DWORD m_style;
    SCROLLINFO m_bars[2];
};

// A CWnd face for a window the toolkit made itself (a dialog from its template): the CWnd
// reads its size, places it and hosts child windows in it. The window stays its maker's;
// destroying the face leaves it standing.
class WxWindowFace : public IWindowPeer {
public:
    explicit WxWindowFace(wxWindow *window) : m_window(window) {}
    wxWindow *Window() const { return m_window.get(); }

    CSize GetClientSize() const override;
    void Move(const CRect &rectInParent) override;
    void Show(bool show) override;
    void Invalidate(const CRect *rect) override;
    void Update() override;
    CPoint ClientToScreen(CPoint p) const override;
    CPoint ScreenToClient(CPoint p) const override;

private:
    wxWeakRef<wxWindow> m_window;
};

// The wx window of a CWnd that has a wx peer or face, else null.
wxWindow *WxWindowOf(const CWnd *wnd);

// Windows created through CWnd::Create get a wx peer under their parent's wx window; posted
// messages are delivered from the wx event loop.
void InstallWxWindowPeers();

// Win32 virtual key for a wx key code (0 when there is none).
UINT VirtualKeyFromWx(int wxKeyCode);

} // namespace platform
