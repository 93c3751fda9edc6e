// CWnd: the small window seam the editor and the rulers are written against.
//
// A CWnd keeps what Win32 kept for a window and the label code relies on: style bits,
// two scroll-bar models with the Win32 clamping rules, the redraw switch, mouse capture,
// focus and the client size. Anything that needs a real window goes through an
// IWindowPeer: the wx peer (platform/gui) translates real events into WindowProc calls
// and paints through CWnd::Paint; tests use a fake peer.
//
// Message flow:
//  - the peer calls WindowProc(WM_LBUTTONDOWN, MK_..., MAKELPARAM(x, y)) and so on, and
//    CWnd::Paint(dc) from its paint handler (it supplies a double-buffered CDC);
//  - size changes come back through NotifySize, lost capture through NotifyCaptureLost;
//  - SendMessage is synchronous (WindowProc of the target); PostMessage queues until
//    platform::DeliverPostedMessages runs (the wx app schedules it after each event,
//    tests call it), which is how a popup menu's command arrives after the menu returns.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/MfcString.h"
#include "platform/Types.h"

class CDC;
class CWnd;
class CMenu;
class CScrollBar;

using HWND = CWnd *;
using SHORT = int16_t;
using UINT_PTR = uintptr_t;

// ---------------------------------------------------------------------------------------------
// Messages, flags and keys (Win32 values).
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_SETREDRAW = 0x000B,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_ERASEBKGND = 0x0014,
    WM_SETCURSOR = 0x0020,
    WM_GETDLGCODE = 0x0087,
    WM_COPYDATA = 0x004A,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MOUSEWHEEL = 0x020A,
    WM_CAPTURECHANGED = 0x0215,
    WM_USER = 0x0400,
    WM_APP = 0x8000,
};

// Mouse-message key flags.
enum : UINT { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10 };

// Virtual keys; letters and digits are their upper-case ASCII codes ('A', '0').
enum : UINT {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
};

enum : UINT { DLGC_WANTARROWS = 0x01, DLGC_WANTTAB = 0x02, DLGC_WANTALLKEYS = 0x04, DLGC_WANTCHARS = 0x80 };

// Window styles.
enum : DWORD {
    WS_OVERLAPPED = 0x00000000,
    WS_TABSTOP = 0x00010000,
    WS_GROUP = 0x00020000,
    WS_HSCROLL = 0x00100000,
    WS_VSCROLL = 0x00200000,
    WS_BORDER = 0x00800000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_DISABLED = 0x08000000,
    WS_VISIBLE = 0x10000000,
    WS_CHILD = 0x40000000,
};

enum : UINT {
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOACTIVATE = 0x0010,
    SWP_FRAMECHANGED = 0x0020,
};
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5 };
enum : UINT { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
enum : UINT {
    RDW_INVALIDATE = 0x0001,
    RDW_INTERNALPAINT = 0x0002,
    RDW_ERASE = 0x0004,
    RDW_VALIDATE = 0x0008,
    RDW_NOERASE = 0x0020,
    RDW_ALLCHILDREN = 0x0080,
    RDW_UPDATENOW = 0x0100,
    RDW_ERASENOW = 0x0200,
    RDW_FRAME = 0x0400,
};

// Scroll bars.
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };
enum : UINT {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_LEFT = 6,
    SB_BOTTOM = 7,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};
