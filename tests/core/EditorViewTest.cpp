// Zoom, scroll bars, coordinates and the paint pass of the editing window.
#include <gtest/gtest.h>

#include "EditorFixture.h"

using platform::DrawKind;
using platform::RecordingDC;

namespace {

// Collects the rectangle of each Rectangle call on the recorded DC, in drawing order.
std::vector<CRect> Rectangles(const RecordingDC &dc) {
    std::vector<CRect> out;
    for (const auto &c : dc.CallsOf(DrawKind::Rectangle))
        out.push_back(c.rect);
    return out;
}

} // namespace

// ---- zoom -----------------------------------------------------------------------------------

struct ZoomCase {
    // asked is the value passed to SetZoom, zoom is what GetZoom gives back, and reported is the
    // wParam of the single zoom report.
    double asked;
    double zoom;
    WPARAM reported;
};

class EditorZoomTest : public EditorTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(EditorZoomTest, ClampsAndReportsTruncatedHundredths) {
    const ZoomCase c = GetParam();
    // The zoom is held between 1 and 5 and reported in hundredths with the fraction cut off. A sum
    // that falls just short of 1.8 therefore reports 179 and not 180.
    editor.SetZoom(c.asked);
    EXPECT_DOUBLE_EQ(editor.GetZoom(), c.zoom);
    auto reports = parent.Of(REPORT_EDITOR_ZOOM);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].wParam, c.reported);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, EditorZoomTest,
    ::testing::Values(
        ZoomCase{0.5, 1.0, 100},
        ZoomCase{7.0, 5.0, 500},
        ZoomCase{9.0, 5.0, 500},
        ZoomCase{2.6, 2.6, 260},
        ZoomCase{2.5, 2.5, 250},
        // Four additions of 0.2 to 1.0 fall just short of 1.8.
        ZoomCase{1.0 + 0.2 + 0.2 + 0.2 + 0.2, 1.0 + 0.2 + 0.2 + 0.2 + 0.2, 179}));
// clang-format on

TEST_F(EditorTest, KeypadZoomStepsThroughTheReportingZoom) {
    editor.SetZoom(4.9);
    parent.received.clear();
    // 4.9 plus a step is held at 5.0. The second plus leaves 5.0 but is reported again, and one
    // minus from 5.0 reports 480.
    Key(VK_ADD);
    Key(VK_ADD);
    EXPECT_DOUBLE_EQ(editor.GetZoom(), 5.0);
    Key(VK_SUBTRACT);
    auto reports = parent.Of(REPORT_EDITOR_ZOOM);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].wParam, 500u);
    EXPECT_EQ(reports[1].wParam, 500u);
    EXPECT_EQ(reports[2].wParam, 480u);
}

// ---- scroll bars ----------------------------------------------------------------------------

TEST_F(EditorTest, ScrollBarsFollowTheZoomedPaper) {
    // Paper 300 x 200 at zoom 2.0 in 500 x 300.
    editor.SetZoom(2.0);
    // The bar ranges are the zoomed paper, 300 x 2 and 200 x 2, and the pages are the client size.
    // The peer's style carries the scroll bar bits the editor sets.
    SCROLLINFO h = Bar(SB_HORZ), v = Bar(SB_VERT);
    EXPECT_EQ(h.nMin, 0);
    EXPECT_EQ(h.nMax, 600);
    EXPECT_EQ(h.nPage, 500u);
    EXPECT_EQ(v.nMax, 400);
    EXPECT_EQ(v.nPage, 300u);
    EXPECT_TRUE(editor.GetStyle() & WS_HSCROLL);
    EXPECT_TRUE(editor.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(peer->style, editor.GetStyle());

    // 700 x 500: both bars go.
    editor.MoveWindow(CRect(0, 0, 700, 500));
    h = Bar(SB_HORZ);
    v = Bar(SB_VERT);
    // The zoomed paper of 600 x 400 fits, so the range and the page drop to 0.
    EXPECT_EQ(h.nMax, 0);
    EXPECT_EQ(h.nPage, 0u);
    EXPECT_EQ(v.nMax, 0);
    EXPECT_FALSE(editor.GetStyle() & (WS_HSCROLL | WS_VSCROLL));
}

struct ScrollCase {
    const char *name;
    int start;
    UINT code;
    UINT thumb;
    int expected;
};

class EditorScrollTest : public EditorTest, public ::testing::WithParamInterface<ScrollCase> {};

// Horizontal bar 0..600, page 500: the largest position is 600 - 500 + 1 = 101.
TEST_P(EditorScrollTest, BarMessageMovesAndReportsThePositionTheBarHolds) {
    // Every bar message sends one report, even one that leaves the position unchanged, such as a
    // line left at 0 or SB_ENDSCROLL. A line step moves by 1, a page from 0 stops at 101, and a
    // thumb of 5000 is held at 101.
    const ScrollCase c = GetParam();
    editor.SetHScrollPos(c.start);
    parent.received.clear();
    editor.SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<int>(c.code), static_cast<int>(c.thumb)), 0);
    EXPECT_EQ(Bar(SB_HORZ).nPos, c.expected) << c.name;
    auto reports = parent.Of(REPORT_EDITOR_HSCROLL);
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_EQ(reports[0].wParam, static_cast<WPARAM>(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, EditorScrollTest,
                         ::testing::Values(ScrollCase{"line left at 0", 0, SB_LINELEFT, 0, 0},
                                           ScrollCase{"line right mid", 50, SB_LINERIGHT, 0, 51},
                                           ScrollCase{"line right at the end", 101, SB_LINERIGHT, 0, 101},
                                           ScrollCase{"page right from 0", 0, SB_PAGERIGHT, 0, 101},
                                           ScrollCase{"page right at the end", 101, SB_PAGERIGHT, 0, 101},
                                           ScrollCase{"page left", 101, SB_PAGELEFT, 0, 0},
                                           ScrollCase{"thumb", 0, SB_THUMBTRACK, 77, 77},
                                           ScrollCase{"thumb beyond", 0, SB_THUMBPOSITION, 5000, 101},
                                           ScrollCase{"right end", 0, SB_RIGHT, 0, 101},
                                           ScrollCase{"left end", 60, SB_LEFT, 0, 0},
                                           ScrollCase{"end scroll keeps", 60, SB_ENDSCROLL, 0, 60}));

TEST_F(EditorTest, VerticalBarMessagesUseTheVerticalModel) {
    // 0..400, page 300: largest position 101 as well, reached by two pages down.
    editor.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    // The second page down sends a report of its own, and the horizontal bar stays at 0.
    editor.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(Bar(SB_VERT).nPos, 101);
    EXPECT_EQ(Bar(SB_HORZ).nPos, 0);
    auto reports = parent.Of(REPORT_EDITOR_VSCROLL);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].wParam, 101u);
}

TEST_F(EditorTest, NegativeScrollRequestReportsZero) {
    // A negative position is held at 0, and the report says 0.
    editor.SetHScrollPos(-40);
    auto reports = parent.Of(REPORT_EDITOR_HSCROLL);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].wParam, 0u);
}

TEST_F(EditorTest, AutoScrollRunsOnlyWhenTheUnzoomedPaperIsWiderThanTheClient) {
    // Paper 300 wide at zoom 2 needs a bar in 500, but 300 < 500: no auto-scrolling.
    EXPECT_EQ(editor.AutoScroll(CPoint(600, 10)), CSize(0, 0));
    EXPECT_EQ(Bar(SB_HORZ).nPos, 0);

    // Paper 600 x 400: the client is narrower than the paper itself.
    editor.SetPaperSize(CSize(600, 400));
    // A point past the bottom-right corner scrolls by 10 on each axis, and a point left of the
    // window scrolls back by 10.
    EXPECT_EQ(editor.AutoScroll(CPoint(600, 400)), CSize(10, 10));
    EXPECT_EQ(Bar(SB_HORZ).nPos, 10);
    EXPECT_EQ(Bar(SB_VERT).nPos, 10);
    EXPECT_EQ(editor.AutoScroll(CPoint(-1, 5)), CSize(-10, 0));
    parent.received.clear();
    // At 0 the bar refuses: nothing scrolled, and the report says 0.
    EXPECT_EQ(editor.AutoScroll(CPoint(-1, 5)), CSize(0, 0));
    auto reports = parent.Of(REPORT_EDITOR_HSCROLL);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].wParam, 0u);
}

