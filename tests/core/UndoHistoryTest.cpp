// The undo history of a side: one snapshot per change, holding one copy of each object for
// as long as the object stays as it was, within a memory budget past which the oldest steps
// go; and memory that cannot be had for a snapshot costs old steps, never the edit.
#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "core/DiagramEntityContainer.h"
#include "tests/support/TestEntity.h"

namespace {

// What undo must give back of a side: every object's place in the list, its exact edges, its
// selection and group, and the paper.
std::string StateOf(const CDiagramEntityContainer &side) {
    std::string s;
    char buf[160];
    std::snprintf(buf, sizeof buf, "paper %ld x %ld;", long(side.GetPaperSize().cx),
                  long(side.GetPaperSize().cy));
    s += buf;
    for (int i = 0; i < side.GetSize(); ++i) {
        const CDiagramEntity *obj = side.GetAt(i);
        std::snprintf(buf, sizeof buf, " [%s %a %a %a %a sel %d group %d]", obj->GetTitle().ToUtf8().c_str(),
                      obj->GetLeft(), obj->GetTop(), obj->GetRight(), obj->GetBottom(), obj->IsSelected(),
                      obj->GetGroup());
        s += buf;
    }
    return s;
}

class UndoHistory : public ::testing::Test {
protected:
    // Bare objects: their type compares everything a copy of it takes.
    void AddBare(int count) {
        for (int i = 0; i < count; ++i) {
            auto *obj = new CDiagramEntity;
            obj->SetTitle(CString(("o" + std::to_string(side.GetSize())).c_str()));
            obj->SetRect(i * 3.0, 0.0, i * 3.0 + 2.0, 2.5);
            side.Add(obj);
        }
    }
    // A snapshot, with the state it must give back.
    void Push() {
        states.push_back(StateOf(side));
        side.PushUndo();
    }
    // Undoes every step held, each back to the state its snapshot was taken of.
    void UndoAllAndCompare() {
        while (side.GetUndoCount() > 0) {
            SCOPED_TRACE(side.GetUndoCount());
            side.Undo();
            ASSERT_FALSE(states.empty());
            EXPECT_EQ(StateOf(side), states.back());
            states.pop_back();
        }
    }

