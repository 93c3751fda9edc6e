// Mouse gestures on the editing window: click, move, resize, rubber band and placing.
// PlainView: zoom 1 without scrolling, so window and object coordinates agree.
#include <gtest/gtest.h>

#include "EditorFixture.h"

// Edges 10.4, 10.6, 50.7 and 30.2 come out as 10, 10, 50 and 30. The click cuts them down rather
// than rounding, since 10.6 and 50.7 do not go up. A click alone still counts as a move, with one
// snapshot, and marks the side modified.
TEST_F(EditorTest, ClickWithoutMovingTakesOneSnapshotAndLeavesWholePixels) {
    PlainView();
    auto *obj = Add(10.4, 10.6, 50.7, 30.2);
    side().SetModified(FALSE);
    Press(20, 20);
    EXPECT_EQ(editor.GetMode(), EDIT_MOVING);
    EXPECT_TRUE(peer->captured);
    Release(20, 20);
    EXPECT_EQ(editor.GetMode(), EDIT_IDLE);
    EXPECT_FALSE(peer->captured);
    EXPECT_EQ(side().GetUndoCount(), 1);
    EXPECT_TRUE(side().IsModified());
    EXPECT_TRUE(obj->IsSelected());
    EXPECT_EQ(obj->GetLeft(), 10.0);
    EXPECT_EQ(obj->GetTop(), 10.0);
    EXPECT_EQ(obj->GetRight(), 50.0);
    EXPECT_EQ(obj->GetBottom(), 30.0);
}

// The grab at 20, 20 keeps its offset from the corner. Without snap, 37, 24 shifts the object by
// 17, 4 to 27, 14. With snap that corner goes to the nearest 1 + 10k: 27 to 31 and 14 to 11. From
// 84, 68 the corner would be at 74, 68 and snaps to 71, 61. The size stays 40 x 20 in each case.
TEST_F(EditorTest, MoveFollowsTheGrabPointAndSnapsToTheGrid) {
    struct {
        BOOL snap;
        CPoint to;
        CRect expected;
    } cases[] = {
        {FALSE, CPoint(37, 24), CRect(27, 14, 67, 34)},
        {TRUE, CPoint(37, 24), CRect(31, 11, 71, 31)}, // left and top on 1 + multiples of 10
        {TRUE, CPoint(84, 68), CRect(71, 61, 111, 81)},
    };
    for (auto c : cases) {
        PlainView();
        // Each case starts from one fresh object on an empty side.
        side().RemoveAll();
        auto *obj = Add(10, 10, 50, 30);
        editor.SetSnap(c.snap);
        Drag(CPoint(20, 20), c.to);
        EXPECT_EQ(obj->GetRect(), c.expected) << c.to.x << "," << c.to.y << " snap " << c.snap;
    }
}

TEST_F(EditorTest, PressOnOneOfSeveralSelectedObjectsMovesThemAll) {
    PlainView();
    auto *a = Add(10, 10, 30, 30);
    auto *b = Add(100, 10, 120, 30);
    auto *c = Add(200, 10, 220, 30);
    a->Select(TRUE);
    b->Select(TRUE);
    // The drag moves both selected objects by 10, 25 in a single snapshot, and the unselected c
    // stays where it is.
    Drag(CPoint(105, 15), CPoint(115, 40));
    EXPECT_EQ(a->GetRect(), CRect(20, 35, 40, 55));
    EXPECT_EQ(b->GetRect(), CRect(110, 35, 130, 55));
    EXPECT_EQ(c->GetRect(), CRect(200, 10, 220, 30));
    EXPECT_EQ(side().GetUndoCount(), 1);
}

TEST_F(EditorTest, LockedObjectsStayWhereTheyAre) {
    PlainView();
    auto *locked = Add(10, 10, 30, 30);
    auto *free = Add(100, 10, 120, 30);
    locked->SetLocked(TRUE);
    locked->Select(TRUE);
    free->Select(TRUE);
    // The free object moves by 20, while the locked one keeps its rectangle although it is
    // selected.
    Drag(CPoint(105, 15), CPoint(125, 15));
    EXPECT_EQ(locked->GetRect(), CRect(10, 10, 30, 30));
    EXPECT_EQ(free->GetRect(), CRect(120, 10, 140, 30));
}