// A zoom or a larger window leaves less to scroll: the bar keeps a smaller position, and the
// rulers hear of it, as of any scroll.
TEST_F(EditorTest, LessToScrollReportsThePositionTheBarsKeep) {
    // At zoom 2 both bars reach 101 (600 in 500, 400 in 300).
    editor.SetHScrollPos(101);
    editor.SetVScrollPos(101);
    parent.received.clear();
    // At zoom 1.8, 540 in 500 and 360 in 300: the bars end at 41 and 61.
    editor.SetZoom(1.8);
    ASSERT_EQ(Bar(SB_HORZ).nPos, 41);
    ASSERT_EQ(Bar(SB_VERT).nPos, 61);
    ASSERT_EQ(parent.Of(REPORT_EDITOR_HSCROLL).size(), 1u);
    EXPECT_EQ(parent.Of(REPORT_EDITOR_HSCROLL)[0].wParam, 41u);
    ASSERT_EQ(parent.Of(REPORT_EDITOR_VSCROLL).size(), 1u);
    EXPECT_EQ(parent.Of(REPORT_EDITOR_VSCROLL)[0].wParam, 61u);

    // A window 20 wider and 50 taller: 21 and 11 are left.
    parent.received.clear();
    peer->clientSize = CSize(520, 350);
    // With a 520 x 350 client, the largest positions are 540 - 520 + 1 = 21 and 360 - 350 + 1 =
    // 11.
    editor.SendMessage(WM_SIZE, 0, MAKELPARAM(520, 350));
    ASSERT_EQ(Bar(SB_HORZ).nPos, 21);
    ASSERT_EQ(Bar(SB_VERT).nPos, 11);
    ASSERT_EQ(parent.Of(REPORT_EDITOR_HSCROLL).size(), 1u);
    EXPECT_EQ(parent.Of(REPORT_EDITOR_HSCROLL)[0].wParam, 21u);
    ASSERT_EQ(parent.Of(REPORT_EDITOR_VSCROLL).size(), 1u);
    EXPECT_EQ(parent.Of(REPORT_EDITOR_VSCROLL)[0].wParam, 11u);

    // A zoom that leaves the positions where they are reports only the zoom.
    parent.received.clear();
    // At zoom 2 the ranges 600 and 400 in 520 x 350 allow positions up to 81 and 51. So 21 and 11
    // stay, and no scroll report goes out.
    editor.SetZoom(2.0);
    EXPECT_TRUE(parent.Of(REPORT_EDITOR_HSCROLL).empty());
    EXPECT_TRUE(parent.Of(REPORT_EDITOR_VSCROLL).empty());
    EXPECT_EQ(parent.Of(REPORT_EDITOR_ZOOM).size(), 1u);
}

TEST_F(EditorTest, ResetStateScrollsHomeAndReportsIt) {
    editor.SetHScrollPos(80);
    editor.SetVScrollPos(70);
    editor.SetZoom(3.0);
    parent.received.clear();
    // ResetState goes back from zoom 3 to zoom 2 and from the scrolled positions to 0, with one
    // report for each bar.
    editor.ResetState();
    EXPECT_DOUBLE_EQ(editor.GetZoom(), 2.0);
    EXPECT_EQ(Bar(SB_HORZ).nPos, 0);
    EXPECT_EQ(Bar(SB_VERT).nPos, 0);
    ASSERT_EQ(parent.Of(REPORT_EDITOR_HSCROLL).size(), 1u);
    ASSERT_EQ(parent.Of(REPORT_EDITOR_VSCROLL).size(), 1u);
    // The rulers follow the zoom the reset goes back to.
    ASSERT_EQ(parent.Of(REPORT_EDITOR_ZOOM).size(), 1u);
    EXPECT_EQ(parent.Of(REPORT_EDITOR_ZOOM)[0].wParam, 200u);
}

// ---- coordinates and snapping ---------------------------------------------------------------

TEST_F(EditorTest, CoordinateConversionsRoundAndFollowTheScroll) {
    editor.SetZoom(2.0);
    editor.SetHScrollPos(30);
    editor.SetVScrollPos(7);
    CRect r(20, 10, 10, 40); // not normalised
    // At zoom 2 with a scroll of 30, 7, x = 20 and x = 10 become 40 - 30 = 10 and 20 - 30 = -10,
    // swapped into order. y = 10 and y = 40 become 13 and 73.
    editor.ObjectToWindowRect(r);
    // Each edge to the nearest pixel, left of the window as right of it: the way back
    // gives the same rectangle.
    EXPECT_EQ(r, CRect(-10, 13, 10, 73));
    // The way back gives (-10 + 30) / 2 = 10, (10 + 30) / 2 = 20, (13 + 7) / 2 = 10 and (73 + 7) /
    // 2 = 40.
    editor.WindowToObjectRect(r);
    EXPECT_EQ(r, CRect(10, 10, 20, 40));
    CPoint p(5, 6);
    editor.WindowToObjectPoint(p);
    EXPECT_EQ(p, CPoint(18, 7)); // (5 + 30) / 2 + 0.5, (6 + 7) / 2 + 0.5
}

