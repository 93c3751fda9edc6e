// Edit commands, the two context menus, the reports to the parent window and the print pass.
#include <gtest/gtest.h>

#include "EditorFixture.h"

using platform::DrawKind;
using platform::RecordingDC;

// Copy must take no undo snapshot, so the Undo after it finds nothing to undo and the object keeps
// its rect and its selection.
TEST_F(EditorTest, CopyFollowedByUndoChangesNothingVisible) {
    auto *obj = Add(10, 10, 50, 30);
    obj->Select(TRUE);
    editor.Copy();
    editor.Undo();
    ASSERT_EQ(side().GetSize(), 1);
    EXPECT_EQ(At(0)->GetRect(), CRect(10, 10, 50, 30));
    EXPECT_TRUE(At(0)->IsSelected());
    EXPECT_EQ(side().GetUndoCount(), 0);
}

TEST_F(EditorTest, GroupAndUngroupKeepTheSelectionAndTakeASnapshot) {
    auto *a = Add(10, 10, 20, 20);
    auto *b = Add(30, 10, 40, 20);
    a->Select(TRUE);
    b->Select(TRUE);
    // Grouping gives both objects the same nonzero group, and grouping and ungrouping each add one
    // undo snapshot, giving the count of 2 below.
    editor.GroupSelected();
    EXPECT_NE(a->GetGroup(), 0);
    EXPECT_EQ(a->GetGroup(), b->GetGroup());
    EXPECT_TRUE(a->IsSelected() && b->IsSelected());
    editor.UngroupSelected();
    EXPECT_EQ(a->GetGroup(), 0);
    EXPECT_EQ(side().GetUndoCount(), 2);
}

// ---- context menus --------------------------------------------------------------------------

struct MenuCase {
    const char *name;
    // The first `selected` objects by index are selected, which is 0 to 3.
    int selected; // how many of the three objects are selected
    bool copied;
    // These are the expected enabled states of the five menu commands for this case.
    bool cut, copy, paste, group, ungroup;
};

class EditorMenuTest : public EditorTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(EditorMenuTest, EditorMenuEnablesWhatTheSelectionAndClipboardAllow) {
    const MenuCase c = GetParam();
    PlainView();
    for (int i = 0; i < 3; ++i)
        Add(10 + 40 * i, 10, 40 + 40 * i, 30);
    // Object 2 is copied and then deselected, so the clipboard is full while the selection starts
    // empty.
    if (c.copied) {
        At(2)->Select(TRUE);
        editor.Copy();
        At(2)->Select(FALSE);
    }
    for (int i = 0; i < c.selected; ++i)
        At(i)->Select(TRUE);
    // The three objects span x 10 to 120 and y 10 to 30, so (250, 150) hits none of them.
    editor.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(250, 150)); // over empty paper
    ASSERT_EQ(peer->menus.size(), 1u) << c.name;
    const auto &menu = peer->menus[0];
    // The point is shifted by the same (100, 200) seen in the object menu test, where (20, 20)
    // becomes (120, 220).
    EXPECT_EQ(menu.screen, CPoint(350, 350));
    EXPECT_TRUE(menu.flags & TPM_RIGHTBUTTON);
    ASSERT_EQ(menu.items.size(), 6u);
    EXPECT_EQ(menu.items[0].text, L"Cut");
    EXPECT_EQ(menu.items[3].flags & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(menu.items[5].text, L"Ungroup");
    // An item counts as enabled when MF_GRAYED is clear, and Find must return an item for each id
    // checked.
    auto enabled = [&](UINT id) { return !(menu.Find(id)->flags & MF_GRAYED); };
    EXPECT_EQ(enabled(ID_EDIT_CUT), c.cut) << c.name;
    EXPECT_EQ(enabled(ID_EDIT_COPY), c.copy) << c.name;
    EXPECT_EQ(enabled(ID_EDIT_PASTE), c.paste) << c.name;
    EXPECT_EQ(enabled(ID_EDIT_GROUP), c.group) << c.name;
    EXPECT_EQ(enabled(ID_EDIT_UNGROUP), c.ungroup) << c.name;
}

