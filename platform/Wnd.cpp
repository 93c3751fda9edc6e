/*
 * Gives the program Windows-style windows and menus on top of a pluggable toolkit peer. One
 * process-wide WindowWorld holds the live windows, a queue of posted messages, the capture and
 * focus holders, a stack of windows being dispatched, the cursor, key state, the last mouse
 * position and registered message numbers. CWnd passes geometry, timers, scroll bars, painting and
 * capture to the IWindowPeer made by the factory. Without a peer it keeps that state itself.
 * Messages reach the On... handlers through WindowProc. PostMessage queues them and wakes the host
 * until DeliverPostedMessages drains the queue. CMenu keeps a plain item list that TrackPopupMenu
 * hands to the owner's peer, then turns the choice into WM_COMMAND.
 */
#include "platform/Wnd.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include <unistd.h>

namespace {

// One queued message. Its target is checked against the live list at delivery, so a window
// destroyed after posting receives nothing.
struct Posted {
    CWnd *target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// All windows live on the user-interface thread, as in the Windows build.
struct WindowWorld {
    // Called by Create to build each window's peer. When it is empty, windows get no peer and keep
    // size and scroll state only in the CWnd.
    WindowPeerFactory factory;
    // Doubles as the handle check for the free functions: a window counts as valid only while it
    // is listed here (linear search).
    std::vector<const CWnd *> live; // in the order they were made
    bool IsLive(const CWnd *wnd) const { return std::find(live.begin(), live.end(), wnd) != live.end(); }
    std::deque<Posted> posted;
    // Called once per batch of posts: wakePending stays true from the first PostMessage until
    // DeliverPostedMessages clears it.
    std::function<void()> waker;
    bool wakePending = false;
    CWnd *capture = nullptr;
    CWnd *focus = nullptr;
    // Stack of windows currently inside WindowProc or Paint; SetCursor sends the cursor to the
    // innermost one.
    std::vector<CWnd *> dispatching;
    HCURSOR cursor = nullptr;
    // When set, this wins over keysDown for GetAsyncKeyState.
    std::function<bool(int)> keyProvider;
    std::set<int> keysDown;
    CPoint messagePos;
    std::map<std::wstring, UINT> registered;
    // Each new name gets the next number from 0xC000 up. Names are compared exactly as
    // std::wstring keys, so "A" and "a" get different numbers.
    UINT nextRegistered = 0xC000;
};

// A function-local static is built on first use, so code in other files can use it during static
// initialisation.
WindowWorld &World() {
    static WindowWorld w;
    return w;
}

// LoadCursor hands out the address of an entry, so a cursor handle is a pointer into this table
// that lives as long as the program, and the same id always yields the same handle.
const CursorHandle kCursors[] = {
    {IDC_ARROW},    {IDC_IBEAM},  {IDC_WAIT},   {IDC_CROSS},   {IDC_UPARROW}, {IDC_SIZENWSE},
    {IDC_SIZENESW}, {IDC_SIZEWE}, {IDC_SIZENS}, {IDC_SIZEALL}, {IDC_NO},      {IDC_HAND},
};

// Only these two bars have state; SetScrollInfo and GetScrollInfo use the value as the index into
// m_scroll after this check.
bool ValidBar(int bar) {
    return bar == SB_HORZ || bar == SB_VERT;
}

// Highest position at which a whole page still fits, never below nMin. Example: range 0..99 with
// page 10 gives 99-9 = 90; page 0 gives 99; range 0..99 with page 200 gives -100, raised to 0.
int LargestPos(const SCROLLINFO &si) {
    const int page = static_cast<int>(si.nPage);
    int hi = si.nMax - std::max(page - 1, 0);
    return std::max(hi, si.nMin);
}

} // namespace

// ---------------------------------------------------------------------------------------------
HCURSOR LoadCursor(HINSTANCE /*instance*/, int cursorId) {
    // The instance is ignored; an id missing from the table gives null.
    for (const CursorHandle &c : kCursors) {
        if (c.id == cursorId)
            return &c;
    }
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    WindowWorld &w = World();
    HCURSOR previous = w.cursor;
    w.cursor = cursor;
    // The cursor goes to the peer of the window now handling a message or painting, else to the
    // capture holder; with neither it is only remembered.
    CWnd *target = !w.dispatching.empty() ? w.dispatching.back() : w.capture;
    if (target && target->GetPeer())
        target->GetPeer()->SetCursor(cursor);
    return previous;
}

SHORT GetAsyncKeyState(int vk) {
    WindowWorld &w = World();
    // Only the high bit (0x8000) is ever reported; GetKeyState answers the same, so no toggle
    // state exists.
    bool down = w.keyProvider ? w.keyProvider(vk) : w.keysDown.count(vk) != 0;
    return down ? static_cast<SHORT>(-32768) : static_cast<SHORT>(0);
}

SHORT GetKeyState(int vk) {
    return GetAsyncKeyState(vk);
}

DWORD GetMessagePos() {
    // x fills the low 16 bits and y the high 16. Negative values keep their two's complement, so x
    // = -5, y = 10 gives 0x000AFFFB and GET_X_LPARAM recovers -5.
    const CPoint p = World().messagePos;
    return static_cast<DWORD>(MAKELPARAM(p.x, p.y));
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc)
        return FALSE;
    // A copy: the callback may make or destroy windows.
    const std::vector<const CWnd *> windows = World().live;
    // Only top-level windows (no parent) are offered, and windows destroyed by an earlier callback
    // are skipped. A callback answering FALSE stops the walk, and the function then returns FALSE.
    for (const CWnd *wnd : windows) {
        if (!World().IsLive(wnd) || wnd->GetParent())
            continue;
        if (!proc(const_cast<CWnd *>(wnd), lParam))
            return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}

DWORD GetWindowThreadProcessId(HWND wnd, DWORD *processId) {
    // A null or dead handle gives 0 for both the thread and the process id.
    const bool live = wnd && World().IsLive(wnd);
    if (processId)
        *processId = live ? GetCurrentProcessId() : 0;
    // Windows live on the main thread, whose thread id is the process id.
    return live ? GetCurrentProcessId() : 0;
}

LRESULT SendMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null or dead handles answer 0 without any handler running.
    if (!wnd || !World().IsLive(wnd))
        return 0;
    return wnd->SendMessage(message, wParam, lParam);
}

