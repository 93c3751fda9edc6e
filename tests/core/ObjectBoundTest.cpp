// A label never holds more objects than its file brings back in: every way the editor adds
// objects stops at the bound and says why, and changes nothing (no undo step either) when it
// refuses. Up to the bound everything goes as before.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "core/TabrinoDoc.h"

namespace {

class MessagePrompt : public CDocumentPrompt {
public:
    void ShowMessage(const CString &text) override { messages.push_back(text); }
    int AskYesNoCancel(const CString &) override { return IDCANCEL; }
    BOOL AskSavePath(const CString &, CString &) override { return FALSE; }
    std::vector<CString> messages;
};

class ObjectBoundTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        PlainView();
        editor.SetPrompt(&prompt);
    }
    // The side filled to `count` objects; the last one selected.
    void Fill(int count) {
        for (int i = 0; i < count; ++i)
            Add(10 + i % 100, 10 + i / 100, 30 + i % 100, 20 + i / 100);
        side().UnselectAll();
        side().GetAt(count - 1)->Select(TRUE);
    }
    // The clipboard holds `count` copies (made of objects that then go again).
    void CopyObjects(int count) {
        const int before = side().GetSize();
        side().UnselectAll();
        for (int i = 0; i < count; ++i)
            Add(200, 10 + 5 * i, 220, 14 + 5 * i)->Select(TRUE);
        side().CopySelected();
        while (side().GetSize() > before)
            side().RemoveAt(side().GetSize() - 1);
        side().GetAt(before - 1)->Select(TRUE);
    }

    MessagePrompt prompt;
};

enum class Door { CtrlV, ShiftInsert, Insert, MenuDuplicate, Place };

struct DoorCase {
    const char *name;
    Door door;
    int filled;   // objects on the side before
    int copied;   // objects on the clipboard
    int adds;     // objects the action adds when it may
    bool refused; // the action would pass the bound
};

void PrintTo(const DoorCase &c, std::ostream *os) {
    *os << c.name;
}

class ObjectBoundDoors : public ObjectBoundTest, public ::testing::WithParamInterface<DoorCase> {
protected:
    // As the user asks for it: the keys, the object menu, a tool and a drag on the page.
    void Act(Door door) {
        switch (door) {
        case Door::CtrlV:
            Key('V', false, true);
            break;
        case Door::ShiftInsert:
            Key(VK_INSERT, true);
            break;
        case Door::Insert:
            Key(VK_INSERT);
            break;
        case Door::MenuDuplicate:
            editor.SendMessage(WM_COMMAND, OBJCMD_DUPLICATE, 0);
            break;
        case Door::Place:
            editor.BeginPlacing(new EditorTestObject);
            EXPECT_EQ(editor.IsPlacing(), !GetParam().refused);
            Drag(CPoint(250, 150), CPoint(270, 170));
            break;
        }
    }
};

TEST_P(ObjectBoundDoors, StopAtTheBound) {
    const DoorCase &c = GetParam();
    Fill(c.filled);
    if (c.copied > 0)
        CopyObjects(c.copied);
    const int snapshots = side().GetUndoCount();
    const CDiagramEntity *selected = editor.GetSelectedObject();
    Act(c.door);

    if (!c.refused) {
        EXPECT_EQ(side().GetSize(), c.filled + c.adds);
        EXPECT_TRUE(prompt.messages.empty());
        return;
    }
    EXPECT_EQ(side().GetSize(), c.filled);
    EXPECT_EQ(side().GetUndoCount(), snapshots);
    // What the user had selected stays selected (a refused tool leaves an ordinary press).
    if (c.door != Door::Place) {
        EXPECT_EQ(editor.GetSelectCount(), 1);
        EXPECT_EQ(editor.GetSelectedObject(), selected);
    }
    ASSERT_EQ(prompt.messages.size(), 1u);
    const CString told = prompt.messages[0];
    EXPECT_GE(told.Find(FormatString(L"%d개가 되어", c.filled + c.adds)), 0) << told.ToUtf8();
    EXPECT_GE(told.Find(FormatString(L"%d개를 넘으므로", core::kMaxLabelObjects)), 0) << told.ToUtf8();
}

constexpr int kBound = core::kMaxLabelObjects;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Doors, ObjectBoundDoors, ::testing::Values(
    DoorCase{"PasteUpToTheBound", Door::CtrlV, kBound - 3, 3, 3, false},
    DoorCase{"PastePastTheBound", Door::CtrlV, kBound - 2, 3, 3, true},
    DoorCase{"ShiftInsertPastTheBound", Door::ShiftInsert, kBound, 1, 1, true},
    DoorCase{"DuplicateUpToTheBound", Door::Insert, kBound - 1, 0, 1, false},
    DoorCase{"DuplicatePastTheBound", Door::Insert, kBound, 0, 1, true},
    DoorCase{"MenuDuplicateUpToTheBound", Door::MenuDuplicate, kBound - 1, 0, 1, false},
    DoorCase{"MenuDuplicatePastTheBound", Door::MenuDuplicate, kBound, 0, 1, true},
    DoorCase{"PlaceUpToTheBound", Door::Place, kBound - 1, 0, 1, false},
    DoorCase{"PlacePastTheBound", Door::Place, kBound, 0, 1, true}
), [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// The side itself adds nothing past the bound, whoever asks it.
TEST_F(ObjectBoundTest, TheSideAddsNothingPastTheBound) {
    Fill(kBound);
    CopyObjects(1);
    side().Paste();
    side().DuplicateSelected(side().GetAt(0));
    EXPECT_EQ(side().GetSize(), kBound);
    EXPECT_EQ(side().RoomForObjects(), 0);
}

// A paste that fills the side while the placing tool is chosen: the press then places
// nothing rather than passing the bound.
TEST_F(ObjectBoundTest, APressPlacesNothingOnceTheSideIsFull) {
    Fill(kBound - 1);
    CopyObjects(1);
    editor.BeginPlacing(new EditorTestObject);
    ASSERT_TRUE(editor.IsPlacing());
    side().Paste();
    Drag(CPoint(250, 150), CPoint(270, 170));
    EXPECT_EQ(side().GetSize(), kBound);
}

} // namespace