// In this table, paste depends only on the clipboard, cut and copy need any selection, and group
// and ungroup both need two selected objects.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorMenuTest,
    ::testing::Values(MenuCase{"nothing", 0, false, false, false, false, false, false},
                      MenuCase{"one selected", 1, false, true, true, false, false, false},
                      MenuCase{"two selected, nothing copied", 2, false, true, true, false, true, true},
                      MenuCase{"something copied", 0, true, false, false, true, false, false}));

TEST_F(EditorTest, EditorMenuCommandArrivesAfterTheMenuHasReturned) {
    PlainView();
    auto *a = Add(10, 10, 20, 20);
    auto *b = Add(30, 10, 40, 20);
    a->Select(TRUE);
    b->Select(TRUE);
    // The callback stands for the user's choice; the command is posted rather than run while the
    // menu is showing.
    peer->menuChoice = [&](const CMenu &) {
        EXPECT_EQ(a->GetGroup(), 0); // not yet while the menu is up
        return static_cast<UINT>(ID_EDIT_GROUP);
    };
    editor.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(250, 150));
    EXPECT_EQ(a->GetGroup(), 0);
    // The chosen command runs only when the posted messages are delivered.
    platform::DeliverPostedMessages();
    EXPECT_NE(a->GetGroup(), 0);
    EXPECT_EQ(a->GetGroup(), b->GetGroup());

    // The menu is built once and kept; its states follow the next selection.
    a->Select(FALSE);
    b->Select(FALSE);
    // Nothing is selected now, so Cut is grayed, and choosing it removes nothing after delivery.
    peer->menuChoice = [](const CMenu &) { return static_cast<UINT>(ID_EDIT_CUT); }; // grayed now
    editor.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(250, 150));
    platform::DeliverPostedMessages();
    EXPECT_EQ(side().GetSize(), 2);
    // The second right click still records a second showing, whose states follow the empty
    // selection.
    EXPECT_EQ(peer->menus.size(), 2u);
}

TEST_F(EditorTest, RightClickOnTheOneSelectedObjectShowsItsOwnMenu) {
    PlainView();
    auto *a = Add(10, 10, 50, 30);
    Add(60, 10, 90, 30);
    // The right press selects the unselected object under the mouse.
    editor.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    EXPECT_TRUE(a->IsSelected());
    // The cut is posted, so both objects stay until delivery, after which one is gone with one
    // paste count and one undo snapshot.
    peer->menuChoice = [](const CMenu &) { return static_cast<UINT>(OBJCMD_CUT); };
    editor.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    ASSERT_EQ(peer->menus.size(), 1u);
    EXPECT_EQ(peer->menus[0].screen, CPoint(120, 220));
    // The object's own menu is recognized by its OBJCMD_TO_BACK item.
    EXPECT_NE(peer->menus[0].Find(OBJCMD_TO_BACK), nullptr);
    EXPECT_EQ(side().GetSize(), 2);
    platform::DeliverPostedMessages();
    EXPECT_EQ(side().GetSize(), 1);
    EXPECT_EQ(side().GetPasteCount(), 1);
    EXPECT_EQ(side().GetUndoCount(), 1);
}

// ---- reports to the parent ------------------------------------------------------------------

TEST_F(EditorTest, EveryMouseMoveIsReportedWithTheSelectedObjectAfterIt) {
    PlainView();
    auto *obj = Add(10, 10, 50, 30);
    // A move with no button down yields only the mouse report.
    MoveTo(70, 80, 0);
    ASSERT_EQ(parent.received.size(), 1u);
    EXPECT_EQ(parent.received[0].message, REPORT_EDITOR_MOUSE);
    EXPECT_EQ(parent.received[0].point, CPoint(70, 80));

    parent.received.clear();
    // Dragging from (20, 20) to (25, 22) shifts the object by (5, 2), and the mouse report comes
    // before the moving report.
    Press(20, 20);
    MoveTo(25, 22);
    Release(25, 22);
    std::vector<UINT> order;
    for (const auto &m : parent.received)
        order.push_back(m.message);
    EXPECT_EQ(order, (std::vector<UINT>{REPORT_EDITOR_MOUSE, REPORT_EDITOR_SELECTED_OBJECT_MOVING}));
    EXPECT_EQ(parent.received[0].point, CPoint(25, 22));
    EXPECT_EQ(parent.received[1].rect, CRect(15, 12, 55, 32)); // after the move, object coordinates
    EXPECT_EQ(obj->GetRect(), CRect(15, 12, 55, 32));
}