UINT RegisterWindowMessage(const wchar_t *name) {
    if (!name || !*name)
        return 0;
    WindowWorld &w = World();
    // try_emplace inserts only a new name, and the counter advances only then, so registering a
    // name again returns its first number. Null or empty names give 0.
    auto [it, added] = w.registered.try_emplace(name, w.nextRegistered);
    if (added)
        ++w.nextRegistered;
    return it->second;
}

namespace platform {

// Must be set before Create for windows to get a peer; Attach takes a peer directly instead.
void SetWindowPeerFactory(WindowPeerFactory factory) {
    World().factory = std::move(factory);
}

void DeliverPostedMessages() {
    WindowWorld &w = World();
    // Cleared before delivery, so a handler that posts during delivery triggers the waker again.
    // Messages posted during delivery are still delivered by this same loop, because it runs until
    // the queue is empty.
    w.wakePending = false;
    while (!w.posted.empty()) {
        // Copied and popped before dispatch, since the handler may post or destroy windows and so
        // change the queue.
        Posted p = w.posted.front();
        w.posted.pop_front();
        if (w.IsLive(p.target))
            p.target->WindowProc(p.message, p.wParam, p.lParam);
    }
}

bool HasPostedMessages() {
    return !World().posted.empty();
}

void SetPostedMessageWaker(std::function<void()> waker) {
    World().waker = std::move(waker);
}

// A non-empty provider makes the keysDown set below irrelevant.
void SetKeyStateProvider(std::function<bool(int)> provider) {
    World().keyProvider = std::move(provider);
}

// Feeds the set that GetAsyncKeyState reads only when no provider is installed.
void SetKeyDown(int vk, bool down) {
    if (down)
        World().keysDown.insert(vk);
    else
        World().keysDown.erase(vk);
}

void ResetKeyState() {
    World().keysDown.clear();
}

void SetMessagePos(CPoint screen) {
    World().messagePos = screen;
}

} // namespace platform

