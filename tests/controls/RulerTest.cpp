// The rulers' scale, labels and marker as they are drawn, and the setters that clear the
// marker. The rulers are windows without a display here; a recording surface takes the
// drawing at 96 dots per inch.
#include <gtest/gtest.h>

#include "app/controls/CornerBox.h"
#include "app/controls/Draw3D.h"
#include "app/controls/RulerHorz.h"
#include "app/controls/RulerVert.h"
#include "tests/support/RecordingDC.h"

using platform::DrawKind;
using platform::RecordingDC;

namespace {

struct Label {
    CString text;
    CRect rect;
};

template <class R> std::vector<Label> Labels(R &ruler, RecordingDC &dc) {
    dc.SetDeviceCaps(LOGPIXELSX, 96);
    dc.SetDeviceCaps(LOGPIXELSY, 96);
    ruler.Paint(dc);
    std::vector<Label> out;
    for (const auto &c : dc.CallsOf(DrawKind::DrawText))
        out.push_back({c.text, c.rect});
    return out;
}

// The lines of the red marker.
std::vector<std::vector<CPoint>> MarkerLines(const RecordingDC &dc) {
    std::vector<std::vector<CPoint>> lines;
    for (const auto &c : dc.CallsOf(DrawKind::LineTo)) {
        if (c.pen.color == RGB(255, 0, 0))
            lines.push_back(c.points);
    }
    return lines;
}

class RulerFixture : public testing::Test {
protected:
    void SetUp() override {
        horz.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 24), nullptr, 100);
        vert.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 24, 400), nullptr, 101);
        horz.SetMode(2);
        vert.SetMode(2);
        horz.SetZoom(2.0);
        vert.SetZoom(2.0);
    }
    CRulerHorz horz;
    CRulerVert vert;
};

} // namespace

// At 96 dots per inch a centimetre is 37.795 object pixels from the page's edge at object
// pixel 1; at zoom 2 the marks stand where the editor shows those lengths of the page.
TEST_F(RulerFixture, CentimetreLabelsStandWhereThePageHasThem) {
    RecordingDC dc;
    const std::vector<Label> labels = Labels(horz, dc);
    const int at[] = {2, 78, 153, 229, 304, 380};
    ASSERT_EQ(labels.size(), std::size(at)); // 455 lies past the right edge
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].text, FormatString(L"%d", static_cast<int>(i)));
        EXPECT_EQ(labels[i].rect, CRect(at[i] - 24, 0, at[i] + 24, 14));
    }
    // Ten millimetre ticks per centimetre, from row 15 down; the fifth millimetre of the
    // fourth centimetre at (1 + 3.5 x 37.795) x 2 = 266.6.
    std::vector<int> minor;
    for (const auto &c : dc.CallsOf(DrawKind::LineTo))
        if (c.points[0].y == 15)
            minor.push_back(c.points[0].x);
    ASSERT_EQ(minor.size(), 60u);
    EXPECT_EQ(minor[35], 267);
    // The labels use Arial at the ruler's height less 16.
    const auto texts = dc.CallsOf(DrawKind::DrawText);
    EXPECT_EQ(texts[0].font.lfHeight, -8);
    EXPECT_EQ(std::wstring(texts[0].font.lfFaceName), L"Arial");
}

// The start position is the editor's scroll position, already in window pixels: the scale
// moves with the page by exactly that much, at every zoom.
TEST_F(RulerFixture, StartPositionMovesTheScaleAsFarAsThePage) {
    struct Case {
        double zoom;
        int start;
        const wchar_t *first; // the first label inside the ruler
        int firstAt;
    } cases[] = {
        {2.0, 50, L"1", 78 - 50},    // "0" falls left of the ruler
        {2.0, 123, L"2", 153 - 123}, //
        {1.5, 123, L"3", 172 - 123}, // (1 + 3 x 37.795) x 1.5 = 171.6
        {2.5, 247, L"3", 286 - 247}, // (1 + 3 x 37.795) x 2.5 = 285.95
        {2.5, 0, L"0", 3},           // the page's edge at 2.5 rounds to 3
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.start);
        horz.SetZoom(c.zoom);
        horz.SetStartPos(c.start);
        RecordingDC dc;
        const std::vector<Label> labels = Labels(horz, dc);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels[0].text, CString(c.first));
        EXPECT_EQ(labels[0].rect.left, c.firstAt - 24);
    }
}