    CDiagramEntityContainer side;
    std::vector<std::string> states;
};

// Copies follow the objects, not their places: a nudge, a removal from the middle or a
// selection costs copies of the objects it changed, and a step that changed nothing shares
// the whole snapshot before it.
TEST_F(UndoHistory, AStepHoldsNewCopiesOnlyOfWhatItChanged) {
    AddBare(150); // three runs of the history
    Push();
    side.GetAt(100)->MoveBy(1.0, 0.0);
    Push();
    const CUndoItem &before = *side.GetUndoItem(0), &nudged = *side.GetUndoItem(1);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(nudged.GetAt(i) == before.GetAt(i), i != 100) << i;
    EXPECT_EQ(nudged.objects->runs[0], before.objects->runs[0]);
    EXPECT_NE(nudged.objects->runs[1], before.objects->runs[1]);
    EXPECT_EQ(nudged.objects->runs[2], before.objects->runs[2]);

    const size_t held = side.GetUndoBytes();
    Push(); // nothing changed since: Ctrl+C with nothing selected
    EXPECT_EQ(side.GetUndoItem(2)->objects, nudged.objects);
    EXPECT_LT(side.GetUndoBytes() - held, side.GetAt(0)->HeldBytes());

    side.RemoveAt(10);
    side.GetAt(5)->Select(TRUE);
    Push();
    const CUndoItem &after = *side.GetUndoItem(3);
    ASSERT_EQ(after.GetCount(), 149);
    for (int i = 0; i < 149; ++i)
        EXPECT_EQ(after.GetAt(i) == nudged.GetAt(i < 10 ? i : i + 1), i != 5) << i;

    side.SetPaperSize(CSize(40, 30));
    side.GetAt(148)->SetGroup(4);
    Push();
    UndoAllAndCompare();
}

// A type that does not compare its own values (the test objects keep a payload the base
// knows nothing of) is copied for every snapshot: sharing its copy would undo to a payload
// it no longer had.
TEST_F(UndoHistory, ATypeThatDoesNotCompareItsOwnValuesIsCopiedEveryTime) {
    auto *obj = new TestEntity;
    side.Add(obj);
    std::vector<CString> payloads;
    for (const wchar_t *p : {L"a", L"b", L"c"}) {
        obj->payload = p;
        payloads.push_back(p);
        side.PushUndo();
    }
    EXPECT_NE(side.GetUndoItem(1)->GetAt(0), side.GetUndoItem(0)->GetAt(0));
    for (int i = 2; i >= 0; --i) {
        side.Undo();
        EXPECT_EQ(static_cast<TestEntity *>(side.GetAt(0))->payload, payloads[size_t(i)]);
    }
}

// Past its budget the history lets its oldest steps go, whatever their number, and the steps
// it keeps still undo to what they were taken of. The newest step stays on any budget.
TEST_F(UndoHistory, TheOldestStepsGoPastTheBudget) {
    AddBare(100);
    side.SelectAll();
    side.PushUndo();
    const size_t oneSnapshot = side.GetUndoBytes();
    side.ClearUndoStack();
    EXPECT_EQ(side.GetUndoBytes(), 0u);

    const size_t budget = oneSnapshot * 5 + oneSnapshot / 2;
    side.SetUndoBudget(budget);
    for (int step = 0; step < 20; ++step) {
        Push();
        EXPECT_LE(side.GetUndoBytes(), budget) << step;
        for (int i = 0; i < side.GetSize(); ++i)
            side.GetAt(i)->MoveBy(1.0, 0.0); // every object changes: a full copy each step
    }
    const int kept = side.GetUndoCount();
    EXPECT_GE(kept, 4);
    EXPECT_LT(kept, 20);
    UndoAllAndCompare();
    EXPECT_EQ(states.size(), size_t(20 - kept)); // what was dropped is the oldest

    // A budget smaller than one snapshot still keeps the last step.
    states.clear();
    Push();
    side.GetAt(0)->MoveBy(5.0, 5.0);
    Push();
    side.SetUndoBudget(1);
    EXPECT_EQ(side.GetUndoCount(), 1);
    side.Undo();
    EXPECT_EQ(StateOf(side), states.back());

    side.ClearUndoStack();
    EXPECT_EQ(side.GetUndoBytes(), 0u);
}

// An object whose copy cannot be had while its next snapshot is taken.
class ScarceObject : public CDiagramEntity {
public:
    static inline int failingCopies = 0;
    CDiagramEntity *Clone() const override {
        if (failingCopies > 0) {
            --failingCopies;
            throw std::bad_alloc();
        }
        auto *obj = new ScarceObject;
        obj->Copy(this);
        return obj;
    }
};

// Memory that cannot be had for a snapshot costs the oldest steps, one at a time until the
// snapshot can be taken; with none left to give, the edit goes on without a snapshot.
TEST_F(UndoHistory, MemoryThatCannotBeHadCostsTheOldestSteps) {
    auto *obj = new ScarceObject;
    side.Add(obj);
    for (int i = 0; i < 3; ++i) {
        obj->MoveBy(1.0, 0.0);
        Push();
    }
    obj->MoveBy(1.0, 0.0);
    ScarceObject::failingCopies = 1;
    Push();
    EXPECT_EQ(side.GetUndoCount(), 3);
    states.erase(states.begin()); // the oldest step went to make room
    UndoAllAndCompare();

    ScarceObject::failingCopies = 100;
    Push();
    ScarceObject::failingCopies = 0;
    EXPECT_EQ(side.GetUndoCount(), 0);
    EXPECT_EQ(side.GetUndoBytes(), 0u);
    EXPECT_EQ(side.GetSize(), 1);
}

} // namespace