// ---------------------------------------------------------------------------------------------
CMenu::~CMenu() {
    DestroyMenu();
}

// Creating twice without DestroyMenu fails; a new menu starts empty.
BOOL CMenu::CreatePopupMenu() {
    if (m_created)
        return FALSE;
    m_created = true;
    m_items.clear();
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    if (!m_created)
        return FALSE;
    m_created = false;
    m_items.clear();
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const wchar_t *text) {
    // (UINT)-1 is past any index, so InsertMenu puts the item at the end.
    return InsertMenu(static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const wchar_t *text) {
    if (!m_created)
        return FALSE;
    Item item;
    // MF_BYPOSITION only selects the lookup mode and is not kept as item state. Separators and
    // popups get id 0, so a lookup by a non-zero command id never lands on them.
    item.flags = flags & ~MF_BYPOSITION;
    item.id = (flags & (MF_SEPARATOR | MF_POPUP)) ? 0 : static_cast<UINT>(id);
    if (!(flags & MF_SEPARATOR) && text)
        item.text = text;
    size_t at = m_items.size();
    // A position past the end, or a command id matching no item, appends the item.
    if (flags & MF_BYPOSITION) {
        if (position < m_items.size())
            at = position;
    } else {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!(m_items[i].flags & MF_SEPARATOR) && m_items[i].id == position) {
                at = i;
                break;
            }
        }
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    if (!m_created)
        return FALSE;
    // By command, the first non-separator item with that id at this level is removed; unlike Find,
    // submenus are not searched.
    for (size_t i = 0; i < m_items.size(); ++i) {
        bool match = (flags & MF_BYPOSITION)
                         ? i == position
                         : (!(m_items[i].flags & MF_SEPARATOR) && m_items[i].id == position);
        if (match) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            return TRUE;
        }
    }
    return FALSE;
}

CMenu::Item *CMenu::Find(UINT item, UINT flags) {
    // Shares the const search and drops the const of its result.
    return const_cast<Item *>(static_cast<const CMenu *>(this)->Find(item, flags));
}

// By position only this level is searched. By command the search is depth-first: each item is
// checked before its submenu, and the first match wins.
const CMenu::Item *CMenu::Find(UINT item, UINT flags) const {
    if (!m_created)
        return nullptr;
    if (flags & MF_BYPOSITION)
        return item < m_items.size() ? &m_items[item] : nullptr;
    for (const Item &i : m_items) {
        if (!(i.flags & (MF_SEPARATOR | MF_POPUP)) && i.id == item)
            return &i;
        if (i.popup) {
            if (const Item *sub = i.popup->Find(item, flags))
                return sub;
        }
    }
    return nullptr;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
    Item *i = Find(item, flags);
    if (!i)
        return static_cast<UINT>(-1);
    // Only the grayed and disabled bits are replaced. Example: an item with MF_GRAYED given
    // MF_ENABLED (no bits) becomes enabled and the call returns MF_GRAYED. A missing item gives
    // (UINT)-1.
    const UINT mask = MF_GRAYED | MF_DISABLED;
    UINT previous = i->flags & mask;
    i->flags = (i->flags & ~mask) | (flags & mask);
    return previous;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags) {
    Item *i = Find(item, flags);
    if (!i)
        return static_cast<UINT>(-1);
    // Same pattern for the check mark: the old MF_CHECKED bit is returned, or (UINT)-1 for a
    // missing item.
    UINT previous = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    const Item *i = Find(item, flags);
    return i ? i->flags : static_cast<UINT>(-1);
}