enum : UINT {
    SIF_RANGE = 0x01,
    SIF_PAGE = 0x02,
    SIF_POS = 0x04,
    SIF_DISABLENOSCROLL = 0x08,
    SIF_TRACKPOS = 0x10,
    SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO *;

// Menus.
enum : UINT {
    MF_STRING = 0x0000,
    MF_ENABLED = 0x0000,
    MF_BYCOMMAND = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_UNCHECKED = 0x0000,
    MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010,
    MF_BYPOSITION = 0x0400,
    MF_SEPARATOR = 0x0800,
};
enum : UINT {
    TPM_LEFTALIGN = 0x0000,
    TPM_LEFTBUTTON = 0x0000,
    TPM_RIGHTBUTTON = 0x0002,
    TPM_CENTERALIGN = 0x0004,
    TPM_RIGHTALIGN = 0x0008,
    TPM_NONOTIFY = 0x0080,
    TPM_RETURNCMD = 0x0100,
};

// Framework command ids the editor and the view share (macros, as resource headers have them).
#ifndef ID_FILE_NEW
#define ID_FILE_NEW 0xE100
#endif
#ifndef ID_FILE_OPEN
#define ID_FILE_OPEN 0xE101
#endif
#ifndef ID_FILE_SAVE
#define ID_FILE_SAVE 0xE103
#endif
#ifndef ID_FILE_SAVE_AS
#define ID_FILE_SAVE_AS 0xE104
#endif
#ifndef ID_FILE_PRINT
#define ID_FILE_PRINT 0xE107
#endif
#ifndef ID_FILE_PRINT_DIRECT
#define ID_FILE_PRINT_DIRECT 0xE108
#endif
#ifndef ID_FILE_PRINT_PREVIEW
#define ID_FILE_PRINT_PREVIEW 0xE109
#endif
#ifndef ID_EDIT_CLEAR
#define ID_EDIT_CLEAR 0xE120
#endif
#ifndef ID_EDIT_COPY
#define ID_EDIT_COPY 0xE122
#endif
#ifndef ID_EDIT_CUT
#define ID_EDIT_CUT 0xE123
#endif
#ifndef ID_EDIT_PASTE
#define ID_EDIT_PASTE 0xE125
#endif
#ifndef ID_EDIT_SELECT_ALL
#define ID_EDIT_SELECT_ALL 0xE12A
#endif
#ifndef ID_EDIT_UNDO
#define ID_EDIT_UNDO 0xE12B
#endif
#ifndef ID_APP_EXIT
#define ID_APP_EXIT 0xE141
#endif

constexpr WORD LOWORD(uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) {
    return static_cast<WPARAM>(static_cast<uint32_t>(MAKELPARAM(lo, hi)));
}
// Signed client coordinates of a mouse message (negative while captured outside the window).
constexpr int GET_X_LPARAM(LPARAM lp) {
    return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lp)));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lp)));
}

// ---------------------------------------------------------------------------------------------
// Cursors: the system cursors by their Win32 ids. LoadCursor(nullptr, IDC_...) hands out one
// shared handle per kind; a null HCURSOR means "no cursor of our own".
enum : int {
    IDC_ARROW = 32512,
    IDC_IBEAM = 32513,
    IDC_WAIT = 32514,
    IDC_CROSS = 32515,
    IDC_UPARROW = 32516,
    IDC_SIZENWSE = 32642,
    IDC_SIZENESW = 32643,
    IDC_SIZEWE = 32644,
    IDC_SIZENS = 32645,
    IDC_SIZEALL = 32646,
    IDC_NO = 32648,
    IDC_HAND = 32649,
};
struct CursorHandle {
    int id; // one of IDC_*
};
using HCURSOR = const CursorHandle *;
using HINSTANCE = void *;

// nullptr for an id that is not a system cursor.
HCURSOR LoadCursor(HINSTANCE instance, int cursorId);
// The IDC_ id of a cursor handle, 0 for null.
inline int CursorId(HCURSOR cursor) {
    return cursor ? cursor->id : 0;
}
// Sets the cursor of the window whose message is being handled (or the captured window).
// Answers the cursor set before.
HCURSOR SetCursor(HCURSOR cursor);

// ---------------------------------------------------------------------------------------------
// Keyboard state and message position.

// Win32 meaning: the high bit (negative value) while the key is down.
SHORT GetAsyncKeyState(int vk);
SHORT GetKeyState(int vk);
// Screen position of the mouse for the message being handled, packed as Win32 does.
DWORD GetMessagePos();

// ---------------------------------------------------------------------------------------------
// Windows of the process. Every window lives in this process, on its main thread; a window
// without a parent is a top-level one.

// WM_COPYDATA's lParam. lpData stays the sender's: the receiver reads it during the call.
struct COPYDATASTRUCT {
    uintptr_t dwData = 0;
    DWORD cbData = 0;
    const void *lpData = nullptr;
};

using WNDENUMPROC = BOOL (*)(HWND wnd, LPARAM lParam);
// Calls proc for each top-level window, oldest first, until it answers FALSE (then FALSE).
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
DWORD GetCurrentProcessId();
// The thread that owns a live window (the main one) and, through processId, its process;
// 0 for a window that is not (or no longer) there.
DWORD GetWindowThreadProcessId(HWND wnd, DWORD *processId);
// Synchronous, as CWnd::SendMessage; a window that is gone answers 0 without a call.
LRESULT SendMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// Registered messages: the same name answers the same id (0xC000 upwards) within the process.
UINT RegisterWindowMessage(const wchar_t *name);

// ---------------------------------------------------------------------------------------------
// CMenu: a popup menu held as data; the peer shows it.
class CMenu {
public:
    struct Item {
        UINT flags = 0; // MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP
        UINT id = 0;
        CString text;
        std::shared_ptr<CMenu> popup; // MF_POPUP items
    };

    CMenu() = default;
    ~CMenu();
    CMenu(const CMenu &) = delete;
    CMenu &operator=(const CMenu &) = delete;

