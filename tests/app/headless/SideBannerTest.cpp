// The side banner that dialogs carry: its fills and edge, and its position rule.
#include <gtest/gtest.h>

#include "app/controls/gui/KCSideBannerWnd.h"
#include "tests/support/RecordingDC.h"

using platform::DrawKind;
using platform::RecordingDC;

TEST(SideBanner, FillStylesPaintBackgroundAndEdgeOrNothing) {
    const CRect band(0, 0, 50, 120);
    struct Case {
        UINT style;
        COLORREF c1, c2;
        size_t fills; // FillSolidRect calls
        bool edge;
    } cases[] = {
        {KCSB_FILL_SOLID, RGB(10, 20, 30), RGB(200, 0, 0), 1, true},
        {KCSB_FILL_GRADIENT, RGB(10, 20, 30), RGB(10, 20, 30), 1, true},   // equal ends: solid
        {KCSB_FILL_GRADIENT, RGB(0, 0, 0), RGB(255, 255, 255), 120, true}, // one band per row
        {0, RGB(0, 0, 0), RGB(255, 255, 255), 0, false},
    };
    for (const Case &c : cases) {
        CKCSideBannerWnd banner;
        banner.SetPosition(KCSB_POS_LEFT);
        banner.SetFillStyle(c.style);
        banner.SetColours(c.c1, c.c2);
        RecordingDC dc;
        banner.DrawBackground(&dc, band);
        const auto fills = dc.CallsOf(DrawKind::FillSolidRect);
        EXPECT_EQ(fills.size(), c.fills) << c.style;
        const auto lines = dc.CallsOf(DrawKind::LineTo);
        EXPECT_EQ(lines.size(), c.edge ? 1u : 0u) << c.style;
        if (c.edge && !lines.empty()) {
            // A left banner's edge is its rightmost column.
            EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{49, 0}, {49, 120}}));
        }
        if (c.fills == 120) {
            // Left banner: colour 2 at the top, colour 1 at the bottom.
            EXPECT_EQ(fills.front().color, c.c2);
            EXPECT_EQ(fills.back().color, c.c1);
        }
    }
}

TEST(SideBanner, PositionOnTheSameSideChangesNothing) {
    CKCSideBannerWnd banner;
    EXPECT_EQ(banner.SetPosition(KCSB_POS_TOP | 0x30), static_cast<UINT>(KCSB_POS_TOP));
    EXPECT_EQ(banner.GetPosition(), KCSB_POS_TOP | 0x30u);
    EXPECT_EQ(banner.SetPosition(KCSB_POS_TOP), static_cast<UINT>(KCSB_POS_TOP));
    EXPECT_EQ(banner.GetPosition(), KCSB_POS_TOP | 0x30u); // the same side: not stored again
    EXPECT_FALSE(banner.Attach(nullptr, KCSB_POS_LEFT, 1));
    EXPECT_FALSE(banner.IsWindow());
    EXPECT_EQ(banner.GetTitle(), CString(L"This is the sample object."));
}

namespace {

struct Glyph {
    wchar_t ch;
    CPoint at;
};

} // namespace

// The caption runs character by character along the banner, skips CR, starts a new line at
// LF and where the next character would pass the far edge; lines step across by the caption
// font's height (11 pixels here), and the text turns with the side.
TEST(SideBanner, CaptionWrapsAtTheFarEdgeAndHonoursLineBreaks) {
    // Fixed metrics: 8 pixels per character. Title font height 14, caption 11; margins
    // (5, 3), gap (4, 10).
    const struct {
        UINT side;
        CRect rect;
        LONG escapement;
        CPoint title;
        std::vector<Glyph> caption;
    } cases[] = {
        // clang-format off
        {KCSB_POS_TOP, CRect(0, 0, 40, 50), 0, {5, 3}, {{'A', {9, 27}}, {'B', {17, 27}}, {'C', {25, 27}}, {'D', {9, 38}}, {'E', {9, 49}}}},
        {KCSB_POS_BOTTOM, CRect(0, 0, 40, 50), 0, {5, 3}, {{'A', {9, 27}}, {'B', {17, 27}}, {'C', {25, 27}}, {'D', {9, 38}}, {'E', {9, 49}}}},
        {KCSB_POS_LEFT, CRect(0, 0, 50, 40), 900, {5, 37}, {{'A', {23, 27}}, {'B', {23, 19}}, {'C', {23, 11}}, {'D', {34, 27}}, {'E', {45, 27}}}},
        {KCSB_POS_RIGHT, CRect(0, 0, 50, 40), -900, {45, 3}, {{'A', {27, 13}}, {'B', {27, 21}}, {'C', {27, 29}}, {'D', {16, 13}}, {'E', {5, 13}}}},
        // clang-format on
    };
    for (const auto &c : cases) {
        CKCSideBannerWnd banner;
        banner.SetPosition(c.side);
        banner.SetTitle(L"T");
        banner.SetCaption(L"ABCD\r\nE");
        RecordingDC dc;
        banner.DrawTextFields(&dc, c.rect);
        const auto texts = dc.CallsOf(DrawKind::TextOut);
        ASSERT_EQ(texts.size(), 1 + c.caption.size()) << c.side;
        EXPECT_EQ(texts[0].text, CString(L"T"));
        EXPECT_EQ(texts[0].points[0], c.title) << c.side;
        EXPECT_EQ(texts[0].font.lfEscapement, c.escapement);
        for (size_t i = 0; i < c.caption.size(); ++i) {
            const auto &t = texts[i + 1];
            EXPECT_EQ(t.text, CString(c.caption[i].ch, 1)) << c.side << " " << i;
            EXPECT_EQ(t.points[0], c.caption[i].at) << c.side << " " << char(c.caption[i].ch);
            EXPECT_EQ(t.font.lfEscapement, c.escapement);
        }
    }
}

