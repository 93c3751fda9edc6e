// The main frame's bars moved as the user moves them: pressed with the pointer on the
// gripper or on a floating bar's title, moved and let go, through the display server. Let go
// near a side of the frame, a bar docks there (a hint shows where while it moves); elsewhere
// it floats in a window of its own that stays on the screen; a floating bar docks again by
// the same moves or by a double click. These run with a window manager on their display and
// again without one.
#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/uiaction.h>

#include "app/shell/BarDocking.h"
#include "tests/support/wx/AppFixture.h"

namespace {

class BarDraggingTest : public AppTest {
protected:
    wxAuiPaneInfo &Pane(wxWindow *bar) { return Frame()->GetDockManager().GetPane(bar); }
    static bool Upright(wxWindow *bar) { return bar->GetSize().y > bar->GetSize().x; }
    // The frame's dock area on the screen: between the menu bar and the status bar.
    wxRect Area() { return wxRect(Frame()->ClientToScreen(wxPoint(0, 0)), Frame()->GetClientSize()); }
    static wxRect Screen() { return wxDisplay(0u).GetClientArea(); }
    wxWindow *HintWindow() {
        return static_cast<app::BarDockManager &>(Frame()->GetDockManager()).GetHintWindow();
    }

    // A point on the bar's gripper, at its start.
    static wxPoint Gripper(wxAuiToolBar *bar) {
        return bar->ClientToScreen(Upright(bar) ? wxPoint(bar->GetSize().x / 2, 3)
                                                : wxPoint(3, bar->GetSize().y / 2));
    }
    // A point on the title of a floating bar's window.
    static wxPoint Title(wxAuiToolBar *bar) {
        wxWindow *window = wxGetTopLevelParent(bar);
        const int titleHeight = window->ClientToScreen(wxPoint(0, 0)).y - window->GetScreenPosition().y;
        return window->GetScreenPosition() + wxPoint(window->GetSize().x / 2, titleHeight / 2);
    }

    // The pointer moved there and what the program makes of it handled. (A move over a
    // window that shows up under the pointer may reach the program as more than one event,
    // the last not always at the pointer's end point, so this waits for the server.)
    void MoveTo(wxPoint to) {
        move.MouseMove(to);
        EXPECT_TRUE(PumpUntil([&] { return wxGetMouseState().GetPosition() == to; }))
            << "the pointer is at " << wxGetMouseState().GetPosition().x << ","
            << wxGetMouseState().GetPosition().y << ", not at " << to.x << "," << to.y;
        PumpPending();
    }
    // Presses at from and moves in steps to to, the button still down.
    void Take(wxPoint from, wxPoint to) {
        MoveTo(from);
        input.Press();
        for (int i = 1; i <= 12; ++i)
            MoveTo(from + (to - from) * i / 12);
    }
    // The bar shown inside its window, where the display server has them both: the points
    // on it are where the pointer finds it. (A busy machine lays windows out late.)
    static bool Settled(wxAuiToolBar *bar) {
        return bar->IsShownOnScreen() &&
               wxGetTopLevelParent(bar)->GetScreenRect().Contains(bar->GetScreenRect());
    }
    // The program up, its layout standing still: a busy machine gives the menu bar, the
    // status bar and the bars their sizes late.
    bool Start() {
        if (!AppTest::Start())
            return false;
        wxAuiToolBar *bars[] = {Frame()->GetCoolBar(), Frame()->GetFileBar(), Frame()->GetObjectBar()};
        auto layout = [&] {
            std::vector<wxRect> rects{Area(), View().GetWxWindow()->GetScreenRect()};
            for (wxAuiToolBar *bar : bars)
                rects.push_back(Settled(bar) ? bar->GetScreenRect() : wxRect());
            return rects;
        };
        std::vector<wxRect> last;
        return PumpUntil([&] {
            PumpUntilDrawn();
            const std::vector<wxRect> now = layout();
            const bool still = now == last && now.back() != wxRect();
            last = now;
            return still;
        });
    }
    // Lets go; done once the bar stands where it went and the screen shows it.
    void LetGo(wxAuiToolBar *bar) {
        input.Release();
        PumpUntil([&] {
            const wxAuiPaneInfo &pane = Pane(bar);
            return !Frame()->GetBarDocking().IsMoving() && !HintWindow() &&
                   (pane.IsDocked() ? wxGetTopLevelParent(bar) == Frame()
                                    : pane.frame && pane.frame->IsShownOnScreen()) &&
                   Settled(bar);
        });
        PumpUntilDrawn();
    }
    void Drag(wxAuiToolBar *bar, wxPoint from, wxPoint to) {
        Take(from, to);
        LetGo(bar);
    }
    // Takes a docked bar by its gripper into the middle of the view, where it floats.
    void FloatInTheView(wxAuiToolBar *bar) {
        const wxRect area = Area();
        Drag(bar, Gripper(bar), wxPoint(area.x + area.width / 2, area.y + area.height / 2));
        ASSERT_TRUE(Pane(bar).IsFloating());
    }

