// The window seam: scroll-bar rules, messages, popup menus, capture, redraw switch, keys.
#include <gtest/gtest.h>

#include "platform/Wnd.h"
#include "tests/support/FakeWindowPeer.h"

namespace {

// Records the messages its handlers see.
class ProbeWnd : public CWnd {
public:
    std::vector<UINT> log;
    std::vector<CPoint> points;
    std::vector<UINT> commands;
    int captureChanges = 0;

protected:
    void OnLButtonDown(UINT, CPoint p) override {
        log.push_back(WM_LBUTTONDOWN);
        points.push_back(p);
    }
    void OnCaptureChanged(CWnd *) override { ++captureChanges; }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    // Sets the size-all cursor during dispatch, which the cursor test then reads back from the
    // peer.
    BOOL OnSetCursor(CWnd *, UINT, UINT) override {
        SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
        return TRUE;
    }
};

// Each test creates a visible 200 by 100 child window with control id 7 inside a fake peer scope,
// and keeps that window's fake peer to inspect what the window asked of it.
class WndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 7));
        peer = &scope.PeerOf(wnd);
    }
    // Declared before wnd, so the scope exists when the window is created and is destroyed only
    // after it.
    FakePeerScope scope{CSize(200, 100)};
    ProbeWnd wnd;
    FakeWindowPeer *peer = nullptr;
};

} // namespace

struct ScrollRuleCase {
    const char *name;
    int nMin, nMax;
    UINT page;
    int pos;
    int expectedPos;
    UINT expectedPage;
};

class WndScrollRuleTest : public WndTest, public ::testing::WithParamInterface<ScrollRuleCase> {};

// Each row sets all four fields at once, then checks the clamped position and page in the window's
// model and in the peer's copy of the bar.
TEST_P(WndScrollRuleTest, PositionAndPageStayWithinTheRange) {
    const ScrollRuleCase c = GetParam();
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = c.nMin;
    si.nMax = c.nMax;
    si.nPage = c.page;
    si.nPos = c.pos;
    EXPECT_EQ(wnd.SetScrollInfo(SB_HORZ, &si), c.expectedPos) << c.name;
    SCROLLINFO out;
    ASSERT_TRUE(wnd.GetScrollInfo(SB_HORZ, &out));
    EXPECT_EQ(out.nPos, c.expectedPos) << c.name;
    EXPECT_EQ(out.nPage, c.expectedPage) << c.name;
    EXPECT_EQ(peer->bars[SB_HORZ].nPos, c.expectedPos) << c.name;
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 0); // the other bar is its own model
}

// From the rows: the page is capped at the range size max - min + 1, and the position is clamped
// between min and max - page + 1; for 0 to 600 with page 500 that gives 101, and for 0 to 100 with
// page 500 the page becomes 101 and the position 0.
INSTANTIATE_TEST_SUITE_P(
    Table, WndScrollRuleTest,
    ::testing::Values(ScrollRuleCase{"largest position is max - page + 1", 0, 600, 500, 1000, 101, 500},
                      ScrollRuleCase{"no page: the maximum", 0, 600, 0, 1000, 600, 0},
                      ScrollRuleCase{"page of one", 0, 600, 1, 1000, 600, 1},
                      ScrollRuleCase{"page larger than the range", 0, 100, 500, 50, 0, 101},
                      ScrollRuleCase{"below the minimum", 10, 20, 0, 5, 10, 0},
                      ScrollRuleCase{"empty range", 0, 0, 0, 7, 0, 0}));

TEST_F(WndTest, NarrowingTheRangePullsThePositionIn) {
    wnd.SetScrollRange(SB_VERT, 0, 600);
    wnd.SetScrollPos(SB_VERT, 400);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 400);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMax = 150;
    si.nPage = 100;
    wnd.SetScrollInfo(SB_VERT, &si);
    // Position 400 is pulled in to the new limit 150 - 100 + 1 = 51, which GetScrollLimit also
    // reports.
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 51);
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 51);
}