// A character wider than the whole line is still drawn once, at the line's start.
TEST(SideBanner, CaptionNeverLoopsOnATooNarrowBand) {
    CKCSideBannerWnd banner;
    banner.SetPosition(KCSB_POS_TOP);
    banner.SetCaption(L"WW");
    RecordingDC dc;
    dc.SetCharWidth(100);
    banner.DrawTextFields(&dc, CRect(0, 0, 40, 50));
    const auto texts = dc.CallsOf(DrawKind::TextOut);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].points[0], CPoint(9, 27));
    EXPECT_EQ(texts[2].points[0], CPoint(9, 38));
}

// The icon goes to the start or the end of the text and across it as its alignment says,
// and its place comes off the text's rectangle.
TEST(SideBanner, IconPlacementNarrowsTheTextRectangle) {
    const struct {
        UINT side;
        UINT alignment;
        CRect rect;
        CRect icon;
        CRect textAfter;
    } cases[] = {
        // clang-format off
        {KCSB_POS_LEFT, KCSB_ICON_START | KCSB_ICON_CENTER, {0, 0, 50, 200}, {17, 181, 33, 197}, {0, 0, 50, 181}},
        {KCSB_POS_LEFT, KCSB_ICON_END | KCSB_ICON_TOP, {0, 0, 50, 200}, {0, 3, 16, 19}, {0, 3, 50, 200}},
        {KCSB_POS_LEFT, KCSB_ICON_END | KCSB_ICON_BOTTOM, {0, 0, 50, 200}, {33, 3, 49, 19}, {0, 3, 50, 200}},
        {KCSB_POS_RIGHT, KCSB_ICON_START | KCSB_ICON_BOTTOM, {0, 0, 50, 200}, {1, 3, 17, 19}, {0, 19, 50, 200}},
        {KCSB_POS_RIGHT, KCSB_ICON_END | KCSB_ICON_TOP, {0, 0, 50, 200}, {34, 181, 50, 197}, {0, 0, 50, 181}},
        {KCSB_POS_TOP, KCSB_ICON_START | KCSB_ICON_CENTER, {0, 0, 200, 50}, {5, 17, 21, 33}, {21, 0, 200, 50}},
        {KCSB_POS_BOTTOM, KCSB_ICON_END | KCSB_ICON_BOTTOM, {0, 0, 200, 50}, {179, 33, 195, 49}, {0, 0, 179, 50}},
        {KCSB_POS_TOP, KCSB_ICON_END | KCSB_ICON_TOP, {0, 0, 200, 50}, {179, 1, 195, 17}, {0, 0, 179, 50}},
        {0, KCSB_ICON_START, {0, 0, 200, 50}, {0, 0, 16, 16}, {0, 0, 200, 50}},
        // clang-format on
    };
    for (const auto &c : cases) {
        CKCSideBannerWnd banner;
        banner.SetPosition(c.side);
        auto *icon = new platform::Raster(16, 16);
        EXPECT_TRUE(banner.SetIcon(icon, c.alignment, TRUE));
        EXPECT_EQ(banner.GetIconSize(), CSize(16, 16));
        RecordingDC dc;
        CRect text = c.rect;
        banner.DrawIcon(&dc, text);
        const auto images = dc.CallsOf(DrawKind::StretchImage);
        ASSERT_EQ(images.size(), 1u) << c.side << " " << c.alignment;
        EXPECT_EQ(images[0].rect, c.icon) << c.side << " " << c.alignment;
        EXPECT_EQ(text, c.textAfter) << c.side << " " << c.alignment;
    }
    // An icon without a picture is refused but stays set, at no size: nothing is drawn.
    CKCSideBannerWnd banner;
    platform::Raster empty;
    EXPECT_FALSE(banner.SetIcon(&empty, KCSB_ICON_START, FALSE));
    EXPECT_EQ(banner.GetIcon(), &empty);
    EXPECT_EQ(banner.GetIconSize(), CSize(0, 0));
    RecordingDC dc;
    banner.DrawTextFields(&dc, CRect(0, 0, 50, 200));
    EXPECT_TRUE(dc.CallsOf(DrawKind::StretchImage).empty());
}

TEST(SideBanner, BitmapFillTilesTheBandAndDrawsTheEdge) {
    CKCSideBannerWnd banner;
    banner.SetPosition(KCSB_POS_TOP);
    banner.SetFillStyle(KCSB_FILL_BITMAP);
    RecordingDC none;
    banner.DrawBackground(&none, CRect(0, 0, 30, 20));
    EXPECT_TRUE(none.CallsOf(DrawKind::StretchImage).empty()); // no tile: nothing under the edge
    EXPECT_EQ(none.CallsOf(DrawKind::LineTo).size(), 1u);

    EXPECT_TRUE(banner.SetFillBitmap(new platform::Raster(4, 4, 24, RGB(0, 0, 255)), TRUE));
    RecordingDC dc;
    banner.DrawBackground(&dc, CRect(0, 0, 30, 20));
    const auto images = dc.CallsOf(DrawKind::StretchImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, CRect(0, 0, 30, 20));
    EXPECT_EQ(images[0].imageSize, CSize(30, 20)); // one image of the tiles, unscaled
    const auto lines = dc.CallsOf(DrawKind::LineTo);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{0, 19}, {30, 19}}));
    EXPECT_FALSE(banner.SetFillBitmap(nullptr, FALSE));
}