int CMenu::GetMenuItemCount() const {
    return m_created ? static_cast<int>(m_items.size()) : -1;
}

// Popups answer (UINT)-1 and separators 0; so do positions outside the list.
UINT CMenu::GetMenuItemID(int position) const {
    if (!m_created || position < 0 || static_cast<size_t>(position) >= m_items.size())
        return static_cast<UINT>(-1);
    const Item &i = m_items[static_cast<size_t>(position)];
    if (i.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    return (i.flags & MF_SEPARATOR) ? 0 : i.id;
}

// A missing item yields empty text and length 0.
int CMenu::GetMenuString(UINT item, CString &text, UINT flags) const {
    const Item *i = Find(item, flags);
    text = i ? i->text : CString();
    return text.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd *owner, const CRect * /*ignored*/) {
    if (!m_created || !owner || !owner->m_hWnd || !owner->GetPeer())
        return FALSE;
    // The peer presents the menu and answers the chosen command id, or 0 when nothing was chosen.
    UINT chosen = owner->GetPeer()->TrackPopupMenu(*this, flags, CPoint(x, y));
    // A toolkit never offers a grayed item, but an id that names no enabled item is not ours.
    if (chosen) {
        const Item *item = Find(chosen, MF_BYCOMMAND);
        if (!item || (item->flags & (MF_GRAYED | MF_DISABLED)))
            chosen = 0;
    }
    // With TPM_RETURNCMD the id (0 when cancelled) is the result. Otherwise a choice is posted as
    // WM_COMMAND with the id in the low word and 0 in the high word, and TRUE is returned even
    // when nothing was chosen.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen)
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
CWnd::CWnd() = default;

CWnd::~CWnd() {
    // Not DestroyWindow itself: a derived part is gone already, so no handler may run now.
    WindowWorld &w = World();
    // Every world reference to this object is dropped, the dispatch stack included, so no later
    // delivery, focus or capture change reaches freed memory.
    if (w.capture == this)
        w.capture = nullptr;
    if (w.focus == this)
        w.focus = nullptr;
    std::erase_if(w.posted, [this](const Posted &p) { return p.target == this; });
    std::erase(w.dispatching, this);
    std::erase(w.live, this);
    if (m_peer)
        m_peer->Destroy();
    m_peer.reset();
    m_hWnd = nullptr;
}

BOOL CWnd::Create(const wchar_t * /*className*/, const wchar_t * /*windowName*/, DWORD style,
                  const CRect &rect, CWnd *parent, UINT id) {
    // A window that already exists cannot be created again; the handle is the object's own
    // address.
    if (m_hWnd)
        return FALSE;
    CRect r = rect;
    // Inverted corners are swapped, so the stored size is never negative.
    r.NormalizeRect();
    m_parent = parent;
    m_style = style;
    m_id = id;
    m_rectInParent = r;
    m_clientSize = r.Size();
    m_scroll[0] = m_scroll[1] = SCROLLINFO();
    m_hWnd = this;
    // Listed as live before the factory runs, so the peer and its callbacks already see a valid
    // handle.
    World().live.push_back(this);
    if (World().factory)
        m_peer = World().factory(*this, parent, style, r, id);
    CSize client = GetClientRect().Size();
    // Handlers learn the initial client size at once, taken from the peer when there is one.
    WindowProc(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
    return TRUE;
}

// Adopts a ready peer without a rectangle and without a WM_SIZE message.
void CWnd::Attach(std::unique_ptr<IWindowPeer> peer, CWnd *parent, DWORD style, UINT id) {
    m_peer = std::move(peer);
    m_parent = parent;
    m_style = style;
    m_id = id;
    m_hWnd = this;
    World().live.push_back(this);
}

// Sends no message to the handlers. Afterwards the object is inert but can be created again, since
// m_hWnd is null.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    WindowWorld &w = World();
    if (w.capture == this)
        w.capture = nullptr;
    if (w.focus == this)
        w.focus = nullptr;
    std::erase_if(w.posted, [this](const Posted &p) { return p.target == this; });
    std::erase(w.live, this);
    if (m_peer)
        m_peer->Destroy();
    m_peer.reset();
    m_timers.clear();
    m_hWnd = nullptr;
    return TRUE;
}

// Only a window that exists records timers; setting an id again keeps one entry and passes the new
// interval to the peer.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse) {
    if (!m_hWnd)
        return 0;
    m_timers.insert(id);
    if (m_peer)
        m_peer->SetTimer(id, elapse);
    return id;
}

// An id that is not recorded fails without touching the peer.
BOOL CWnd::KillTimer(UINT_PTR id) {
    if (!m_timers.erase(id))
        return FALSE;
    if (m_peer)
        m_peer->KillTimer(id);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT /*swpFlags*/) {
    DWORD old = m_style;
    DWORD now = (old & ~remove) | add;
    // Answers FALSE and leaves the peer alone when nothing changes. Example: adding WS_VISIBLE to
    // a visible window changes nothing.
    if (now == old)
        return FALSE;
    m_style = now;
    if (m_peer)
        m_peer->StyleChanged(old, now);
    return TRUE;
}

// Any command other than SW_HIDE shows the window. The peer is told even when the style bit was
// already right, and the result is the visibility before the call.
BOOL CWnd::ShowWindow(int cmd) {
    BOOL wasVisible = (m_style & WS_VISIBLE) != 0;
    if (cmd == SW_HIDE)
        ModifyStyle(WS_VISIBLE, 0);
    else
        ModifyStyle(0, WS_VISIBLE);
    if (m_peer)
        m_peer->Show(cmd != SW_HIDE);
    return wasVisible;
}

void CWnd::GetClientRect(CRect *rect) const {
    *rect = GetClientRect();
}

CRect CWnd::GetClientRect() const {
    // The peer's size wins; the stored size comes from Create and NotifySize.
    CSize s = m_peer ? m_peer->GetClientSize() : m_clientSize;
    return CRect(0, 0, s.cx, s.cy);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    MoveWindow(CRect(x, y, x + width, y + height), repaint);
}

void CWnd::MoveWindow(const CRect &rect, BOOL repaint) {
    // Without a peer the move itself reports the new size through NotifySize. With a peer no
    // WM_SIZE is sent here.
    m_rectInParent = rect;
    if (m_peer) {
        m_peer->Move(rect);
    } else if (m_hWnd) {
        NotifySize(rect.Width(), rect.Height());
    }
    if (repaint)
        Invalidate();
}

// SWP_NOMOVE keeps the position and SWP_NOSIZE the size; z-order is ignored and the window is
// always repainted. Example: rect (10,10,110,60) with SWP_NOSIZE and x=5, y=7 becomes
// (5,7,105,57).
BOOL CWnd::SetWindowPos(const CWnd * /*insertAfter*/, int x, int y, int cx, int cy, UINT flags) {
    CRect r = m_rectInParent;
    if (!(flags & SWP_NOMOVE))
        r = CRect(x, y, x + r.Width(), y + r.Height());
    if (!(flags & SWP_NOSIZE))
        r.right = r.left + cx, r.bottom = r.top + cy;
    MoveWindow(r, TRUE);
    return TRUE;
}

void CWnd::ClientToScreen(CPoint *point) const {
    if (m_peer) {
        *point = m_peer->ClientToScreen(*point);
        return;
    }
    // Without a peer each ancestor's offset in its parent is added, and a top-level window's
    // rectangle counts as screen position. Example: a child at (10,20) in a window at (100,50)
    // maps (1,1) to (111,71).
    for (const CWnd *w = this; w; w = w->m_parent)
        *point += w->m_rectInParent.TopLeft() - CPoint();
}

void CWnd::ClientToScreen(CRect *rect) const {
    CPoint tl = rect->TopLeft(), br = rect->BottomRight();
    ClientToScreen(&tl);
    ClientToScreen(&br);
    *rect = CRect(tl, br);
}

void CWnd::ScreenToClient(CPoint *point) const {
    if (m_peer) {
        *point = m_peer->ScreenToClient(*point);
        return;
    }
    // The inverse walk: the same offsets are subtracted.
    for (const CWnd *w = this; w; w = w->m_parent)
        *point -= w->m_rectInParent.TopLeft() - CPoint();
}

void CWnd::ScreenToClient(CRect *rect) const {
    CPoint tl = rect->TopLeft(), br = rect->BottomRight();
    ScreenToClient(&tl);
    ScreenToClient(&br);
    *rect = CRect(tl, br);
}

void CWnd::SetRedraw(BOOL redraw) {
    // While off, invalidation, UpdateWindow and RedrawWindow do nothing, and nothing skipped is
    // replayed when drawing is turned back on.
    m_redraw = redraw != FALSE;
}

void CWnd::Invalidate(BOOL /*erase*/) {
    InvalidateRect(nullptr);
}

void CWnd::InvalidateRect(const CRect *rect, BOOL /*erase*/) {
    if (m_hWnd && m_redraw && m_peer)
        m_peer->Invalidate(rect);
}

void CWnd::UpdateWindow() {
    if (m_hWnd && m_redraw && m_peer)
        m_peer->Update();
}

BOOL CWnd::RedrawWindow(const CRect *rect, const void * /*region*/, UINT flags) {
    if (!m_hWnd)
        return FALSE;
    // Answers TRUE without drawing when redraw is off or no peer exists; FALSE only when there is
    // no window.
    if (!m_redraw || !m_peer)
        return TRUE;
    if (flags & RDW_INVALIDATE)
        m_peer->Invalidate(rect);
    if (flags & RDW_UPDATENOW)
        m_peer->Update();
    return TRUE;
}

int CWnd::SetScrollInfo(int bar, const SCROLLINFO *info, BOOL redraw) {
    if (!m_hWnd || !ValidBar(bar) || !info)
        return 0;
    SCROLLINFO &si = m_scroll[bar];
    // The order matters: range first (nMax raised to nMin if below it), then the page cut to the
    // span, then the position clamped to nMin..LargestPos. LargestPos never falls below nMin, so
    // the clamp bounds stay ordered.
    if (info->fMask & SIF_RANGE) {
        si.nMin = info->nMin;
        si.nMax = std::max(info->nMax, info->nMin);
    }
    if (info->fMask & SIF_PAGE)
        si.nPage = info->nPage;
    // The span is computed in 64 bits, so extreme nMin and nMax cannot overflow. Example: range
    // 0..99 with page 150 stores page 100; position 50 then clamps to 99-99 = 0.
    const int64_t span = static_cast<int64_t>(si.nMax) - si.nMin + 1;
    if (static_cast<int64_t>(si.nPage) > span)
        si.nPage = static_cast<UINT>(span);
    if (info->fMask & SIF_POS)
        si.nPos = info->nPos;
    si.nPos = std::clamp(si.nPos, si.nMin, LargestPos(si));
    si.nTrackPos = si.nPos;
    if (m_peer) {
        // The peer always receives every field, whatever mask the caller used.
        SCROLLINFO all = si;
        all.fMask = SIF_ALL;
        m_peer->ScrollBarChanged(bar, all, redraw != FALSE);
    }
    return si.nPos;
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO *info, UINT mask) const {
    if (!m_hWnd || !ValidBar(bar) || !info)
        return FALSE;
    const SCROLLINFO &si = m_scroll[bar];
    // Fields outside the mask are left as the caller had them, and fMask is overwritten with the
    // mask.
    info->fMask = mask;
    if (mask & SIF_RANGE)
        info->nMin = si.nMin, info->nMax = si.nMax;
    if (mask & SIF_PAGE)
        info->nPage = si.nPage;
    if (mask & SIF_POS)
        info->nPos = si.nPos;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = si.nTrackPos;
    return TRUE;
}

// Returns the position before the change; the new one is clamped by SetScrollInfo.
int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    int previous = GetScrollPos(bar);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(bar, &si, redraw);
    return previous;
}