TEST_F(EditorTest, ReportsUseRegisteredMessagesKnownByName) {
    // Registering the same name again returns the same id, so any window can find these messages
    // by name.
    EXPECT_EQ(REPORT_EDITOR_HSCROLL, RegisterWindowMessage(L"REPORT_EDITOR_HSCROLL"));
    EXPECT_EQ(REPORT_EDITOR_ZOOM, RegisterWindowMessage(L"REPORT_EDITOR_ZOOM"));
    // Registered window messages are numbered from 0xC000 up.
    EXPECT_GE(REPORT_EDITOR_MOUSE, 0xC000u);
    EXPECT_NE(REPORT_EDITOR_VSCROLL, REPORT_EDITOR_HSCROLL);
}

// ---- print pass -----------------------------------------------------------------------------

TEST_F(EditorTest, PrintLabelUnselectsAndDrawsEachObjectInTheGivenMode) {
    // Both objects start selected to show that printing clears the selection.
    Add(10, 10, 50, 30)->Select(TRUE);
    Add(60, 10, 90, 30)->Select(TRUE);
    for (int mode : {OUTPUT_DRIVER, OUTPUT_SERIAL, OUTPUT_USB}) {
        RecordingDC dc;
        dc.SetPrinting(true);
        editor.PrintLabel(&dc, mode, CRect(0, 0, 300, 200), 1.0);
        EXPECT_EQ(editor.GetSelectCount(), 0);
        auto rects = dc.CallsOf(DrawKind::Rectangle);
        // With the selection cleared, no handle rectangles are drawn, leaving the paper and the
        // two objects.
        ASSERT_EQ(rects.size(), 3u) << mode; // paper and two objects, no handles
        EXPECT_EQ(rects[0].rect, CRect(0, 0, 300, 200));
        EXPECT_EQ(rects[0].pen.style, PS_NULL); // a printed paper has no outline
        // A direct print at a zoom of its own is built as at 200 percent.
        EXPECT_EQ(rects[1].rect, mode == OUTPUT_DRIVER ? CRect(10, 10, 50, 30) : CRect(20, 20, 100, 60));
        // Each test object records the output mode of every draw, so `back()` is the mode of this
        // print.
        EXPECT_EQ(At(0)->modes.back(), mode);
        EXPECT_EQ(At(1)->modes.back(), mode);
    }
    RecordingDC screen;
    // The screen paint after printing also has three rectangles, showing that the selection stays
    // cleared.
    editor.Paint(screen);
    EXPECT_EQ(screen.CallsOf(DrawKind::Rectangle).size(), 3u); // still no handles on screen
}

TEST_F(EditorTest, PrintLabelDrawsTheSideChosenBefore) {
    auto *front = Add(10, 10, 50, 30);
    auto *back = new EditorTestObject;
    back->SetRect(100, 100, 120, 120);
    sides[1].Add(back);
    // The side is chosen before printing, and only side 1's objects are drawn.
    editor.SetCurrentSide(1);
    RecordingDC dc;
    editor.PrintLabel(&dc, OUTPUT_DRIVER, CRect(0, 0, 600, 400), 2.0);
    auto rects = dc.CallsOf(DrawKind::Rectangle);
    ASSERT_EQ(rects.size(), 2u);
    // At a zoom of 2.0, the back object's 100..120 square is drawn at 200..240, after the paper in
    // `rects[0]`.
    EXPECT_EQ(rects[1].rect, CRect(200, 200, 240, 240));
    EXPECT_EQ(back->modes, std::vector<int>{OUTPUT_DRIVER});
    // The front-side object was never drawn, so it recorded no modes.
    EXPECT_TRUE(front->modes.empty());
}