    BOOL CreatePopupMenu();
    BOOL CreateMenu() { return CreatePopupMenu(); }
    BOOL DestroyMenu();
    // Non-null once created (MFC's HMENU test).
    const void *GetSafeHmenu() const { return m_created ? this : nullptr; }

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const wchar_t *text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const wchar_t *text = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    // Answers the previous MF_GRAYED/MF_DISABLED state, or (UINT)-1 when there is no such item.
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    // Answers the item's flags, or (UINT)-1 when there is no such item.
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    int GetMenuString(UINT item, CString &text, UINT flags) const;

    // Shows the menu at a screen point. Without TPM_RETURNCMD the chosen command is posted to the
    // owner as WM_COMMAND, so it arrives after this call has returned; answers TRUE when the menu
    // was shown. With TPM_RETURNCMD it answers the chosen id (0 for none) and posts nothing.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd *owner, const CRect *ignored = nullptr);

    const std::vector<Item> &Items() const { return m_items; }

private:
    Item *Find(UINT item, UINT flags);
    const Item *Find(UINT item, UINT flags) const;

    bool m_created = false;
    std::vector<Item> m_items;
};

// ---------------------------------------------------------------------------------------------
// IWindowPeer: what a CWnd asks of a real (or fake) window. Every operation has a harmless
// default so that a fake overrides only what its test watches.
class IWindowPeer {
public:
    virtual ~IWindowPeer() = default;

    // Size of the client area (inside any scroll bars the peer shows).
    virtual CSize GetClientSize() const { return {}; }
    // Places the window in its parent's client coordinates. The peer reports the resulting client
    // size through CWnd::NotifySize (synchronously or when the toolkit tells it).
    virtual void Move(const CRect & /*rectInParent*/) {}
    virtual void Show(bool /*show*/) {}
    // Marks the client area (or a part, in client coordinates) for painting.
    virtual void Invalidate(const CRect * /*rect*/) {}
    // Paints the pending area now, through CWnd::Paint.
    virtual void Update() {}
    virtual void SetCapture(bool /*capture*/) {}
    virtual void SetCursor(HCURSOR /*cursor*/) {}
    virtual void SetFocus() {}
    virtual bool HasFocus() const { return false; }
    // Style bits changed (scroll bars shown or hidden, visibility).
    virtual void StyleChanged(DWORD /*oldStyle*/, DWORD /*newStyle*/) {}
    // A scroll bar's model changed; info holds all fields.
    virtual void ScrollBarChanged(int /*bar*/, const SCROLLINFO & /*info*/, bool /*redraw*/) {}
    // Shows the menu modally at a screen point; answers the chosen command id, 0 for none.
    virtual UINT TrackPopupMenu(const CMenu & /*menu*/, UINT /*flags*/, CPoint /*screen*/) { return 0; }
    virtual CPoint ClientToScreen(CPoint p) const { return p; }
    virtual CPoint ScreenToClient(CPoint p) const { return p; }
    // Starts (or restarts) timer id: WM_TIMER with wParam id reaches the window every
    // elapse milliseconds until KillTimer. A peer without a clock never sends it.
    virtual void SetTimer(UINT_PTR /*id*/, UINT /*elapse*/) {}
    virtual void KillTimer(UINT_PTR /*id*/) {}
    // The window is going away (CWnd::DestroyWindow or the CWnd's destructor).
    virtual void Destroy() {}
};

// Builds the peer for a window being created; the wx application installs one, tests install
// their fake. Without a factory windows are created without a peer (headless).
using WindowPeerFactory = std::function<std::unique_ptr<IWindowPeer>(CWnd &wnd, CWnd *parent, DWORD style,
                                                                     const CRect &rect, UINT id)>;