int CWnd::GetScrollPos(int bar) const {
    SCROLLINFO si;
    return GetScrollInfo(bar, &si, SIF_POS) ? si.nPos : 0;
}

// A new range also re-clamps the stored page and position.
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = minPos;
    si.nMax = maxPos;
    SetScrollInfo(bar, &si, redraw);
}

void CWnd::GetScrollRange(int bar, int *minPos, int *maxPos) const {
    SCROLLINFO si;
    if (!GetScrollInfo(bar, &si, SIF_RANGE))
        si.nMin = si.nMax = 0;
    if (minPos)
        *minPos = si.nMin;
    if (maxPos)
        *maxPos = si.nMax;
}

// The largest reachable position, or 0 for an invalid bar or a destroyed window.
int CWnd::GetScrollLimit(int bar) const {
    SCROLLINFO si;
    return GetScrollInfo(bar, &si, SIF_ALL) ? LargestPos(si) : 0;
}

CWnd *CWnd::SetCapture() {
    WindowWorld &w = World();
    CWnd *previous = w.capture;
    // A window that already holds the capture, or has no window, changes nothing and gets the
    // current holder back.
    if (previous == this || !m_hWnd)
        return previous;
    w.capture = this;
    // The old holder's peer lets go first, and its handler gets WM_CAPTURECHANGED naming the new
    // holder before this peer takes the capture.
    if (previous) {
        if (previous->m_peer)
            previous->m_peer->SetCapture(false);
        previous->WindowProc(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(this));
    }
    if (m_peer)
        m_peer->SetCapture(true);
    return previous;
}

