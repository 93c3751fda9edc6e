// The side banner that dialogs carry: its fills and edge, and its position rule.
#include <gtest/gtest.h>

#include "app/KCSideBannerWnd.h"
#include "tests/support/RecordingDC.h"

using platform::DrawKind;
using platform::RecordingDC;

TEST(SideBanner, FillStylesPaintBackgroundAndEdgeOrNothing)
{
    const CRect band(0, 0, 50, 120);
    struct Case {
        UINT style;
        COLORREF c1, c2;
        size_t fills;      // FillSolidRect calls
        bool edge;
    } cases[] = {
        {KCSB_FILL_SOLID, RGB(10, 20, 30), RGB(200, 0, 0), 1, true},
        {KCSB_FILL_GRADIENT, RGB(10, 20, 30), RGB(10, 20, 30), 1, true},  // equal ends: solid
        {KCSB_FILL_GRADIENT, RGB(0, 0, 0), RGB(255, 255, 255), 120, true},  // one band per row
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

TEST(SideBanner, PositionOnTheSameSideChangesNothing)
{
    CKCSideBannerWnd banner;
    EXPECT_EQ(banner.SetPosition(KCSB_POS_TOP | 0x30), static_cast<UINT>(KCSB_POS_TOP));
    EXPECT_EQ(banner.GetPosition(), KCSB_POS_TOP | 0x30u);
    EXPECT_EQ(banner.SetPosition(KCSB_POS_TOP), static_cast<UINT>(KCSB_POS_TOP));
    EXPECT_EQ(banner.GetPosition(), KCSB_POS_TOP | 0x30u);  // the same side: not stored again
    EXPECT_FALSE(banner.Attach(nullptr, KCSB_POS_LEFT, 1));
    EXPECT_FALSE(banner.IsWindow());
    EXPECT_EQ(banner.GetTitle(), CString(L"This is the sample object."));
}