// ---------------------------------------------------------------------------------------------
class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd &) = delete;
    CWnd &operator=(const CWnd &) = delete;

    // Win32 handle stand-in: this window once created, null before and after.
    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd *FromHandle(HWND h) { return h; }
    BOOL IsWindow() const { return m_hWnd != nullptr; }

    BOOL Create(const wchar_t *className, const wchar_t *windowName, DWORD style, const CRect &rect,
                CWnd *parent, UINT id);
    // Gives an existing toolkit window a CWnd face (the view, frames): no factory involved.
    void Attach(std::unique_ptr<IWindowPeer> peer, CWnd *parent = nullptr,
                DWORD style = WS_CHILD | WS_VISIBLE, UINT id = 0);
    virtual BOOL DestroyWindow();
    IWindowPeer *GetPeer() const { return m_peer.get(); }

    CWnd *GetParent() const { return m_parent; }
    UINT GetDlgCtrlID() const { return m_id; }

    // Styles.
    DWORD GetStyle() const { return m_style; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const { return m_hWnd && (m_style & WS_VISIBLE) != 0; }

    // Geometry.
    void GetClientRect(CRect *rect) const;
    CRect GetClientRect() const;
    void GetWindowRectInParent(CRect *rect) const { *rect = m_rectInParent; }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const CRect &rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd *insertAfter, int x, int y, int cx, int cy, UINT flags);
    void ClientToScreen(CPoint *point) const;
    void ClientToScreen(CRect *rect) const;
    void ScreenToClient(CPoint *point) const;
    void ScreenToClient(CRect *rect) const;

    // Painting. Nothing reaches the peer while redrawing is switched off (WM_SETREDRAW FALSE).
    void SetRedraw(BOOL redraw = TRUE);
    BOOL IsRedrawOn() const { return m_redraw; }
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const CRect *rect, BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(const CRect *rect = nullptr, const void *region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    // Scroll bars: Win32 rules. The page is kept within 0..max-min+1 and the position within
    // min..max-page+1 (min..max with page 0). Style bits are left to the caller (ModifyStyle).
    int SetScrollInfo(int bar, const SCROLLINFO *info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO *info, UINT mask = SIF_ALL) const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, int *minPos, int *maxPos) const;
    // Largest position the bar accepts (MFC GetScrollLimit).
    int GetScrollLimit(int bar) const;

    // Mouse capture; capturing twice or releasing without capture does nothing. Only a capture
    // taken away from outside (NotifyCaptureLost) sends WM_CAPTURECHANGED.
    CWnd *SetCapture();
    static BOOL ReleaseCapture();
    static CWnd *GetCapture();
    BOOL HasCapture() const { return GetCapture() == this; }

    // Focus.
    CWnd *SetFocus();
    BOOL HasFocus() const;

    // Timers, Win32 rules: SetTimer answers id (0 without a window) and restarts a timer of
    // the same id; KillTimer answers FALSE for a timer that is not running. The window's
    // timers stop when it goes.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse);
    BOOL KillTimer(UINT_PTR id);

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Entry points for the peer.
    void Paint(CDC &dc); // WM_PAINT with the peer's (buffered) DC
    void NotifySize(int clientWidth, int clientHeight, UINT type = SIZE_RESTORED);
    void NotifyCaptureLost();

protected:
    // Handlers reached through WindowProc; the defaults do the framework's default handling.
    virtual void OnPaint(CDC * /*dc*/) {}
    virtual BOOL OnEraseBkgnd(CDC * /*dc*/) { return FALSE; }
    virtual void OnSize(UINT /*type*/, int /*cx*/, int /*cy*/) {}
    virtual void OnHScroll(UINT /*code*/, UINT /*pos*/, CScrollBar * /*bar*/) {}
    virtual void OnVScroll(UINT /*code*/, UINT /*pos*/, CScrollBar * /*bar*/) {}
    virtual BOOL OnSetCursor(CWnd * /*wnd*/, UINT /*hitTest*/, UINT /*message*/) { return FALSE; }
    virtual void OnLButtonDown(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnLButtonDblClk(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnRButtonDown(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnRButtonUp(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnMouseMove(UINT /*flags*/, CPoint /*point*/) {}
    virtual void OnKeyDown(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
    virtual UINT OnGetDlgCode() { return 0; }
    virtual void OnCaptureChanged(CWnd * /*wnd*/) {}
    // WM_COMMAND: answers TRUE when handled.
    virtual BOOL OnCommand(WPARAM /*wParam*/, LPARAM /*lParam*/) { return FALSE; }

private:
    friend class CMenu;
    std::unique_ptr<IWindowPeer> m_peer;
    CWnd *m_parent = nullptr;
    UINT m_id = 0;
    DWORD m_style = 0;
    CRect m_rectInParent;
    CSize m_clientSize;
    bool m_redraw = true;
    SCROLLINFO m_scroll[2];
    std::set<UINT_PTR> m_timers;
};

namespace platform {

void SetWindowPeerFactory(WindowPeerFactory factory);

// Delivers the messages PostMessage queued, in order, including any queued meanwhile.
// Messages for windows destroyed in the meantime are dropped.
void DeliverPostedMessages();
bool HasPostedMessages();
// Called (once per batch) when a message is queued; the wx app schedules delivery with it.
void SetPostedMessageWaker(std::function<void()> waker);

// Key state source for GetAsyncKeyState/GetKeyState. The default answers from the table that
// SetKeyDown fills; the wx app installs a query of the real keyboard.
void SetKeyStateProvider(std::function<bool(int vk)> provider);
void SetKeyDown(int vk, bool down);
void ResetKeyState();

// The screen position GetMessagePos answers; WindowProc sets it from mouse messages, the peer
// sets it before WM_SETCURSOR.
void SetMessagePos(CPoint screen);

} // namespace platform
