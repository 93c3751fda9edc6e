// File > Exit, chosen with the pointer and the keys as a user does: the program ends without
// drawing the label again on its way out (the menu closing over the page would otherwise
// have the page drawn once more, however large the label).
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "tests/support/TestEntity.h"
#include "tests/support/wx/AppFixture.h"

namespace {

TEST_F(AppTest, ExitFromTheFileMenuDrawsTheLabelNoMore) {
    ASSERT_TRUE(Start());
    auto *counted = new TestEntity;
    counted->SetRect(20, 30, 80, 60);
    Side().Add(counted);
    Editor().SetModified(FALSE);
    EditorWindow()->Refresh();
    PumpUntil([&] { return !counted->drawn.empty(); });
    PumpUntilDrawn();
    ASSERT_FALSE(counted->drawn.empty());
    const size_t drawn = counted->drawn.size();

    // The File menu's title, then its last item (Exit) from the keys; the menu takes the
    // input to itself while it is open.
    Frame()->Raise();
    wxUIActionSimulator sim;
    support::EventCounter menus;
    sim.MouseMove(Frame()->GetMenuBar()->ClientToScreen(wxPoint(25, 10)));
    sim.MouseClick();
    PumpUntil([&] { return menus.Count(wxEVT_MENU_OPEN) > 0; });
    ASSERT_GT(menus.Count(wxEVT_MENU_OPEN), 0) << "the File menu did not open";
    sim.Char(WXK_UP);
    sim.Char(WXK_RETURN);
    PumpUntil([] { return wxTopLevelWindows.empty(); });
    EXPECT_TRUE(wxTopLevelWindows.empty()) << "Exit did not close the window";
    EXPECT_EQ(counted->drawn.size(), drawn) << "the label was drawn again while the program was ending";
}

} // namespace