TEST_F(EditorTest, SnapTakesTheNearestGridLineOffsetByOne) {
    // With the grid of 10, the lines sit at 1, 11, 21 and so on. 15 is 4 from 11 and goes down,
    // while 16 and 26, each midway between two lines, go up to 21 and 31.
    const std::pair<int, int> cases[] = {
        // clang-format off
        {15, 11},
        {16, 21},
        {26, 31},
        {1, 1},
        {23, 21},
        {21, 21},
        // clang-format on
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(editor.SnapX(in), out) << in;
    editor.SetGridSize(CSize(4, 0)); // a 0 component is held at 1
    EXPECT_EQ(editor.GetGridSize(), CSize(4, 1));
    // A grid height of 1 leaves every y on a line. With a width of 4 the x lines are 1, 5 and 9,
    // so 7, midway, goes up to 9.
    EXPECT_EQ(editor.SnapY(7), 7);
    EXPECT_EQ(editor.SnapX(7), 9);
}

// ---- paper ----------------------------------------------------------------------------------

TEST_F(EditorTest, PaperOfZeroSizeReadsAsTheClientArea) {
    // Each zero dimension is replaced on its own by the client's, here 500 x 300, so a height of
    // 120 stands.
    sides[0].SetPaperSize(CSize(0, 0));
    EXPECT_EQ(editor.GetPaperSize(), CSize(500, 300));
    sides[0].SetPaperSize(CSize(0, 120));
    EXPECT_EQ(editor.GetPaperSize(), CSize(500, 120));
}

TEST_F(EditorTest, SettingTheShownPaperSizeChangesNothing) {
    side().SetModified(FALSE);
    const int before = peer->updates;
    // Setting the size already shown asks the peer for no update.
    editor.SetPaperSize(CSize(300, 200));
    EXPECT_EQ(peer->updates, before);
    editor.ChangePaperSize(CSize(300, 200));
    EXPECT_TRUE(side().IsModified()); // the change command marks the side even so

    side().SetModified(FALSE);
    // A new size updates the window and reaches both sides. Yet SetPaperSize leaves the side
    // unmodified, unlike ChangePaperSize.
    editor.SetPaperSize(CSize(310, 200));
    EXPECT_GT(peer->updates, before);
    EXPECT_EQ(sides[1].GetPaperSize(), CSize(310, 200)); // both sides take it
    EXPECT_FALSE(side().IsModified());
}

TEST_F(EditorTest, UnsizedSidesShowAPaperAsLargeAsTheWindow) {
    CDiagramEntityContainer fresh[2];
    CDiagramEditor other;
    // The client size comes from the fake peer, 500 x 300, not from the rectangle passed to
    // Create.
    ASSERT_TRUE(other.Create(WS_CHILD, CRect(0, 0, 320, 240), &parent, fresh));
    EXPECT_EQ(fresh[0].GetPaperSize(), CSize(0, 0));
    EXPECT_EQ(other.GetPaperSize(), CSize(500, 300)); // the fake window's client area
    other.MoveWindow(CRect(0, 0, 400, 100));
    EXPECT_EQ(other.GetPaperSize(), CSize(400, 100));
    // At zoom 2 a paper of the client's size never fits it.
    EXPECT_EQ(other.GetStyle() & (WS_HSCROLL | WS_VSCROLL), static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL));
    CDiagramEditor none;
    // Without sides, Create fails and no window is left.
    EXPECT_FALSE(none.Create(WS_CHILD, CRect(0, 0, 10, 10), &parent, nullptr));
    EXPECT_FALSE(none.IsWindow());
}

// ---- painting -------------------------------------------------------------------------------

TEST_F(EditorTest, PaperRectangleStartsOneZoomStepIn) {
    // At zoom z the paper starts at z, z and ends at z + width x z + 1. That gives 1 + 300 + 1 =
    // 302 at zoom 1 and 2 + 600 + 1 = 603 at zoom 2.
    struct {
        double zoom;
        CRect paper;
    } cases[] = {
        // clang-format off
        {1.0, CRect(1, 1, 302, 202)},
        {2.0, CRect(2, 2, 603, 403)},
        // clang-format on
    };
    for (auto c : cases) {
        editor.SetZoom(c.zoom);
        RecordingDC dc;
        editor.Paint(dc);
        ASSERT_FALSE(dc.Calls().empty());
        // Before the paper is drawn, the first call fills the whole 500 x 300 client with the
        // surround colour.
        EXPECT_EQ(dc.Calls().front().kind, DrawKind::FillSolidRect);
        EXPECT_EQ(dc.Calls().front().rect, CRect(0, 0, 500, 300));
        EXPECT_EQ(dc.Calls().front().color, core::kSurroundColor);
        auto rects = dc.CallsOf(DrawKind::Rectangle);
        ASSERT_FALSE(rects.empty());
        EXPECT_EQ(rects[0].rect, c.paper) << c.zoom;
        EXPECT_EQ(rects[0].brush.color, core::kPaperColor);
    }
}