BOOL CWnd::ReleaseCapture() {
    WindowWorld &w = World();
    // Releases whoever holds the capture, not only this window. The holder gets no
    // WM_CAPTURECHANGED, and the result is TRUE even when nothing was held.
    CWnd *holder = w.capture;
    if (!holder)
        return TRUE;
    w.capture = nullptr;
    if (holder->m_peer)
        holder->m_peer->SetCapture(false);
    return TRUE;
}

CWnd *CWnd::GetCapture() {
    return World().capture;
}

// For capture taken away by the toolkit: only the holder reacts, and its handler sees a null new
// holder.
void CWnd::NotifyCaptureLost() {
    WindowWorld &w = World();
    if (w.capture != this)
        return;
    w.capture = nullptr;
    WindowProc(WM_CAPTURECHANGED, 0, 0);
}

CWnd *CWnd::SetFocus() {
    WindowWorld &w = World();
    CWnd *previous = w.focus;
    if (previous == this || !m_hWnd)
        return previous;
    // The world focus changes before either message is sent. WM_KILLFOCUS therefore finds the
    // focus already moved and leaves it, and WM_SETFOCUS confirms it.
    w.focus = this;
    if (m_peer)
        m_peer->SetFocus();
    if (previous)
        previous->WindowProc(WM_KILLFOCUS, reinterpret_cast<WPARAM>(this), 0);
    WindowProc(WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

BOOL CWnd::HasFocus() const {
    return World().focus == this;
}

// Synchronous: the handler runs before this returns; a destroyed window gives 0.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd)
        return 0;
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd)
        return FALSE;
    WindowWorld &w = World();
    // FIFO order. The waker runs only for the first post since the last delivery.
    w.posted.push_back({this, message, wParam, lParam});
    if (w.waker && !w.wakePending) {
        w.wakePending = true;
        w.waker();
    }
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    return 0;
}