TEST_F(WndTest, RegisteredMessagesAreStableByName) {
    // Names map to fixed ids of at least 0xC000, the same name always gives the same id, and an
    // empty name gives 0.
    const UINT a = RegisterWindowMessage(L"TABRINO_TEST_A");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage(L"TABRINO_TEST_A"), a);
    EXPECT_NE(RegisterWindowMessage(L"TABRINO_TEST_B"), a);
    EXPECT_EQ(RegisterWindowMessage(L""), 0u);
}

TEST_F(WndTest, MouseMessagesCarrySignedClientPoints) {
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 70000 % 65536));
    ASSERT_EQ(wnd.points.size(), 1u);
    // The x word 0xFFFB must come back as -5, so the point is sign-extended; GetMessagePos holds
    // the same point in screen terms, shifted here by 100 and 200.
    EXPECT_EQ(wnd.points[0], CPoint(-5, static_cast<int16_t>(70000 % 65536)));
    EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELPARAM(95, static_cast<int16_t>(70000 % 65536) + 200)));
}

TEST_F(WndTest, PostedMessagesWaitForDeliveryAndSkipDestroyedWindows) {
    // Posted commands wait until DeliverPostedMessages runs; the child destroyed at the end of its
    // block never receives its message, and the queue ends empty.
    wnd.PostMessage(WM_COMMAND, 11, 0);
    wnd.PostMessage(WM_COMMAND, 12, 0);
    EXPECT_TRUE(wnd.commands.empty());
    {
        ProbeWnd other;
        other.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &wnd, 0);
        other.PostMessage(WM_COMMAND, 13, 0);
    }
    platform::DeliverPostedMessages();
    EXPECT_EQ(wnd.commands, (std::vector<UINT>{11, 12}));
    EXPECT_FALSE(platform::HasPostedMessages());
}

TEST_F(WndTest, PopupMenuCommandArrivesAfterTrackingReturns) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 40, L"On");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 41, L"Off");
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_EQ(menu.GetMenuItemID(1), 0u);
    // EnableMenuItem returns the item's previous state, MF_GRAYED here, and -1 for an id that is
    // not in the menu.
    EXPECT_EQ(menu.EnableMenuItem(41, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(menu.EnableMenuItem(99, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));

    // menuChoice stands in for the user's pick; the command is posted rather than sent, so it
    // arrives only on delivery after TrackPopupMenu returns.
    peer->menuChoice = [](const CMenu &) { return 40u; };
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 5, 6, &wnd));
    EXPECT_TRUE(wnd.commands.empty());
    menu.DestroyMenu(); // the command does not need the menu any more
    platform::DeliverPostedMessages();
    EXPECT_EQ(wnd.commands, std::vector<UINT>{40});
    EXPECT_EQ(peer->menus.back().screen, CPoint(5, 6));

    CMenu again;
    again.CreatePopupMenu();
    again.AppendMenu(MF_STRING, 40, L"On");
    again.AppendMenu(MF_STRING | MF_GRAYED, 41, L"Off");
    // With TPM_RETURNCMD the chosen id comes back as the return value and no command is posted, as
    // the unchanged command list after the next delivery shows.
    EXPECT_EQ(again.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &wnd), 40);
    peer->menuChoice = [](const CMenu &) { return 41u; }; // grayed: not a choice
    EXPECT_TRUE(again.TrackPopupMenu(0, 0, 0, &wnd));
    platform::DeliverPostedMessages();
    EXPECT_EQ(wnd.commands, std::vector<UINT>{40});
}