TEST_F(EditorTest, CtrlClickTogglesOneObjectAndStartsNothing) {
    PlainView();
    auto *a = Add(10, 10, 30, 30);
    auto *b = Add(100, 10, 120, 30);
    a->Select(TRUE);
    b->Select(TRUE);
    // A Ctrl press toggles a off and starts no drag, so the move and release that follow change
    // nothing and take no snapshot.
    Press(15, 15, MK_CONTROL);
    EXPECT_EQ(editor.GetMode(), EDIT_IDLE);
    MoveTo(60, 60, MK_LBUTTON | MK_CONTROL);
    Release(60, 60, MK_CONTROL);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(a->GetRect(), CRect(10, 10, 30, 30));
    EXPECT_EQ(side().GetUndoCount(), 0);

    Press(15, 15, MK_CONTROL); // and back on
    Release(15, 15, MK_CONTROL);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
}

TEST_F(EditorTest, CtrlBandOnEmptySpaceReplacesTheSelection) {
    PlainView();
    auto *a = Add(10, 10, 30, 30);
    auto *b = Add(100, 10, 120, 30);
    a->Select(TRUE);
    // y = 5 is above every object, so the Ctrl press starts a band. The release drops a, which was
    // selected, and selects b, which the band 90, 5 - 150, 50 touches.
    Press(90, 5, MK_CONTROL);
    EXPECT_EQ(editor.GetMode(), EDIT_BANDING);
    MoveTo(150, 50, MK_LBUTTON | MK_CONTROL);
    Release(150, 50, MK_CONTROL);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
}

TEST_F(EditorTest, ZeroSizeBandSelectsWhatTouchesTheTwoPixelSquare) {
    PlainView();
    auto *left = Add(10, 10, 50, 50);  // its excluded right edge is x = 50
    auto *right = Add(51, 10, 90, 50); // starts at 51
    auto *above = Add(0, 0, 200, 40);  // its excluded bottom edge is y = 40
    auto *below = Add(0, 41, 200, 60); // starts at y = 41
    // (50, 40) is on no body and no handle, so the press starts a band of zero size; the
    // square (49, 39) - (51, 41) touches the objects ending at 50 and at 40 only.
    Press(50, 40);
    EXPECT_EQ(editor.GetMode(), EDIT_BANDING);
    Release(50, 40);
    EXPECT_TRUE(left->IsSelected());
    EXPECT_TRUE(above->IsSelected());
    EXPECT_FALSE(right->IsSelected());
    EXPECT_FALSE(below->IsSelected());
}

TEST_F(EditorTest, BandReleaseSelectsEveryObjectItTouches) {
    PlainView();
    auto *a = Add(10, 10, 30, 30);
    auto *b = Add(40, 40, 60, 60);
    auto *c = Add(200, 200, 220, 220);
    // The band is normalised to 25, 25 - 100, 100. It overlaps a's corner and covers b, but misses
    // c. Selecting by band takes no snapshot.
    Drag(CPoint(100, 100), CPoint(25, 25)); // drawn up-left
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    EXPECT_EQ(side().GetUndoCount(), 0);
}

TEST_F(EditorTest, PressOnAHandleJustOutsideAnUnselectedObjectStartsResizingIt) {
    PlainView();
    auto *obj = Add(10, 10, 50, 30);
    Press(52, 31); // inside the bottom-right handle square, outside the rectangle
    EXPECT_TRUE(obj->IsSelected());
    EXPECT_EQ(editor.GetMode(), EDIT_RESIZING);
    EXPECT_EQ(editor.GetSubMode(), HIT_BOTTOMRIGHT);
    // Dragging the bottom-right handle puts that corner at the mouse, 70, 45, while the top-left
    // corner stays.
    MoveTo(70, 45);
    Release(70, 45);
    EXPECT_EQ(obj->GetRect(), CRect(10, 10, 70, 45));
    EXPECT_EQ(side().GetUndoCount(), 1);
}

struct ResizeCase {
    const char *name;
    CPoint grab;
    CPoint to;
    CRect expected;
};

class EditorResizeTest : public EditorTest, public ::testing::WithParamInterface<ResizeCase> {};

