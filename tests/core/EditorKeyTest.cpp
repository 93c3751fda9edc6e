// The editor's key table: arrows, Delete, Insert, Page Up/Down, the Ctrl shortcuts,
// Escape and the key mask.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "core/DiagramPropertyDlg.h"

namespace {

// A property dialog with no window behind it. Create marks it created and returns TRUE, IsWindow
// reports that, and shown holds the last ShowWindow argument for the test to read.
class FakePropertyDlg : public CDiagramPropertyDlg {
public:
    BOOL Create(UINT, CWnd *) override { return created = true; }
    BOOL IsWindow() const override { return created; }
    void ShowWindow(BOOL show) override { shown = show; }
    void SetFocus() override {}
    void Redraw() override {}
    void SetValues() override {}
    bool created = false;
    bool shown = false;
};

} // namespace

struct ArrowCase {
    const char *name;
    UINT key;
    bool shift;
    BOOL snap;
    double zoom;
    CRect start;
    CRect expected;
};

class EditorArrowTest : public EditorTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(EditorArrowTest, ArrowKeyMovesOrResizesTheSelection) {
    const ArrowCase c = GetParam();
    // Without snap, each arrow moves one unit whatever the zoom. With snap, the step shrinks as
    // the zoom grows and the result is snapped: at zoom 5 the step is 2, and 23 snaps back to 21.
    // Shift moves only the right or bottom edge. 31 + 5 = 36 lies midway between 31 and 41 and
    // snaps up to 41.
    editor.SetZoom(c.zoom);
    editor.SetSnap(c.snap);
    auto *obj = Add(c.start.left, c.start.top, c.start.right, c.start.bottom);
    obj->Select(TRUE);
    side().SetModified(FALSE);
    // Each arrow press takes one snapshot and marks the side modified.
    Key(c.key, c.shift);
    EXPECT_EQ(obj->GetRect(), c.expected) << c.name;
    EXPECT_EQ(side().GetUndoCount(), 1) << c.name;
    EXPECT_TRUE(side().IsModified()) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, EditorArrowTest,
    ::testing::Values(
        ArrowCase{"right", VK_RIGHT, false, FALSE, 2.0, CRect(10, 10, 50, 30), CRect(11, 10, 51, 30)},
        ArrowCase{"up", VK_UP, false, FALSE, 2.0, CRect(10, 10, 50, 30), CRect(10, 9, 50, 29)},
        ArrowCase{"down at zoom 5 is still one pixel", VK_DOWN, false, FALSE, 5.0, CRect(10, 10, 50, 30), CRect(10, 11, 50, 31)},
        ArrowCase{"left from x = 1", VK_LEFT, false, FALSE, 2.0, CRect(1, 10, 41, 30), CRect(0, 10, 40, 30)},
        // Without a restraint an object moves off the paper whole, keeping its size.
        ArrowCase{"left at the left edge", VK_LEFT, false, FALSE, 2.0, CRect(0, 10, 40, 30), CRect(-1, 10, 39, 30)},
        ArrowCase{"left when partly off the left edge", VK_LEFT, false, FALSE, 2.0, CRect(-10, 10, 30, 30), CRect(-11, 10, 29, 30)},
        ArrowCase{"up when partly off the top edge", VK_UP, false, FALSE, 1.0, CRect(10, -7, 50, 30), CRect(10, -8, 50, 29)},
        ArrowCase{"snap at zoom 2: step 5, 21 + 5 snaps to 31", VK_RIGHT, false, TRUE, 2.0, CRect(21, 21, 61, 41), CRect(31, 21, 71, 41)},
        ArrowCase{"snap at zoom 5: step 2, 21 + 2 snaps back to 21", VK_RIGHT, false, TRUE, 5.0, CRect(21, 21, 61, 41), CRect(21, 21, 61, 41)},
        ArrowCase{"shift right widens", VK_RIGHT, true, FALSE, 2.0, CRect(10, 10, 50, 30), CRect(10, 10, 51, 30)},
        ArrowCase{"shift up lowers the bottom", VK_UP, true, FALSE, 2.0, CRect(10, 10, 50, 30), CRect(10, 10, 50, 29)},
        ArrowCase{"shift down with snap", VK_DOWN, true, TRUE, 2.0, CRect(11, 11, 51, 31), CRect(11, 11, 51, 41)}));