// SetCapture and ReleaseCapture reach the peer only when the capture changes, so repeated calls
// add nothing. OnCaptureChanged fires only when capture is taken away, once for NotifyCaptureLost
// or when another window captures, and never on the window's own release.
TEST_F(WndTest, CaptureIsIdempotentAndOnlyAForeignLossIsReported) {
    wnd.SetCapture();
    wnd.SetCapture();
    EXPECT_EQ(peer->captureCalls, 1);
    EXPECT_TRUE(wnd.HasCapture());
    CWnd::ReleaseCapture();
    CWnd::ReleaseCapture();
    EXPECT_EQ(peer->captureCalls, 2);
    EXPECT_EQ(wnd.captureChanges, 0);

    wnd.SetCapture();
    wnd.NotifyCaptureLost();
    wnd.NotifyCaptureLost();
    EXPECT_EQ(wnd.captureChanges, 1);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    ProbeWnd other;
    other.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &wnd, 0);
    wnd.SetCapture();
    other.SetCapture();
    EXPECT_EQ(wnd.captureChanges, 2);
    EXPECT_TRUE(other.HasCapture());
    // Destroying the window that holds capture leaves no window holding it.
    other.DestroyWindow();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(WndTest, RedrawSwitchStopsInvalidationAndPainting) {
    wnd.RedrawWindow();
    EXPECT_EQ(peer->invalidations, 1);
    EXPECT_EQ(peer->updates, 1);
    // WM_SETREDRAW with FALSE stops RedrawWindow, Invalidate and UpdateWindow from reaching the
    // peer until SetRedraw(TRUE) turns redraw back on.
    wnd.SendMessage(WM_SETREDRAW, FALSE, 0);
    wnd.RedrawWindow();
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_EQ(peer->invalidations, 1);
    EXPECT_EQ(peer->updates, 1);
    wnd.SetRedraw(TRUE);
    wnd.Invalidate();
    EXPECT_EQ(peer->invalidations, 2);
}

TEST_F(WndTest, CursorsAreSharedHandlesSetOnTheWindowInDispatch) {
    // The same standard id always gives the same handle, an id that LoadCursor does not know gives
    // null, and CursorId maps a handle back to its id.
    EXPECT_EQ(LoadCursor(nullptr, IDC_SIZENS), LoadCursor(nullptr, IDC_SIZENS));
    EXPECT_EQ(CursorId(LoadCursor(nullptr, IDC_SIZENWSE)), IDC_SIZENWSE);
    EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
    EXPECT_EQ(wnd.SendMessage(WM_SETCURSOR, 0, 0), TRUE);
    EXPECT_EQ(peer->cursor, IDC_SIZEALL);
}

TEST_F(WndTest, KeyStateHasTheHighBitWhileDown) {
    // A negative result means the high bit is set, which is how a key that is down shows; a
    // provider, once set, takes the place of keys set with SetKeyDown, and both are reset so later
    // tests start with no key down.
    platform::SetKeyDown(VK_SHIFT, true);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    platform::SetKeyStateProvider([](int vk) { return vk == VK_CONTROL; });
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    platform::SetKeyStateProvider(nullptr);
    platform::ResetKeyState();
}

TEST_F(WndTest, MovingAWindowReportsItsNewClientSize) {
    wnd.MoveWindow(CRect(10, 10, 310, 160));
    // With a peer, the client size follows the new rectangle: 310 - 10 by 160 - 10.
    EXPECT_EQ(wnd.GetClientRect(), CRect(0, 0, 300, 150));
    EXPECT_EQ(wnd.GetDlgCtrlID(), 7u);
    CWnd headless; // no peer factory: the window keeps its own size
    // Clearing the factory before Create means this child gets no peer.
    platform::SetWindowPeerFactory(nullptr);
    headless.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 40, 30), &wnd, 0);
    headless.MoveWindow(5, 5, 60, 20);
    EXPECT_EQ(headless.GetClientRect(), CRect(0, 0, 60, 20));
    CPoint p(1, 1);
    headless.ClientToScreen(&p);
    // The child's position in its parent and the parent's own position are both added: 1 + 5 + 10
    // = 16 on each axis.
    EXPECT_EQ(p, CPoint(6 + 10, 6 + 10));
}