void CWnd::Paint(CDC &dc) {
    if (!m_hWnd)
        return;
    WindowWorld &w = World();
    // While OnPaint runs, this window is the innermost dispatch target, so SetCursor reaches its
    // peer.
    w.dispatching.push_back(this);
    OnPaint(&dc);
    // The most recent entry for this window is removed, not the top, so entries pushed by nested
    // calls cannot break the stack. When the destructor has already removed it, nothing happens.
    auto it = std::find(w.dispatching.rbegin(), w.dispatching.rend(), this);
    if (it != w.dispatching.rend())
        w.dispatching.erase(std::next(it).base());
}

void CWnd::NotifySize(int clientWidth, int clientHeight, UINT type) {
    // The size is stored first, so GetClientRect inside OnSize already reports it when there is no
    // peer.
    m_clientSize = CSize(clientWidth, clientHeight);
    WindowProc(WM_SIZE, type, MAKELPARAM(clientWidth, clientHeight));
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowWorld &w = World();
    struct Dispatch {
        WindowWorld &w;
        CWnd *self;
        // RAII keeps the window on the dispatch stack for the whole handler and removes its last
        // entry even when the handler throws or the window was deleted meanwhile.
        Dispatch(WindowWorld &world, CWnd *s) : w(world), self(s) { w.dispatching.push_back(s); }
        ~Dispatch() {
            auto it = std::find(w.dispatching.rbegin(), w.dispatching.rend(), self);
            if (it != w.dispatching.rend())
                w.dispatching.erase(std::next(it).base());
        }
    } dispatch(w, this);

    // Signed 16-bit coordinates; only the mouse cases use them.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_SIZE:
        OnSize(flags, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case WM_HSCROLL:
        // Scroll code in the low word, position in the high word, so positions are limited to 16
        // bits; no scroll bar object is passed.
        OnHScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
        return 0;
    case WM_SETCURSOR:
        return OnSetCursor(reinterpret_cast<CWnd *>(wParam), LOWORD(static_cast<uintptr_t>(lParam)),
                           HIWORD(static_cast<uintptr_t>(lParam)));
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        // The client point is turned into screen coordinates and stored, so GetMessagePos inside
        // the handler sees where the mouse is.
        CPoint screen = point;
        ClientToScreen(&screen);
        w.messagePos = screen;
        switch (message) {
        case WM_MOUSEMOVE:
            OnMouseMove(flags, point);
            break;
        case WM_LBUTTONDOWN:
            OnLButtonDown(flags, point);
            break;
        case WM_LBUTTONUP:
            OnLButtonUp(flags, point);
            break;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(flags, point);
            break;
        case WM_RBUTTONDOWN:
            OnRButtonDown(flags, point);
            break;
        default:
            OnRButtonUp(flags, point);
            break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // No window of the program handles the wheel; 0 leaves it to the toolkit.
        w.messagePos = point;
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(flags, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case WM_GETDLGCODE:
        return OnGetDlgCode();
    case WM_ERASEBKGND:
        return OnEraseBkgnd(nullptr);
    case WM_SETFOCUS:
        // The focus messages only update the world focus; no handler is called for them.
        w.focus = this;
        return 0;
    case WM_KILLFOCUS:
        if (w.focus == this)
            w.focus = nullptr;
        return 0;
    case WM_CAPTURECHANGED:
        // lParam names the new holder, or is null when the capture was lost.
        OnCaptureChanged(reinterpret_cast<CWnd *>(lParam));
        return 0;
    case WM_SETREDRAW:
        SetRedraw(wParam != 0);
        return 0;
    case WM_COMMAND:
        // A non-zero OnCommand means handled; anything else falls through to DefWindowProc, which
        // answers 0.
        if (OnCommand(wParam, lParam))
            return 0;
        return DefWindowProc(message, wParam, lParam);
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}