// clang-format on

TEST_F(EditorTest, ArrowsStopAtThePaperWhenRestrained) {
    editor.SetRestraint(RESTRAINT_PAPER);
    auto *obj = Add(0, 10, 40, 30);
    obj->Select(TRUE);
    // At the paper's left edge the left arrow changes nothing. The object below, which touches the
    // right and bottom edges, also stays put for right and down.
    Key(VK_LEFT);
    EXPECT_EQ(obj->GetRect(), CRect(0, 10, 40, 30));
    auto *edge = Add(260, 170, 300, 200); // touches the paper's right and bottom
    obj->Select(FALSE);
    edge->Select(TRUE);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    EXPECT_EQ(edge->GetRect(), CRect(260, 170, 300, 200));
}

TEST_F(EditorTest, ArrowsLeaveLockedObjectsButStillTakeASnapshot) {
    auto *obj = Add(10, 10, 50, 30);
    obj->SetLocked(TRUE);
    obj->Select(TRUE);
    side().SetModified(FALSE);
    // Neither a move nor a Shift resize changes the locked object, yet each press takes a snapshot
    // of its own.
    Key(VK_RIGHT);
    Key(VK_RIGHT, true);
    EXPECT_EQ(obj->GetRect(), CRect(10, 10, 50, 30));
    EXPECT_EQ(side().GetUndoCount(), 2);
    EXPECT_TRUE(side().IsModified());
}

TEST_F(EditorTest, DeleteRemovesAndShiftDeleteCutsForALaterPaste) {
    Add(10, 10, 50, 30)->Select(TRUE);
    Add(60, 10, 90, 30);
    // Delete removes the selected object in one snapshot and leaves the paste buffer empty.
    Key(VK_DELETE);
    EXPECT_EQ(side().GetSize(), 1);
    EXPECT_EQ(side().GetPasteCount(), 0);
    EXPECT_EQ(side().GetUndoCount(), 1);

    At(0)->Select(TRUE);
    // Shift+Delete cuts, so the object goes to the paste buffer.
    Key(VK_DELETE, true);
    EXPECT_EQ(side().GetSize(), 0);
    EXPECT_EQ(side().GetPasteCount(), 1);
    EXPECT_EQ(side().GetUndoCount(), 3); // cut takes two snapshots

    Key(VK_INSERT, true); // Shift+Insert pastes, 10 down-right of the cut object
    ASSERT_EQ(side().GetSize(), 1);
    // The cut object was 60, 10 - 90, 30, so the paste lands at 70, 20 and takes the selection.
    EXPECT_EQ(At(0)->GetRect(), CRect(70, 20, 100, 40));
    EXPECT_TRUE(At(0)->IsSelected());
    Key('V', false, true); // and Ctrl+V again, at the same place
    ASSERT_EQ(side().GetSize(), 2);
    EXPECT_FALSE(At(0)->IsSelected());
    EXPECT_EQ(At(1)->GetRect(), CRect(70, 20, 100, 40));
}

