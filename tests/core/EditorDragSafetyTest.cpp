// Operations that remove or replace objects in the middle of a drag: the drag ends there,
// and nothing the drag held is touched afterwards (run under AddressSanitizer to see it).
#include <cctype>
#include <functional>

#include <gtest/gtest.h>

#include "EditorFixture.h"

// One operation to run while a drag is under way, with name used to label each failure. run gets
// the editor and the fixture's sides array, which only the new-document case uses.
struct DragBreaker {
    const char *name;
    std::function<void(CTabrinoEditor &, CDiagramEntityContainer *)> run;
};

namespace {

// Does the same as the fixture's Key, but as a free function so that the lambdas below, which have
// no fixture, can call it. The key state is reset after the message so that no later message sees
// Shift or Ctrl still down.
void PressKey(CTabrinoEditor &editor, UINT vk, bool shift, bool ctrl) {
    platform::SetKeyDown(VK_SHIFT, shift);
    platform::SetKeyDown(VK_CONTROL, ctrl);
    editor.SendMessage(WM_KEYDOWN, vk, 1);
    platform::ResetKeyState();
}

} // namespace

class EditorDragSafetyTest : public EditorTest, public ::testing::WithParamInterface<DragBreaker> {
protected:
    // Two objects and a drag in progress; the held objects are deleted by the operation.
    void ExpectDragEndedSafely() {
        // The operation arrives between a press with motion and any release, so the editor is
        // still in a drag mode when it runs.
        GetParam().run(editor, sides);
        EXPECT_EQ(editor.GetMode(), EDIT_IDLE) << GetParam().name;
        EXPECT_FALSE(peer->captured) << GetParam().name;
        // Whatever survived the operation is recorded here. The moves and the release that follow
        // must leave it as it is, since the drag has ended and nothing is left for them to act on.
        std::vector<CRect> before;
        for (int i = 0; i < side().GetSize(); ++i)
            before.push_back(At(i)->GetRect());
        MoveTo(180, 140);
        MoveTo(190, 150);
        Release(190, 150);
        for (int i = 0; i < side().GetSize(); ++i)
            EXPECT_EQ(At(i)->GetRect(), before[static_cast<size_t>(i)]) << GetParam().name;
    }
};

// A move of two selected objects: the grabbed one is the move reference.
TEST_P(EditorDragSafetyTest, MoveOfSeveralObjects) {
    PlainView();
    Add(10, 10, 50, 30)->Select(TRUE);
    Add(100, 10, 140, 30)->Select(TRUE);
    editor.Copy(); // something to paste
    // 110, 20 lies in the second object, which becomes the grabbed one, and the move to 120, 25
    // turns the press into a move.
    Press(110, 20);
    MoveTo(120, 25);
    ASSERT_EQ(editor.GetMode(), EDIT_MOVING);
    ExpectDragEndedSafely();
}

// A resize: the grabbed object is the resize target.
TEST_P(EditorDragSafetyTest, ResizeOfOneObject) {
    PlainView();
    Add(100, 10, 140, 30)->Select(TRUE);
    Add(10, 10, 50, 30)->Select(TRUE);
    editor.Copy();
    // 140, 30 is the bottom-right corner of the first object added, so its handle starts the
    // resize.
    Press(140, 30);
    MoveTo(150, 40);
    ASSERT_EQ(editor.GetMode(), EDIT_RESIZING);
    ExpectDragEndedSafely();
}

// A resize of an object just placed from a prototype.
TEST_P(EditorDragSafetyTest, PlacingDrag) {
    PlainView();
    Add(10, 10, 50, 30);
    editor.BeginPlacing(new EditorTestObject);
    // The press adds the clone at index 1 and starts sizing it. Both objects are then selected, so
    // the deleting operations also take the clone that is being sized.
    Press(100, 100);
    MoveTo(130, 120);
    ASSERT_EQ(editor.GetMode(), EDIT_RESIZING);
    side().GetAt(1)->Select(TRUE);
    side().GetAt(0)->Select(TRUE);
    editor.Copy();
    ExpectDragEndedSafely();
}

INSTANTIATE_TEST_SUITE_P(
    Operations, EditorDragSafetyTest,
    ::testing::Values(
        DragBreaker{"Delete key", [](CTabrinoEditor &e,
                                     CDiagramEntityContainer *) { PressKey(e, VK_DELETE, false, false); }},
        DragBreaker{"Shift+Delete", [](CTabrinoEditor &e,
                                       CDiagramEntityContainer *) { PressKey(e, VK_DELETE, true, false); }},
        DragBreaker{"Ctrl+X",
                    [](CTabrinoEditor &e, CDiagramEntityContainer *) { PressKey(e, 'X', false, true); }},
        DragBreaker{"Ctrl+Z",
                    [](CTabrinoEditor &e, CDiagramEntityContainer *) { PressKey(e, 'Z', false, true); }},
        DragBreaker{"Ctrl+V",
                    [](CTabrinoEditor &e, CDiagramEntityContainer *) { PressKey(e, 'V', false, true); }},
        DragBreaker{"Ctrl+A then Delete",
                    [](CTabrinoEditor &e, CDiagramEntityContainer *) {
                        PressKey(e, 'A', false, true);
                        PressKey(e, VK_DELETE, false, false);
                    }},
        DragBreaker{"Cut", [](CTabrinoEditor &e, CDiagramEntityContainer *) { e.Cut(); }},
        DragBreaker{"Undo", [](CTabrinoEditor &e, CDiagramEntityContainer *) { e.Undo(); }},
        DragBreaker{"Paste", [](CTabrinoEditor &e, CDiagramEntityContainer *) { e.Paste(); }},
        DragBreaker{"DeleteAll (new label)",
                    [](CTabrinoEditor &e, CDiagramEntityContainer *) { e.DeleteAll(); }},
        DragBreaker{
            "Cut from the editor menu",
            [](CTabrinoEditor &e, CDiagramEntityContainer *) { e.SendMessage(WM_COMMAND, ID_EDIT_CUT, 0); }},
        DragBreaker{
            "Cut from the object menu",
            [](CTabrinoEditor &e, CDiagramEntityContainer *) { e.SendMessage(WM_COMMAND, OBJCMD_CUT, 0); }},
        DragBreaker{"New document: sides cleared, editor reset",
                    [](CTabrinoEditor &e, CDiagramEntityContainer *sides) {
                        // ResetState goes back to zoom 2, so zoom 1 is set again to keep the later
                        // moves in the coordinates PlainView gave.
                        e.DeleteAll();
                        sides[0].Clear();
                        e.ResetState();
                        e.SetZoom(1.0);
                    }},
        DragBreaker{"ClearSide", [](CTabrinoEditor &e, CDiagramEntityContainer *) { e.ClearSide(); }}),
    [](const ::testing::TestParamInfo<DragBreaker> &info) {
        // Parameter names may hold only letters, digits and underscores, so every other character
        // becomes '_': "Ctrl+A then Delete" gives Ctrl_A_then_Delete.
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });
