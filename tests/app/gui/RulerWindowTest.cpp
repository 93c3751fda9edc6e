// The rulers follow the page as the user sees them: at every zoom, after the page has been
// scrolled both ways with the scroll bars, the ruler's centimetre marks stand on the screen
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

    // The scroll bars' thumbs dragged to a place and let go there, as the toolkit reports
    // such a drag: the scene is set by positions, not by how fast a pointer moves.
    void ScrollBarsTo(int h, int v) {
        for (const auto &[orient, pos] : {std::make_pair(wxHORIZONTAL, h), std::make_pair(wxVERTICAL, v)}) {
            for (const wxEventType type : {wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
                wxScrollWinEvent e(type, pos, orient);
                e.SetEventObject(EditorWindow());
                EditorWindow()->GetEventHandler()->ProcessEvent(e);
            }
        }
        PumpUntilDrawn();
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

        // The page scrolled down and right to its far corner, then back up and left to
        // where the first box's corner stands halfway between the window's edge and where it
        // would stand unscrolled.
        ScrollBarsTo(Editor().GetScrollLimit(SB_HORZ), Editor().GetScrollLimit(SB_VERT));
        const auto deep = Scrolled();
        ASSERT_GT(deep.first, 0);
        ASSERT_GT(deep.second, 0);
        ScrollBarsTo(platform::RoundHalfUp(box10->GetLeft() * zoom) / 2,
                     platform::RoundHalfUp(box10->GetTop() * zoom) / 2);
        const auto [h, v] = Scrolled();
        ASSERT_LT(h, deep.first);
        ASSERT_LT(v, deep.second);
        ASSERT_GT(h, 0);
        ASSERT_GT(v, 0);
        EXPECT_EQ(View().GetRulerHorz().GetStartPos(), h);
        EXPECT_EQ(View().GetRulerVert().GetStartPos(), v);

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
    ScrollBarsTo(Editor().GetScrollLimit(SB_HORZ), Editor().GetScrollLimit(SB_VERT));
    const auto deep = Scrolled();
    ASSERT_GT(deep.first, 0);
    ASSERT_GT(deep.second, 0);

    PickZoom(0);
    const auto [h, v] = Scrolled();
    ASSERT_LT(h, deep.first);
    ASSERT_LT(v, deep.second);
    EXPECT_EQ(View().GetRulerHorz().GetStartPos(), h);
    EXPECT_EQ(View().GetRulerVert().GetStartPos(), v);
    SaveScreenshot("rulers-zoomed-out");
}