TEST_F(EditorTest, InsertDuplicatesExactlyOneSelectedObject) {
    auto *a = Add(10, 10, 50, 30);
    a->Select(TRUE);
    // Insert clones the one selected object 10 down and to the right, hands the selection to the
    // clone and takes a snapshot.
    Key(VK_INSERT);
    ASSERT_EQ(side().GetSize(), 2);
    EXPECT_EQ(At(1)->GetRect(), CRect(20, 20, 60, 40));
    EXPECT_TRUE(At(1)->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(side().GetUndoCount(), 1);

    a->Select(TRUE); // two selected: nothing
    Key(VK_INSERT);
    EXPECT_EQ(side().GetSize(), 2);
    EXPECT_EQ(side().GetUndoCount(), 1);
}

TEST_F(EditorTest, PageKeysReorderOneSelectedObjectWithoutASnapshot) {
    auto *a = Add(10, 10, 20, 20);
    auto *b = Add(30, 10, 40, 20);
    auto *c = Add(50, 10, 60, 20);
    a->Select(TRUE);
    // The list runs from back to front, so one step to the front swaps a with b at index 1. The
    // Ctrl forms jump to the last and the first index. None of these keys takes a snapshot.
    Key(VK_PRIOR); // one step to the front
    EXPECT_EQ(At(0), b);
    EXPECT_EQ(At(1), a);
    Key(VK_PRIOR, false, true); // Ctrl: to the front
    EXPECT_EQ(At(2), a);
    Key(VK_NEXT, false, true); // Ctrl: to the back
    EXPECT_EQ(At(0), a);
    Key(VK_NEXT); // already backmost
    EXPECT_EQ(At(0), a);
    EXPECT_EQ(side().GetUndoCount(), 0);

    c->Select(TRUE); // two selected: nothing moves
    Key(VK_PRIOR);
    EXPECT_EQ(At(0), a);
    EXPECT_EQ(At(2), c);
}

TEST_F(EditorTest, CtrlShortcutsReachTheEditCommands) {
    Add(10, 10, 50, 30);
    Add(60, 10, 90, 30);
    // Ctrl+A selects both objects, and the copy then puts both in the paste buffer.
    Key('A', false, true);
    EXPECT_EQ(editor.GetSelectCount(), 2);
    Key('A'); // without Ctrl nothing
    Key('C', false, true);
    EXPECT_EQ(side().GetPasteCount(), 2);
    EXPECT_EQ(side().GetUndoCount(), 1); // copy takes a snapshot although nothing changes
    // The cut takes two snapshots, 1 + 2 = 3, and empties the side. The two undos then leave only
    // the copy's snapshot.
    Key('X', false, true);
    EXPECT_EQ(side().GetSize(), 0);
    EXPECT_EQ(side().GetUndoCount(), 3);
    Key('Z', false, true);
    EXPECT_EQ(side().GetSize(), 2);
    Key('Z', false, true); // the cut's first snapshot equals its second: nothing visible changes
    EXPECT_EQ(side().GetSize(), 2);
    EXPECT_EQ(side().GetUndoCount(), 1);
}

TEST_F(EditorTest, CtrlEnterAndDoubleClickOpenThePropertiesOfTheOneSelectedObject) {
    PlainView();
    FakePropertyDlg dlgA, dlgB;
    auto *a = Add(10, 10, 50, 30);
    auto *b = Add(100, 10, 140, 30);
    a->AttachPropertyDialog(&dlgA, 0);
    b->AttachPropertyDialog(&dlgB, 0);
    a->Select(TRUE);
    Key(VK_RETURN); // without Ctrl nothing
    EXPECT_FALSE(dlgA.shown);
    // Ctrl+Enter shows the dialog of the single selected object.
    Key(VK_RETURN, false, true);
    EXPECT_TRUE(dlgA.shown);

    // A press on the other object hides the dialogs of the objects it unselects.
    Press(110, 20);
    Release(110, 20);
    EXPECT_FALSE(dlgA.shown);
    // A double click on b, now the only selected object, opens its dialog.
    editor.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(110, 20));
    EXPECT_TRUE(dlgB.shown);
    // The dialogs are locals of this test, while the objects live on in the fixture's sides, so
    // the objects let go of them here.
    a->AttachPropertyDialog(nullptr, 0);
    b->AttachPropertyDialog(nullptr, 0);
}

TEST_F(EditorTest, KeyMaskTurnsKeyGroupsOff) {
    auto *obj = Add(10, 10, 50, 30);
    obj->Select(TRUE);
    // Delete and the keypad zoom keys are masked, so the object stays and the zoom keeps the
    // fixture's 2.0, while the arrows still move.
    editor.SetKeyMask(KEY_ALL & ~KEY_DELETE & ~KEY_PLUSMINUS);
    Key(VK_DELETE);
    Key(VK_ADD);
    EXPECT_EQ(side().GetSize(), 1);
    EXPECT_DOUBLE_EQ(editor.GetZoom(), 2.0);
    Key(VK_RIGHT);
    EXPECT_EQ(obj->GetRect(), CRect(11, 10, 51, 30));

    // A mask of 0 turns every group off, so Escape no longer ends placing and the arrow no longer
    // moves.
    editor.SetKeyMask(0);
    editor.BeginPlacing(new EditorTestObject);
    Key(VK_ESCAPE);
    Key(VK_RIGHT);
    EXPECT_TRUE(editor.IsPlacing());
    EXPECT_EQ(obj->GetRect(), CRect(11, 10, 51, 30));
}