// Object 100,100 - 200,160 with a minimum of 20 x 15 and a maximum of 150 x -1.
TEST_P(EditorResizeTest, EdgesFollowTheMouseWithinTheSizeLimits) {
    const ResizeCase c = GetParam();
    PlainView();
    auto *obj = Add(100, 100, 200, 160);
    // The right edge at 105 would leave a width of 5, under the minimum 20, so it holds at 120. At
    // 400 the width of 300 is cut to 150, giving 250. The top at 158 would leave a height of 2, so
    // it holds 15 above the bottom, at 145. A maximum height of -1 puts no limit on the bottom, so
    // 290 stands.
    obj->SetSizeLimits(CSize(20, 15), CSize(150, -1));
    Drag(c.grab, c.to);
    EXPECT_EQ(obj->GetRect(), c.expected) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, EditorResizeTest,
    ::testing::Values(
        ResizeCase{"right edge to 5 past the left edge holds the minimum", CPoint(200, 130), CPoint(105, 130), CRect(100, 100, 120, 160)},
        ResizeCase{"right edge past the maximum", CPoint(200, 130), CPoint(400, 130), CRect(100, 100, 250, 160)},
        ResizeCase{"left edge moves, right stays", CPoint(100, 130), CPoint(60, 130), CRect(60, 100, 200, 160)},
        ResizeCase{"left edge near the right", CPoint(100, 130), CPoint(195, 130), CRect(180, 100, 200, 160)},
        ResizeCase{"top edge with minimum height", CPoint(150, 100), CPoint(150, 158), CRect(100, 145, 200, 160)},
        ResizeCase{"bottom edge has no maximum", CPoint(150, 160), CPoint(150, 290), CRect(100, 100, 200, 290)},
        ResizeCase{"top-left corner", CPoint(100, 100), CPoint(90, 80), CRect(90, 80, 200, 160)},
        ResizeCase{"bottom-left corner", CPoint(100, 160), CPoint(120, 170), CRect(120, 100, 200, 170)}));
// clang-format on

TEST_F(EditorTest, ResizeActsOnTheObjectWhoseHandleWasGrabbed) {
    // Two grouped objects: pressing one's handle selects both; the other (frontmost) one
    // must stay as it is.
    PlainView();
    auto *back = Add(10, 10, 50, 30);
    auto *front = Add(100, 10, 140, 30);
    back->SetGroup(4);
    front->SetGroup(4);
    // 50, 30 is back's bottom-right corner. The shared group selects front as well, but only back
    // is resized.
    Drag(CPoint(50, 30), CPoint(80, 60));
    EXPECT_TRUE(back->IsSelected());
    EXPECT_TRUE(front->IsSelected());
    EXPECT_EQ(back->GetRect(), CRect(10, 10, 80, 60));
    EXPECT_EQ(front->GetRect(), CRect(100, 10, 140, 30));

    // With snap, the release snaps the grabbed object's moved edges only.
    editor.SetSnap(TRUE);
    // 84, 67 snap to 81, 71 on the 1 + 10k lines, while back's unmoved left and top stay at 10
    // although 10 is off the grid.
    Drag(CPoint(80, 60), CPoint(84, 67));
    EXPECT_EQ(back->GetRect(), CRect(10, 10, 81, 71));
    EXPECT_EQ(front->GetRect(), CRect(100, 10, 140, 30));
}

TEST_F(EditorTest, PlacingCreatesAZeroSizeCloneThatTheDragSizes) {
    PlainView();
    editor.SetSnap(TRUE);
    auto *existing = Add(200, 150, 240, 180);
    existing->Select(TRUE);
    editor.BeginPlacing(new EditorTestObject(RGB(9, 9, 9)));
    EXPECT_EQ(editor.GetMode(), EDIT_PLACING);
    EXPECT_TRUE(editor.IsPlacing());

    // With snap, 24, 33 becomes 21, 31. There the clone of the prototype is added at zero size,
    // takes over the selection and carries the prototype's colour.
    Press(24, 33);
    ASSERT_EQ(side().GetSize(), 2);
    auto *placed = At(1);
    EXPECT_EQ(placed->GetRect(), CRect(21, 31, 21, 31));
    EXPECT_TRUE(placed->IsSelected());
    EXPECT_FALSE(existing->IsSelected());
    EXPECT_EQ(placed->GetLineColor(), RGB(9, 9, 9));
    EXPECT_EQ(editor.GetMode(), EDIT_RESIZING);
    EXPECT_EQ(editor.GetSubMode(), HIT_BOTTOMRIGHT);

    // 88, 75 snap to 91, 71, since 88 is nearer 91 than 81 and 75 is nearer 71 than 81.
    MoveTo(88, 75);
    Release(88, 75);
    EXPECT_EQ(placed->GetRect(), CRect(21, 31, 91, 71));
    EXPECT_EQ(editor.GetMode(), EDIT_IDLE);
    EXPECT_FALSE(editor.IsPlacing());
    EXPECT_EQ(side().GetUndoCount(), 1);

    // Placing ended with the first object, so this press on empty space adds nothing.
    Press(150, 150); // the next press picks again
    Release(150, 150);
    EXPECT_EQ(side().GetSize(), 2);
}

TEST_F(EditorTest, PlacingOutsideThePaperRestraintCancels) {
    PlainView();
    editor.SetRestraint(RESTRAINT_PAPER);
    editor.BeginPlacing(new EditorTestObject);
    // With the paper restraint, a press outside the paper cancels the placing instead of adding an
    // object there. The release only finishes the button cycle.
    Press(350, 50); // paper is 300 wide
    EXPECT_EQ(editor.GetMode(), EDIT_IDLE);
    EXPECT_EQ(side().GetSize(), 0);
    Release(350, 50);
}