TEST_F(EditorTest, PaintDrawsObjectsBackToFrontWithHandlesRightAfterEachSelectedOne) {
    Add(10, 10, 40, 30, RGB(1, 0, 0));
    Add(50, 10, 80, 30, RGB(2, 0, 0))->Select(TRUE);
    Add(90, 10, 120, 30, RGB(3, 0, 0));
    editor.SetHScrollPos(20); // the page moves left by the scroll position
    RecordingDC dc;
    editor.Paint(dc);
    auto rects = Rectangles(dc);
    // One paper, three objects and the eight handles of the selected object make twelve rectangles
    // in all.
    ASSERT_EQ(rects.size(), 1u + 3u + 8u);
    EXPECT_EQ(rects[0], CRect(2 - 20, 2, 603 - 20, 403));
    // Objects are drawn at zoom 2, so 10, 10 - 40, 30 becomes 20, 20 - 80, 60, less the horizontal
    // scroll of 20.
    EXPECT_EQ(rects[1], CRect(20 - 20, 20, 80 - 20, 60));
    EXPECT_EQ(rects[2], CRect(100 - 20, 20, 160 - 20, 60));
    // Eight handles of the selected object, centred on its zoomed corners and edge middles.
    EXPECT_EQ(rects[3], CRect(97 - 20, 17, 103 - 20, 23));
    EXPECT_EQ(rects[11], CRect(180 - 20, 20, 240 - 20, 60));
    auto rectangles = dc.CallsOf(DrawKind::Rectangle);
    // The pen colours tell the objects apart: rectangle 11, after the handles, is the third
    // object.
    EXPECT_EQ(rectangles[1].pen.color, RGB(1, 0, 0));
    EXPECT_EQ(rectangles[2].pen.color, RGB(2, 0, 0));
    EXPECT_EQ(rectangles[11].pen.color, RGB(3, 0, 0));
}

TEST_F(EditorTest, GridLinesCoverWholeCellsOfThePaper) {
    editor.SetZoom(1.0);
    editor.SetGridVisible(TRUE);
    // Vertical lines are counted. A width of 300 gives 31, one for every 10 plus the closing line,
    // and 305 still gives 31, since its last partial cell gets no line.
    for (int width : {300, 305}) {
        editor.SetPaperSize(CSize(width, 200));
        RecordingDC dc;
        editor.Paint(dc);
        int vertical = 0;
        for (const auto &c : dc.CallsOf(DrawKind::LineTo)) {
            if (c.points.size() == 2 && c.points[0].x == c.points[1].x) {
                ++vertical;
                EXPECT_EQ(c.pen.color, RGB(0, 192, 0));
            }
        }
        EXPECT_EQ(vertical, 31) << width;
    }
}

TEST_F(EditorTest, RubberBandIsDrawnInThePaintPassOverTheObjects) {
    PlainView();
    Add(10, 10, 40, 30);
    // The fake peer paints on each update request and keeps the last DC, so the band drawn during
    // the drag can be read.
    peer->paintOnUpdate = true;
    Press(200, 150);
    MoveTo(120, 100);
    ASSERT_EQ(editor.GetMode(), EDIT_BANDING);
    ASSERT_TRUE(peer->lastPaint);
    auto rects = peer->lastPaint->CallsOf(DrawKind::Rectangle);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.back().rect, CRect(120, 100, 200, 150)); // normalised, window coordinates
    EXPECT_EQ(rects.back().pen.style, PS_DOT);
    EXPECT_TRUE(rects.back().brush.null);
    // After the release, the band is gone from the next paint.
    Release(120, 100);
    RecordingDC after;
    editor.Paint(after);
    EXPECT_EQ(Rectangles(after).size(), 2u); // paper and object only
}

TEST_F(EditorTest, RedrawSwitchedOffKeepsThePeerQuiet) {
    const int before = peer->updates;
    // With redraw off, even a zoom change sends no update to the peer. Turning redraw back on lets
    // the next zoom update it.
    editor.SetRedraw(FALSE);
    editor.SetZoom(3.0);
    EXPECT_EQ(peer->updates, before);
    editor.SetRedraw(TRUE);
    editor.SetZoom(2.0);
    EXPECT_GT(peer->updates, before);
}
