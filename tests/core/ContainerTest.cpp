/*
 * Tests how the object list of one side keeps order, selection, groups, paper size, undo snapshots
 * and the modified flag across copy and paste, object-menu commands, z-order moves and swaps. The
 * Side fixture builds a fresh container per test and names each object by its payload, so a whole
 * list order reads as one string such as "abcd". Group ids come from a counter shared by the whole
 * process, so the group tests compare ids with each other rather than with fixed numbers, and one
 * of them saves and restores the counter.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "core/DiagramEntityContainer.h"
#include "tests/support/TestEntity.h"

namespace {

// A side with named test objects: payload is the object's name in the assertions.
class Side : public ::testing::Test {
protected:
    // Each object is 20 by 10 at (x, y), so the offsets that paste, cut and duplicate apply show
    // up directly as left and top values.
    TestEntity *AddObject(const wchar_t *name, double x, double y, int group = 0) {
        auto *obj = new TestEntity;
        obj->payload = name;
        obj->SetRect(x, y, x + 20, y + 10);
        obj->SetGroup(group);
        side.Add(obj);
        return obj;
    }

    // Concatenates payloads in list order, so a list of a, b, c reads "abc" and a reordering is
    // one string comparison.
    CString Order() const {
        CString s;
        for (int i = 0; i < side.GetSize(); ++i)
            s += static_cast<TestEntity *>(side.GetAt(i))->payload;
        return s;
    }

    TestEntity *At(int i) const { return static_cast<TestEntity *>(side.GetAt(i)); }

    CDiagramEntityContainer side;
};

// a and b share group 3, c and d are ungrouped; three objects go to the clipboard, and each paste
// appends all three.
TEST_F(Side, PasteTwiceGivesFreshGroupsAtTheSameOffsetSelected) {
    TestEntity *a = AddObject(L"a", 0, 0, 3);
    AddObject(L"b", 50, 0, 3);
    TestEntity *c = AddObject(L"c", 100, 0, 0);
    AddObject(L"d", 200, 0, 0);
    a->Select(TRUE); // selects b with its group
    c->Select(TRUE);
    side.CopySelected();
    ASSERT_EQ(side.GetPasteCount(), 3);

    // Both pastes use the same clipboard, so both land 10 pixels right and down of the originals
    // rather than stacking further.
    side.Paste();
    side.Paste();
    ASSERT_EQ(side.GetSize(), 10);
    EXPECT_EQ(Order(), CString(L"abcdabcabc"));

    const int first = At(4)->GetGroup();
    const int second = At(7)->GetGroup();
    EXPECT_NE(first, 0);
    EXPECT_NE(first, 3);
    EXPECT_NE(second, 0);
    EXPECT_NE(second, 3);
    EXPECT_NE(first, second);
    EXPECT_EQ(At(5)->GetGroup(), first);
    EXPECT_EQ(At(8)->GetGroup(), second);
    EXPECT_EQ(At(6)->GetGroup(), 0);
    EXPECT_EQ(At(9)->GetGroup(), 0);
    for (int i = 4; i < 10; ++i) {
        EXPECT_TRUE(At(i)->IsSelected()) << i;
        EXPECT_EQ(At(i)->GetParent(), &side);
        // Indices 4 to 9 map back to sources 0, 1, 2, 0, 1, 2, the order in which each paste
        // appended its three objects.
        const TestEntity *source = At((i - 4) % 3);
        EXPECT_DOUBLE_EQ(At(i)->GetLeft(), source->GetLeft() + 10);
        EXPECT_DOUBLE_EQ(At(i)->GetTop(), source->GetTop() + 10);
    }
    // The originals keep their group.
    EXPECT_EQ(At(0)->GetGroup(), 3);
    EXPECT_EQ(At(1)->GetGroup(), 3);
}

// b carries group 4 and is the only selected object, so the cut removes only b.
TEST_F(Side, CutFromTheObjectMenuKeepsAnUngroupedClone) {
    AddObject(L"a", 0, 0);
    AddObject(L"b", 30, 0, 4)->Select(TRUE);
    AddObject(L"c", 60, 0);
    side.BroadcastCommand(OBJCMD_CUT, TRUE, nullptr, nullptr);
    EXPECT_EQ(Order(), CString(L"ac"));
    ASSERT_EQ(side.GetPasteCount(), 1);
    const CDiagramEntity *kept = side.GetClipboard()->GetData()[0].get();
    EXPECT_EQ(kept->GetGroup(), 0);
    EXPECT_TRUE(kept->IsSelected());
    // b stood at 30, so its kept clone sits at 30 + 10 = 40, the same offset a paste uses.
    EXPECT_DOUBLE_EQ(kept->GetLeft(), 40.0);
}

// An object that records the commands it receives and takes the ones it is told to.
class Listener : public CDiagramEntity {
public:
    // Records its id on every command and reports the command as taken only when takes is set, so
    // the log shows both which objects were asked and where the broadcast stopped.
    explicit Listener(std::vector<int> &log, int id, bool takes) : m_log(log), m_id(id), m_takes(takes) {}
    BOOL HandleCommand(int, CDiagramEntity *, CWnd *) override {
        m_log.push_back(m_id);
        return m_takes;
    }

private:
    std::vector<int> &m_log;
    int m_id;
    bool m_takes;
};

// Listener 0 takes every command but stays unselected; 1 declines, 2 and 3 take.
TEST(Broadcast, StopsAtTheFirstTakerAndSkipsUnselected) {
    std::vector<int> log;
    CDiagramEntityContainer side;
    side.Add(new Listener(log, 0, true)); // unselected
    side.Add(new Listener(log, 1, false));
    side.Add(new Listener(log, 2, true));
    side.Add(new Listener(log, 3, true));
    for (int i = 1; i < 4; ++i)
        side.GetAt(i)->Select(TRUE);
    side.SetModified(FALSE);

    // Selected-only: 0 is skipped, 1 declines, 2 takes, so 3 is never asked.
    side.BroadcastCommand(OBJCMD_COPY, TRUE, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_TRUE(side.IsModified());

    log.clear();
    // With FALSE the unselected listener 0 is asked first, takes the command, and nothing after it
    // is asked.
    side.BroadcastCommand(OBJCMD_COPY, FALSE, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<int>{0}));
}

TEST_F(Side, ObjectMenuCommandsActOnTheFirstSelectedOnly) {
    AddObject(L"a", 0, 0);
    AddObject(L"b", 0, 0)->Select(TRUE);
    AddObject(L"c", 0, 0)->Select(TRUE);
    AddObject(L"d", 0, 0);
    // b is the first selected object, so only b moves to the end; c stays where it was.
    side.BroadcastCommand(OBJCMD_TO_FRONT, TRUE, nullptr, nullptr);
    EXPECT_EQ(Order(), CString(L"acdb"));
    side.BroadcastCommand(OBJCMD_DUPLICATE, TRUE, nullptr, nullptr);
    // c is the first selected now; its clone arrives in front, selected, and c is unselected.
    EXPECT_EQ(Order(), CString(L"acdbc"));
    EXPECT_FALSE(At(1)->IsSelected());
    EXPECT_TRUE(At(4)->IsSelected());
    EXPECT_DOUBLE_EQ(At(4)->GetLeft(), 10.0);
}

// a and b share group 7, so selecting a also selects b before the snapshot is taken.
TEST_F(Side, UndoRestoresOrderPaperSelectionAndGroups) {
    side.SetPaperSize(CSize(300, 200));
    TestEntity *a = AddObject(L"a", 0, 0, 7);
    AddObject(L"b", 30, 0, 7);
    AddObject(L"c", 60, 0);
    a->Select(TRUE);
    // The snapshot holds order, paper, selection, groups and positions; every change below must be
    // undone by one Undo.
    side.PushUndo();

    side.BringToFront(side.GetAt(0));
    side.SetPaperSize(CSize(10, 10));
    side.UnselectAll();
    side.GetAt(0)->MoveBy(5, 5);
    side.SelectAll();
    side.Ungroup();
    side.DeleteSelected();
    EXPECT_EQ(side.GetSize(), 0);

    // Undo pops the only snapshot, so afterwards the undo count is 0 and objects point back at
    // this side as their parent.
    side.Undo();
    EXPECT_EQ(Order(), CString(L"abc"));
    EXPECT_EQ(side.GetPaperSize(), CSize(300, 200));
    EXPECT_TRUE(At(0)->IsSelected());
    EXPECT_TRUE(At(1)->IsSelected());
    EXPECT_FALSE(At(2)->IsSelected());
    EXPECT_EQ(At(0)->GetGroup(), 7);
    EXPECT_EQ(At(1)->GetGroup(), 7);
    EXPECT_EQ(At(2)->GetGroup(), 0);
    EXPECT_DOUBLE_EQ(At(1)->GetLeft(), 30.0);
    EXPECT_EQ(At(0)->GetParent(), &side);
    EXPECT_EQ(side.GetUndoCount(), 0);

    // The restored group still selects together.
    side.UnselectAll();
    At(1)->Select(TRUE);
    EXPECT_TRUE(At(0)->IsSelected());

    side.Undo(); // empty stack: nothing happens
    EXPECT_EQ(Order(), CString(L"abc"));
}

// Each PushUndo saves the list as it stands, and Undo returns to the latest saved state.
TEST_F(Side, UndoSnapshotsStackUpAndDepthDropsTheOldest) {
    AddObject(L"a", 0, 0);
    side.PushUndo();
    AddObject(L"b", 0, 0);
    side.PushUndo();
    AddObject(L"c", 0, 0);
    side.Undo();
    EXPECT_EQ(Order(), CString(L"ab"));
    side.Undo();
    EXPECT_EQ(Order(), CString(L"a"));

    // With depth 2 the three pushes save a, ax and axy; the oldest (a) is dropped, so two Undos go
    // to axy and then to ax.
    side.SetUndoDepth(2);
    side.PushUndo();
    AddObject(L"x", 0, 0);
    side.PushUndo();
    AddObject(L"y", 0, 0);
    side.PushUndo();
    EXPECT_EQ(side.GetUndoCount(), 2);
    side.Undo();
    side.Undo();
    EXPECT_EQ(Order(), CString(L"ax"));
}

// One paper line, whether FromLine accepts it, and the paper size expected afterwards, starting
// from 1 x 1.
struct PaperCase {
    const wchar_t *line;
    BOOL accepted;
    CSize size;
};

class PaperLine : public ::testing::TestWithParam<PaperCase> {};

// A rejected line must leave the 1 x 1 paper as it was; an accepted line with an unusable value
// gives the default size.
TEST_P(PaperLine, ReadsOrLeavesTheSideAlone) {
    CDiagramEntityContainer side;
    side.SetPaperSize(CSize(1, 1));
    EXPECT_EQ(side.FromLine(GetParam().line), GetParam().accepted) << CString(GetParam().line).ToUtf8();
    EXPECT_EQ(side.GetPaperSize(), GetParam().size);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, PaperLine,
    ::testing::Values(
        PaperCase{L"paper:300,400;", TRUE, {300, 400}},
        PaperCase{L"  paper : 300 , 400 ; ", TRUE, {300, 400}},
        PaperCase{L"paper:-5,100;", TRUE, {331, 215}},
        PaperCase{L"paper:0,0;", TRUE, {331, 215}},
        PaperCase{L"paper:abc,def;", TRUE, {331, 215}},
        PaperCase{L"paper:99999999999,50;", TRUE, {core::kMaxPaperPixels, 50}},
        PaperCase{L"paper:100;", FALSE, {1, 1}},
        PaperCase{L"paper:1,2,3;", FALSE, {1, 1}},
        PaperCase{L"paper:", FALSE, {1, 1}},
        PaperCase{L"paperx:1,2;", FALSE, {1, 1}},
        PaperCase{L"paper:1:2;", FALSE, {1, 1}},
        PaperCase{L"text:1,2;", FALSE, {1, 1}}));
// clang-format on

TEST(PaperLine, WrittenAsPaperWidthHeight) {
    // The writer puts out the stored numbers as they are, a negative height included; only reading
    // applies defaults and the bound.
    CDiagramEntityContainer side;
    side.SetPaperSize(CSize(295, -3));
    EXPECT_EQ(side.ToLine(), CString(L"paper:295,-3;"));
}

// A move that cannot change the order leaves the flag clear for one-step moves, but BringToFront
// and SendToBack set it even when the object is already at that end.
TEST_F(Side, ZOrderMovesAtTheEnds) {
    AddObject(L"a", 0, 0);
    AddObject(L"b", 0, 0);
    AddObject(L"c", 0, 0);
    side.SetModified(FALSE);

    side.MoveForward(At(2));
    EXPECT_EQ(Order(), CString(L"abc"));
    EXPECT_FALSE(side.IsModified());
    side.MoveBackward(At(0));
    EXPECT_EQ(Order(), CString(L"abc"));
    EXPECT_FALSE(side.IsModified());

    side.BringToFront(At(2));
    EXPECT_EQ(Order(), CString(L"abc"));
    EXPECT_TRUE(side.IsModified());
    side.SetModified(FALSE);
    side.SendToBack(At(0));
    EXPECT_EQ(Order(), CString(L"abc"));
    EXPECT_TRUE(side.IsModified());

    // From abc: a forward swaps with b (bac), c backward swaps with a (bca), a to the back gives
    // abc, and a to the front gives bca.
    side.MoveForward(At(0));
    EXPECT_EQ(Order(), CString(L"bac"));
    side.MoveBackward(At(2));
    EXPECT_EQ(Order(), CString(L"bca"));
    side.SendToBack(At(2));
    EXPECT_EQ(Order(), CString(L"abc"));
    side.BringToFront(At(0));
    EXPECT_EQ(Order(), CString(L"bca"));

    // An object that is not in the list, and a null pointer, change neither the order nor the
    // flag.
    TestEntity stranger;
    side.SetModified(FALSE);
    side.BringToFront(&stranger);
    side.RemoveObject(&stranger);
    side.MoveForward(nullptr);
    EXPECT_EQ(Order(), CString(L"bca"));
    EXPECT_FALSE(side.IsModified());
}

// Group, Ungroup, PushUndo, moving an object and removing at an index outside 0..size-1 leave the
// flag clear; only a change to the list sets it.
TEST_F(Side, ModifiedFlagFollowsListChangesOnly) {
    AddObject(L"a", 0, 0);
    side.SetModified(FALSE);
    side.Group();
    side.Ungroup();
    side.PushUndo();
    side.GetAt(0)->MoveBy(3, 3);
    side.RemoveAt(5);
    side.RemoveAt(-1);
    EXPECT_FALSE(side.IsModified());
    // RemoveAll sets the flag only when there was something to remove.
    side.RemoveAll();
    EXPECT_TRUE(side.IsModified());
    side.SetModified(FALSE);
    side.RemoveAll(); // already empty
    EXPECT_FALSE(side.IsModified());
    EXPECT_EQ(side.GetAt(0), nullptr);
}

// Only a is selected here, so the later Group can tie a alone.
TEST_F(Side, GroupTakesAnIdEvenWithNothingSelected) {
    AddObject(L"a", 0, 0)->Select(TRUE);
    AddObject(L"b", 0, 0);
    // Reading a new id consumes one: with before taken here, the empty Group takes before + 1 and
    // the next read gets before + 2.
    const int before = GetNewGroupId();
    side.UnselectAll();
    side.Group();
    EXPECT_EQ(GetNewGroupId(), before + 2);
    At(0)->Select(TRUE);
    side.Group();
    EXPECT_EQ(At(0)->GetGroup(), before + 3);
    EXPECT_EQ(At(1)->GetGroup(), 0);
    EXPECT_EQ(side.GetSelectCount(), 1);
}

// A file may carry the largest group id an int holds; new groups, grouped or pasted, must
// still never take an id already in use.
TEST_F(Side, NewGroupsNeverMergeEvenAfterTheLargestId) {
    // The group counter is shared by the process, so the test saves it and puts it back at the
    // end.
    const int saved = g_lastGroupId;
    AddObject(L"file", 0, 0, INT_MAX);
    AddObject(L"one", 0, 0, 1);
    core::ReserveGroupId(INT_MAX);
    TestEntity *a = AddObject(L"a", 0, 0);
    TestEntity *b = AddObject(L"b", 0, 0);
    a->Select(TRUE);
    side.Group();
    side.UnselectAll();
    b->Select(TRUE);
    side.Group();
    // INT_MAX and 1 are already in use, so a set of four ids shows that neither new group reused
    // one.
    const std::set<int> ids = {INT_MAX, 1, a->GetGroup(), b->GetGroup()};
    EXPECT_EQ(ids.size(), 4u) << a->GetGroup() << " " << b->GetGroup();

    // Pasting the two groups gives two more distinct ids.
    side.UnselectAll();
    a->Select(TRUE);
    b->Select(TRUE);
    CDiagramClipboardHandler clip;
    clip.CopySelected(&side);
    side.UnselectAll();
    const int before = side.GetSize();
    clip.Paste(&side);
    ASSERT_EQ(side.GetSize(), before + 2);
    std::set<int> all;
    for (int i = 0; i < side.GetSize(); ++i)
        all.insert(side.GetAt(i)->GetGroup());
    // INT_MAX, 1, both groups and the two pasted groups: six distinct values, none of them 0.
    EXPECT_EQ(all.size(), 6u);
    g_lastGroupId = saved;
}

// An empty side reports a start of 2000 and a size of -2000 in each direction.
TEST_F(Side, ExtentOfTheObjects) {
    EXPECT_EQ(side.GetStartPoint(), CSize(2000, 2000));
    EXPECT_EQ(side.GetTotalSize(), CSize(-2000, -2000));

    AddObject(L"a", 10.4, 20.6);                    // 10.4..30.4 x 20.6..30.6
    AddObject(L"b", 100, -5);                       // 100..120 x -5..5
    // 10.4 rounds to 10 and -5 stays -5; height is 30.6 - (-5) = 35.6, which rounds to 36.
    EXPECT_EQ(side.GetStartPoint(), CSize(10, -5)); // the nearest pixel, below zero too
    EXPECT_EQ(side.GetTotalSize(), CSize(110, 36)); // 120 - 10, 30.6 + 5 rounded
}

TEST_F(Side, SelectAllBroadcastsGroupsAndMarksTheSide) {
    AddObject(L"a", 0, 0, 2);
    AddObject(L"b", 0, 0);
    side.SetModified(FALSE);
    side.SelectAll();
    EXPECT_EQ(side.GetSelectCount(), 2);
    EXPECT_TRUE(side.IsModified());
}

// Paste count, undo count, paper size, the modified flag and parent pointers tell the two sides
// apart after the swap.
TEST_F(Side, SwapContentsMovesObjectsUndoPaperAndFlagButNotTheClipboard) {
    AddObject(L"a", 0, 0)->Select(TRUE);
    side.CopySelected();
    side.PushUndo();
    side.SetPaperSize(CSize(7, 8));

    CDiagramEntityContainer other;
    auto *x = new TestEntity;
    x->payload = L"x";
    other.Add(x);
    other.SetPaperSize(CSize(70, 80));
    other.SetModified(FALSE);

    // Objects, undo stack, paper size and the modified flag change places, and each object's
    // parent is set to its new side; the clipboard stays with its own container.
    side.SwapContents(other);
    EXPECT_EQ(Order(), CString(L"x"));
    EXPECT_EQ(side.GetAt(0)->GetParent(), &side);
    EXPECT_EQ(other.GetAt(0)->GetParent(), &other);
    EXPECT_EQ(side.GetPaperSize(), CSize(70, 80));
    EXPECT_FALSE(side.IsModified());
    EXPECT_TRUE(other.IsModified());
    EXPECT_EQ(side.GetUndoCount(), 0);
    EXPECT_EQ(other.GetUndoCount(), 1);
    EXPECT_EQ(side.GetPasteCount(), 1);
    EXPECT_EQ(other.GetPasteCount(), 0);
}

// Clear leaves the flag clear and the undo stack empty even though objects were removed; only the
// paper size is kept.
TEST_F(Side, ClearKeepsThePaperAndEmptiesUndo) {
    side.SetPaperSize(CSize(5, 6));
    AddObject(L"a", 0, 0);
    side.PushUndo();
    side.Clear();
    EXPECT_EQ(side.GetSize(), 0);
    EXPECT_EQ(side.GetUndoCount(), 0);
    EXPECT_FALSE(side.IsModified());
    EXPECT_EQ(side.GetPaperSize(), CSize(5, 6));
}

} // namespace
