// The rulers follow the page as the user sees them: at every zoom, after the page has been
// scrolled with the mouse wheel both ways, the ruler's centimetre marks stand on the screen
// exactly where the page has those lengths, and the red marker follows the pointer to the
// mark of the millimetre under it.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <wx/combobox.h>
#include <wx/image.h>

#include "platform/Numbers.h"
#include "tests/support/wx/AppFixture.h"

namespace {

class RulerWindowTest : public AppTest {
protected:
    wxWindow *Ruler(bool horizontal) {
        return horizontal ? platform::WxWindowOf(&View().GetRulerHorz())
                          : platform::WxWindowOf(&View().GetRulerVert());
    }

    std::pair<int, int> Scrolled() {
        return std::make_pair(Editor().GetScrollPos(SB_HORZ), Editor().GetScrollPos(SB_VERT));
    }

    // A point well inside the editing window, on the screen.
    wxPoint Inside() {
        const wxSize client = EditorWindow()->GetClientSize();
        return EditorWindow()->ClientToScreen(wxPoint(client.x * 3 / 4, client.y * 3 / 4));
    }

    // A rubber band from inside the window dragged past one of its corners (in client
    // coordinates) and on by a step at each further move: the page scrolls at every move of
    // the pointer out there.
    void DragPast(wxPoint corner, wxPoint step, int moves, wxPoint shift = wxPoint(0, 0)) {
        input.MoveTo(Inside() - shift);
        input.Press();
        const wxPoint out = EditorWindow()->ClientToScreen(corner);
        for (int i = 0; i < moves; ++i)
            input.MoveTo(out + step * i);
        input.Release();
    }

    support::UserInput input;

    // Screen coordinates along the ruler's axis of its major marks: the dark pixels 13 pixels
    // into the ruler, which only the major marks reach.
    std::vector<int> MajorMarks(const wxImage &screen, bool horizontal) {
        wxWindow *ruler = Ruler(horizontal);
        const wxSize size = ruler->GetClientSize();
        const int length = horizontal ? size.x : size.y;
        // Only what shows inside the main window: the ruler runs on under its edge.
        const wxRect frame = Frame()->GetScreenRect();
        std::vector<int> marks;
        for (int along = 4; along < length - 4; ++along) {
            const wxPoint p = ruler->ClientToScreen(horizontal ? wxPoint(along, 13) : wxPoint(13, along));
            if (!frame.Contains(p))
                break;
            if (screen.GetRed(p.x, p.y) < 100 && screen.GetGreen(p.x, p.y) < 100)
                marks.push_back(horizontal ? p.x : p.y);
        }
        return marks;
    }

    // The screen coordinate along the ruler's axis of the red marker's tip, or -1.
    int MarkerTip(const wxImage &screen, bool horizontal) {
        wxWindow *ruler = Ruler(horizontal);
        const wxSize size = ruler->GetClientSize();
        const int length = horizontal ? size.x : size.y;
        const int across = (horizontal ? size.y : size.x) - 3; // the tip is 3 pixels inside
        for (int along = 0; along < length; ++along) {
            const wxPoint p =
                ruler->ClientToScreen(horizontal ? wxPoint(along, across) : wxPoint(across, along));
            if (screen.GetRed(p.x, p.y) > 200 && screen.GetGreen(p.x, p.y) < 80)
                return horizontal ? p.x : p.y;
        }
        return -1;
    }

    // The screen coordinate of the page's dark edge nearest to where the editor should have
    // drawn it, looking along a line through the box (the box's edges are the only ink there).
    int PageEdge(const wxImage &screen, bool horizontal, int expected, int acrossAt) {
        int best = -1;
        for (int d = -6; d <= 6; ++d) {
            const int at = expected + d;
            const int x = horizontal ? at : acrossAt, y = horizontal ? acrossAt : at;
            if (screen.GetRed(x, y) < 100 && (best < 0 || std::abs(d) < std::abs(best - expected)))
                best = at;
        }
        return best;
    }
};

} // namespace