    // Docked on the side, lying or standing as the side asks, inside the dock area and
    // along its edge, every button in sight.
    void ExpectDocked(wxAuiToolBar *bar, int direction, const std::string &what) {
        const wxAuiPaneInfo &pane = Pane(bar);
        ASSERT_TRUE(pane.IsDocked()) << what;
        EXPECT_EQ(pane.dock_direction, direction) << what;
        EXPECT_EQ(wxGetTopLevelParent(bar), Frame()) << what;
        const bool upright = direction == wxAUI_DOCK_LEFT || direction == wxAUI_DOCK_RIGHT;
        EXPECT_EQ(Upright(bar), upright) << what;
        const wxRect area = Area(), r = bar->GetScreenRect();
        EXPECT_TRUE(area.Contains(r)) << what;
        const int gap = direction == wxAUI_DOCK_LEFT    ? r.x - area.x
                        : direction == wxAUI_DOCK_RIGHT ? area.GetRight() - r.GetRight()
                        : direction == wxAUI_DOCK_TOP   ? r.y - area.y
                                                        : area.GetBottom() - r.GetBottom();
        EXPECT_LT(gap, 80) << what; // the outer rows of bars are all there is between
        const int last = static_cast<int>(bar->GetToolCount()) - 1;
        // The bar lays its buttons out once it has its new size.
        EXPECT_TRUE(PumpUntil([&] { return bar->GetToolFitsByIndex(last); })) << what;
    }

    // The whole floating window on the screen.
    void ExpectOnScreen(wxAuiToolBar *bar, const std::string &what) {
        ASSERT_TRUE(Pane(bar).IsFloating()) << what;
        wxWindow *window = wxGetTopLevelParent(bar);
        ASSERT_NE(window, Frame()) << what;
        EXPECT_TRUE(window->IsShownOnScreen()) << what;
        EXPECT_TRUE(Screen().Contains(window->GetScreenRect()))
            << what << ": " << window->GetScreenRect().x << "," << window->GetScreenRect().y << " "
            << window->GetScreenRect().width << "x" << window->GetScreenRect().height;
    }

    support::UserInput input; // presses and releases, counted as the program reads them
    wxUIActionSimulator move;
};

} // namespace