TEST_F(EditorTest, RightButtonAndEscapeStopPlacing) {
    PlainView();
    editor.BeginPlacing(new EditorTestObject);
    Key(VK_ESCAPE);
    EXPECT_EQ(editor.GetMode(), EDIT_IDLE);
    EXPECT_FALSE(editor.IsPlacing());

    editor.BeginPlacing(new EditorTestObject);
    // A right button press also ends placing, so the later left click adds nothing.
    editor.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    EXPECT_FALSE(editor.IsPlacing());
    Press(10, 10);
    Release(10, 10);
    EXPECT_EQ(side().GetSize(), 0);
}

TEST_F(EditorTest, LostCaptureEndsTheDragAsTheButtonGoingUpWould) {
    PlainView();
    editor.SetSnap(TRUE);
    auto *obj = Add(10, 10, 50, 30);
    Press(20, 20);
    MoveTo(37, 24);
    // The lost capture finishes the move as a release at the last point would, snap included, so
    // 27, 14 goes to 31, 11.
    editor.NotifyCaptureLost();
    EXPECT_EQ(editor.GetMode(), EDIT_IDLE);
    EXPECT_EQ(obj->GetRect(), CRect(31, 11, 71, 31));
    // The button-up that may still arrive finds nothing to finish.
    Release(37, 24);
    EXPECT_EQ(obj->GetRect(), CRect(31, 11, 71, 31));

    auto *other = Add(200, 150, 220, 170);
    Press(100, 100);
    MoveTo(230, 180);
    // Here the lost capture finishes a band from 100, 100 to 230, 180 and selects the object
    // inside it.
    editor.NotifyCaptureLost();
    EXPECT_TRUE(other->IsSelected());
    EXPECT_EQ(editor.GetMode(), EDIT_IDLE);
}

TEST_F(EditorTest, DragAtTheWindowEdgeScrollsAndKeepsTheBandOnThePaper) {
    // Zoom 2, paper 600 x 400 (1200 x 800 zoomed) in 500 x 300.
    editor.SetPaperSize(CSize(600, 400));
    // Moving past the right edge scrolls by 10. The band's start point stays fixed on the paper,
    // so in window coordinates it moves from 400 to 390.
    Press(400, 200);
    MoveTo(520, 250); // beyond the right edge
    SCROLLINFO si;
    editor.GetScrollInfo(SB_HORZ, &si);
    EXPECT_EQ(si.nPos, 10);
    EXPECT_EQ(editor.GetBandRect(), CRect(390, 200, 520, 250));
    Release(520, 250);
}

TEST_F(EditorTest, CursorShowsTheHandleUnderTheMouseOfSelectedObjects) {
    PlainView();
    auto *obj = Add(10, 10, 50, 30);
    // The cursor is asked for the way Windows would ask. The message position is in screen
    // coordinates, so the fake client origin is added. A zero return means the editor left the
    // cursor to the window.
    auto cursorAt = [&](int x, int y) {
        platform::SetMessagePos(CPoint(x + 100, y + 200)); // the fake client sits at 100, 200
        peer->cursor = 0;
        LRESULT handled = editor.SendMessage(WM_SETCURSOR, 0, 0);
        return handled ? peer->cursor : 0;
    };
    EXPECT_EQ(cursorAt(50, 30), 0); // not selected: the window's own cursor
    obj->Select(TRUE);
    // Each handle of the selected object shows the arrow of the way it resizes.
    const struct {
        const char *handle;
        int x, y, cursor;
    } handles[] = {
        // clang-format off
        {"top left", 10, 10, IDC_SIZENWSE},
        {"top middle", 30, 10, IDC_SIZENS},
        {"top right", 50, 10, IDC_SIZENESW},
        {"bottom left", 10, 30, IDC_SIZENESW},
        {"bottom middle", 30, 30, IDC_SIZENS},
        {"bottom right", 50, 30, IDC_SIZENWSE},
        {"left middle", 10, 20, IDC_SIZEWE},
        {"right middle", 50, 20, IDC_SIZEWE},
        // clang-format on
    };
    for (const auto &h : handles)
        EXPECT_EQ(cursorAt(h.x, h.y), h.cursor) << h.handle;
    EXPECT_EQ(cursorAt(30, 20), 0); // body
    EXPECT_EQ(cursorAt(80, 60), 0); // beside the object
    // While placing, the cross shows even away from any object.
    editor.BeginPlacing(new EditorTestObject);
    EXPECT_EQ(cursorAt(200, 150), IDC_CROSS);
}