TEST_F(RulerWindowTest, MarksStandOnThePageAtEveryZoomAfterScrollingBothWays) {
    ASSERT_TRUE(Start());
    // A page larger than the window at every zoom, and two boxes whose left and top edges
    // are the page's 10 mm and 50 mm both ways (a box's outline lies inside its rectangle,
    // so its right and bottom edges are a pixel short of the lengths they end at).
    const double mm = g_screenDpi / 25.399;
    Editor().ChangePaperSize(CSize(platform::RoundHalfUp(300 * mm), platform::RoundHalfUp(300 * mm)));
    CDiagramEntity *box10 = AddRect(1 + 10 * mm, 1 + 10 * mm, 1 + 20 * mm, 1 + 20 * mm);
    CDiagramEntity *box50 = AddRect(1 + 50 * mm, 1 + 50 * mm, 1 + 60 * mm, 1 + 60 * mm);
    Frame()->Raise();
    PumpUntilDrawn();

    for (const int item : {0, 1, 2}) {
        PickZoom(item);
        const double zoom = Editor().GetZoom();
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);

        // The page scrolled down and right, then back up and left a little.
        const wxSize client = EditorWindow()->GetClientSize();
        const auto start = Scrolled();
        DragPast(wxPoint(client.x + 10, client.y + 10), wxPoint(1, 1), 8);
        const auto deep = Scrolled();
        EXPECT_GT(deep.first, start.first);
        EXPECT_GT(deep.second, start.second);
        // (Begun away from where the last band began: a quick press there is a double click.)
        DragPast(wxPoint(-10, -10), wxPoint(-1, -1), 6, wxPoint(40, 40));
        EXPECT_LT(Scrolled().first, deep.first);
        EXPECT_LT(Scrolled().second, deep.second);
        // A click on the empty page lets go of what the band selected (away from where the
        // bands began, which a click there would make a double click of).
        input.MoveTo(Inside() - wxPoint(0, client.y / 4));
        input.Click();
        PumpUntilDrawn();
        const auto [h, v] = Scrolled();
        ASSERT_GT(h, 0);
        ASSERT_GT(v, 0);

        // Where the editor puts the boxes' top-left corners, in its window.
        auto window = [&](const CDiagramEntity *b) {
            return wxPoint(platform::RoundHalfUp(b->GetLeft() * zoom) - h,
                           platform::RoundHalfUp(b->GetTop() * zoom) - v);
        };
        const wxPoint near10 = window(box10), near50 = window(box50);
        const wxSize shown = EditorWindow()->GetClientSize();
        ASSERT_GT(near10.x, 10);
        ASSERT_GT(near10.y, 10);
        ASSERT_LT(near50.x + 20, shown.x);
        ASSERT_LT(near50.y + 20, shown.y);

        // The pointer on the first box's top-left corner: the page's 10 mm both ways.
        const wxPoint corner = EditorWindow()->ClientToScreen(near10);
        input.MoveTo(corner);
        const wxImage screen = GrabScreen();
        ASSERT_TRUE(screen.IsOk());
        SaveScreenshot("rulers-" + std::to_string(static_cast<int>(zoom * 100)));

        const wxPoint corner50 = EditorWindow()->ClientToScreen(near50);
        // A quarter of the way along an edge: clear of the handles a selected box has at its
        // corners and the middles of its edges.
        const int inBox = static_cast<int>(2.5 * mm * zoom);
        for (const bool horizontal : {true, false}) {
            SCOPED_TRACE(horizontal ? "horizontal ruler" : "vertical ruler");
            const int at10 = PageEdge(screen, horizontal, horizontal ? corner.x : corner.y,
                                      (horizontal ? corner.y : corner.x) + inBox);
            const int at50 = PageEdge(screen, horizontal, horizontal ? corner50.x : corner50.y,
                                      (horizontal ? corner50.y : corner50.x) + inBox);
            ASSERT_GE(at10, 0);
            ASSERT_GE(at50, 0);
            const std::vector<int> marks = MajorMarks(screen, horizontal);
            // The 1 cm and 5 cm marks are the page's 10 mm and 50 mm, with 2, 3 and 4 cm
            // between them.
            const auto mark10 = std::find(marks.begin(), marks.end(), at10);
            const auto mark50 = std::find(marks.begin(), marks.end(), at50);
            const bool onMarks = mark10 != marks.end() && mark50 != marks.end();
            EXPECT_TRUE(onMarks) << "the page's 10 and 50 mm at " << at10 << " and " << at50
                                 << ", the ruler's marks at " << testing::PrintToString(marks);
            if (onMarks) {
                EXPECT_EQ(mark50 - mark10, 4);
            }
            // The marker points at the pointer, on the page's 10 mm and its mark.
            EXPECT_EQ(MarkerTip(screen, horizontal), at10);
        }
    }
}

// Zooming out after the page was scrolled to its far corner leaves less to scroll; the bars
// keep smaller positions, and the rulers follow the page there.
TEST_F(RulerWindowTest, ZoomingOutAfterScrollingToTheEndKeepsTheScaleOnThePage) {
    ASSERT_TRUE(Start());
    const double mm = g_screenDpi / 25.399;
    Editor().ChangePaperSize(CSize(platform::RoundHalfUp(300 * mm), platform::RoundHalfUp(200 * mm)));
    Frame()->Raise();
    PickZoom(2);
    const wxSize client = EditorWindow()->GetClientSize();
    DragPast(wxPoint(client.x + 10, client.y + 10), wxPoint(1, 1), 90);
    const auto deep = Scrolled();
    input.MoveTo(Inside() - wxPoint(0, client.y / 4));
    input.Click();

    PickZoom(0);
    const auto [h, v] = Scrolled();
    ASSERT_LT(h, deep.first);
    ASSERT_LT(v, deep.second);
    EXPECT_EQ(View().GetRulerHorz().GetStartPos(), h);
    EXPECT_EQ(View().GetRulerVert().GetStartPos(), v);
    SaveScreenshot("rulers-zoomed-out");
}