TEST_F(RulerFixture, VerticalRulerWritesItsLabelsAcrossAtTheTicks) {
    RecordingDC dc;
    const std::vector<Label> labels = Labels(vert, dc);
    ASSERT_GE(labels.size(), 2u);
    const int half = 4; // half the label font's 8-pixel line
    EXPECT_EQ(labels[1].text, CString(L"1"));
    EXPECT_EQ(labels[1].rect, CRect(0, 78 - half, 14, 78 + half));
    const auto texts = dc.CallsOf(DrawKind::DrawText);
    EXPECT_EQ(texts[1].font.lfEscapement, 0);
}

TEST_F(RulerFixture, ModesSetPixelsPerUnitAndDivisions) {
    struct Case {
        int mode;
        int secondMark; // at zoom 1.0: one unit from the page's edge at 1
        int divisions;
    } cases[] = {
        // clang-format off
        {0, 101, 10},
        {1, 97, 8},
        {2, 39, 10},
        // clang-format on
    };
    for (const Case &c : cases) {
        horz.SetMode(c.mode);
        horz.SetZoom(1.0);
        RecordingDC dc;
        const std::vector<Label> labels = Labels(horz, dc);
        ASSERT_GE(labels.size(), 2u) << c.mode;
        EXPECT_EQ(labels[0].rect.left + 24, 1) << c.mode;
        EXPECT_EQ(labels[1].rect.left + 24, c.secondMark) << c.mode;
        int minorInFirstUnit = 0;
        for (const auto &call : dc.CallsOf(DrawKind::LineTo)) {
            if (call.points[0].y == 15 && call.points[0].x < c.secondMark)
                ++minorInFirstUnit;
        }
        EXPECT_EQ(minorInFirstUnit, c.divisions) << c.mode;
    }
    horz.SetMode(7); // no such mode: frame only
    RecordingDC dc;
    EXPECT_TRUE(Labels(horz, dc).empty());
}

TEST_F(RulerFixture, MarkerIsARedTriangleUntilStartOrZoomChange) {
    horz.SetMarker(100);
    vert.SetMarker(60);
    RecordingDC h, v;
    Labels(horz, h);
    Labels(vert, v);
    EXPECT_EQ(MarkerLines(h), (std::vector<std::vector<CPoint>>{
                                  {{98, 16}, {102, 16}}, {{102, 16}, {100, 21}}, {{100, 21}, {98, 16}}}));
    EXPECT_EQ(MarkerLines(v), (std::vector<std::vector<CPoint>>{
                                  {{16, 58}, {21, 60}}, {{21, 60}, {16, 62}}, {{16, 62}, {16, 58}}}));

    horz.SetZoom(2.5);
    EXPECT_EQ(horz.GetMarker(), -1);
    vert.SetStartPos(10);
    EXPECT_EQ(vert.GetMarker(), -1);
    horz.SetMarker(5);
    horz.SetZoom(2.5); // the same zoom: nothing changes
    EXPECT_EQ(horz.GetMarker(), 5);
    RecordingDC none;
    horz.SetMarker(-1);
    Labels(horz, none);
    EXPECT_TRUE(MarkerLines(none).empty());
}

TEST(CornerBox, IsARaisedFaceColouredSquare) {
    CCornerBox box;
    box.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 24, 24), nullptr, 102);
    box.SetMode(2);
    RecordingDC dc;
    box.Paint(dc);
    const auto rects = dc.CallsOf(DrawKind::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, CRect(0, 0, 24, 24));
    EXPECT_EQ(rects[0].brush.color, GetSysColor(COLOR_3DFACE));
    const auto lines = dc.CallsOf(DrawKind::LineTo);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].pen.color, GetSysColor(COLOR_3DHIGHLIGHT)); // left edge, from the bottom up
    EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{2, 21}, {2, 2}}));
    EXPECT_EQ(lines[2].pen.color, GetSysColor(COLOR_3DSHADOW)); // right edge
    EXPECT_EQ(lines[2].points, (std::vector<CPoint>{{21, 2}, {21, 21}}));
    EXPECT_EQ(box.GetMode(), 2);
}