// Taken by its gripper and let go near a side, just inside the frame's dock area or just
// outside it (over the menu bar, the status bar, past the window's edge), the bar docks there.
// At the top, where it does not fit beside the other two, it takes a row of its own: above
// theirs when let go over the menu bar, below when let go on their row.
TEST_F(BarDraggingTest, ABarLetGoNearASideDocksThere) {
    ASSERT_TRUE(Start());
    wxAuiToolBar *objects = Frame()->GetObjectBar(), *file = Frame()->GetFileBar();
    const wxRect area = Area();
    const int midX = area.x + area.width / 2, midY = area.y + area.height / 2;
    enum Row { AnyRow, AboveTheFileBar, BelowTheFileBar };
    const struct {
        const char *where;
        wxPoint at;
        int direction;
        Row row;
    } drops[] = {
        {"inside the right edge", {area.GetRight() - 6, midY}, wxAUI_DOCK_RIGHT, AnyRow},
        {"past the right edge", {area.GetRight() + 20, midY + 50}, wxAUI_DOCK_RIGHT, AnyRow},
        {"inside the bottom edge", {midX, area.GetBottom() - 6}, wxAUI_DOCK_BOTTOM, AnyRow},
        {"over the status bar", {midX - 100, area.GetBottom() + 12}, wxAUI_DOCK_BOTTOM, AnyRow},
        {"over the menu bar", {midX, area.y - 10}, wxAUI_DOCK_TOP, AboveTheFileBar},
        {"on the top row", {midX, file->GetScreenRect().GetBottom() - 10}, wxAUI_DOCK_TOP, BelowTheFileBar},
        {"past the left edge", {area.x - 20, midY}, wxAUI_DOCK_LEFT, AnyRow},
        {"inside the left edge", {area.x + 6, midY + 80}, wxAUI_DOCK_LEFT, AnyRow},
    };
    for (const auto &d : drops) {
        // The file bar's row moves down when the object bar takes the row above it.
        const wxPoint at =
            d.row == BelowTheFileBar ? wxPoint(d.at.x, file->GetScreenRect().GetBottom() - 10) : d.at;
        Drag(objects, Gripper(objects), at);
        ExpectDocked(objects, d.direction, d.where);
        if (d.row == AboveTheFileBar) {
            EXPECT_LE(objects->GetScreenRect().GetBottom(), file->GetScreenPosition().y) << d.where;
        } else if (d.row == BelowTheFileBar) {
            EXPECT_GE(objects->GetScreenPosition().y, file->GetScreenRect().GetBottom()) << d.where;
        }
    }
    SaveScreenshot("bar-docked-left");
}

// A press on a docked bar's gripper right after a click there is a double click to the
// toolkit; the bar is taken by it all the same and docks where it is let go, every button
// in sight, also on the side where it stands already.
TEST_F(BarDraggingTest, ABarTakenRightAfterAClickOnItsGripperDocksWhereLetGo) {
    ASSERT_TRUE(Start());
    wxAuiToolBar *objects = Frame()->GetObjectBar();
    const wxRect area = Area();
    const int midY = area.y + area.height / 2;
    Drag(objects, Gripper(objects), wxPoint(area.GetRight() - 6, midY));
    ExpectDocked(objects, wxAUI_DOCK_RIGHT, "docked on the right");
    MoveTo(Gripper(objects));
    input.Click();
    Drag(objects, Gripper(objects), wxPoint(area.GetRight() + 20, midY + 50));
    ExpectDocked(objects, wxAUI_DOCK_RIGHT, "taken again at once after a click");
}

// While a bar moves, a hint shows where it would stand if let go: along the side it would
// dock on, around the pointer where it would float.
TEST_F(BarDraggingTest, AHintShowsWhereTheBarWillGo) {
    ASSERT_TRUE(Start());
    wxAuiToolBar *file = Frame()->GetFileBar();
    const wxRect area = Area();
    const wxPoint nearBottom(area.x + 300, area.GetBottom() - 5);
    Take(Gripper(file), nearBottom);
    // (The hint's window reports where it stands once the display server has moved it.)
    PumpUntil([&] { return HintWindow() && HintWindow()->GetScreenRect().GetBottom() == area.GetBottom(); });
    ASSERT_NE(HintWindow(), nullptr);
    SaveScreenshot("bar-hint-bottom");
    wxRect hint = HintWindow()->GetScreenRect();
    EXPECT_EQ(hint.GetBottom(), area.GetBottom());
    EXPECT_EQ(hint.height, file->GetSize().y);
    EXPECT_TRUE(hint.Contains(nearBottom));

    const wxPoint middle(area.x + area.width / 2, area.y + area.height / 2);
    for (int i = 1; i <= 6; ++i)
        MoveTo(nearBottom + (middle - nearBottom) * i / 6);
    PumpUntil([&] { return HintWindow() && HintWindow()->GetScreenRect().Contains(middle); });
    ASSERT_NE(HintWindow(), nullptr);
    hint = HintWindow()->GetScreenRect();
    EXPECT_TRUE(hint.Contains(middle));
    EXPECT_EQ(hint.GetSize(), file->GetSize());
    EXPECT_FALSE(Pane(file).IsFloating()); // nothing moves before the button goes up

    LetGo(file);
    EXPECT_EQ(HintWindow(), nullptr);
    EXPECT_TRUE(Pane(file).IsFloating());
    // The bar floats where the hint showed it.
    EXPECT_LT(std::abs(file->GetScreenPosition().x - hint.x), 8);
    EXPECT_LT(std::abs(file->GetScreenPosition().y - hint.y), 8);
}

// A floating bar docks again whichever way the user takes it: by its window's title, by
// its own gripper, or with a double click on either, which docks it where it was docked
// last. The cool bar floats under the title "Zoom" with its zoom box at work.
TEST_F(BarDraggingTest, AFloatingBarDocksByItsTitleItsGripperOrADoubleClick) {
    ASSERT_TRUE(Start());
    wxAuiToolBar *cool = Frame()->GetCoolBar(), *file = Frame()->GetFileBar();
    const wxRect area = Area();

    FloatInTheView(cool);
    wxWindow *window = wxGetTopLevelParent(cool);
    EXPECT_EQ(window->GetLabel(), "Zoom");
    EXPECT_TRUE(Frame()->GetZoomBox()->IsShownOnScreen());
    SaveScreenshot("bar-floating-zoom");

    // By the title, past the right edge: a hint shows on the right side before the button
    // goes up, and the bar docks there.
    Take(Title(cool), wxPoint(area.GetRight() + 10, area.y + 300));
    PumpUntil([&] { return HintWindow() && HintWindow()->GetScreenRect().GetRight() == area.GetRight(); });
    ASSERT_NE(HintWindow(), nullptr);
    EXPECT_EQ(HintWindow()->GetScreenRect().GetRight(), area.GetRight());
    LetGo(cool);
    ExpectDocked(cool, wxAUI_DOCK_RIGHT, "by the title");
    SaveScreenshot("bar-zoom-right");

    // By its own gripper, to the bottom.
    FloatInTheView(cool);
    Drag(cool, Gripper(cool), wxPoint(area.x + 200, area.GetBottom() - 4));
    ExpectDocked(cool, wxAUI_DOCK_BOTTOM, "by the gripper");

    // A double click on the title, then one on the gripper: back at the bottom each time.
    FloatInTheView(cool);
    MoveTo(Title(cool));
    input.DoubleClick();
    PumpUntil([&] { return Pane(cool).IsDocked() && wxGetTopLevelParent(cool) == Frame(); });
    ExpectDocked(cool, wxAUI_DOCK_BOTTOM, "double click on the title");
    FloatInTheView(cool);
    MoveTo(Gripper(cool));
    input.DoubleClick();
    PumpUntil([&] { return Pane(cool).IsDocked() && wxGetTopLevelParent(cool) == Frame(); });
    ExpectDocked(cool, wxAUI_DOCK_BOTTOM, "double click on the gripper");

    // Home again: at the top, on the file bar's row and before it.
    Drag(cool, Gripper(cool), wxPoint(area.x + 8, file->GetScreenRect().y + file->GetSize().y / 2));
    ExpectDocked(cool, wxAUI_DOCK_TOP, "home");
    EXPECT_EQ(cool->GetScreenPosition().y, file->GetScreenPosition().y);
    EXPECT_LT(cool->GetScreenRect().GetRight(), file->GetScreenPosition().x);
    SaveScreenshot("bar-home");
}

// However far a bar is taken, its window stays on the screen, where the pointer can take it
// again: let go past the screen's corner, or its title dragged off the screen's edge.
TEST_F(BarDraggingTest, AFloatingBarStaysOnTheScreen) {
    ASSERT_TRUE(Start());
    wxAuiToolBar *file = Frame()->GetFileBar();
    const wxRect screen = Screen();

    Drag(file, Gripper(file), wxPoint(screen.GetRight() - 2, screen.GetBottom() - 2));
    ExpectOnScreen(file, "let go in the screen's corner");
    SaveScreenshot("bar-in-the-corner");

    Drag(file, Title(file), wxPoint(screen.x + 2, screen.y + 2));
    ExpectOnScreen(file, "its title taken to the screen's top left");
    Drag(file, Gripper(file), wxPoint(screen.GetRight() - 1, screen.y + 300));
    ExpectOnScreen(file, "its gripper taken to the screen's right edge");

    // Still within reach: back to the top of the frame.
    const wxRect area = Area();
    Drag(file, Title(file), wxPoint(area.x + 600, area.y - 8));
    ExpectDocked(file, wxAUI_DOCK_TOP, "back home");
}
