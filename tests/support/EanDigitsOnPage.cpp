#include "tests/support/EanDigitsOnPage.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "objects/BarCodeDraw.h"

namespace support {

namespace {

// Where a digit group stands, by the bars of the symbol counted from 0 at the left: before
// the first bar, after the last, or between the end of one bar and the start of another.
struct GroupRule {
    enum Kind { BeforeBars, Between, AfterBars } kind;
    int barBefore = 0, barAfter = 0;
};

// Each digit has two bars; the guards have two (three at the end of UPC-E). So EAN-13's left
// group lies between the left guard's second bar (1) and the centre guard's first (14), and
// UPC-A's inner groups leave out the bars of its first and last digits.
struct SymbolRule {
    int symbology;
    int barCount;
    int modules; // from the first bar to the end of the last
    std::vector<GroupRule> groups;
};

using G = GroupRule;
const SymbolRule kRules[] = {
    // clang-format off
    {BARCODE_UPCA,  30, 95, {{G::BeforeBars}, {G::Between, 3, 14}, {G::Between, 15, 26}, {G::AfterBars}}},
    {BARCODE_UPCE,  17, 51, {{G::BeforeBars}, {G::Between, 1, 14}, {G::AfterBars}}},
    {BARCODE_EAN13, 30, 95, {{G::BeforeBars}, {G::Between, 1, 14}, {G::Between, 15, 28}}},
    {BARCODE_EAN8,  22, 67, {{G::Between, 1, 10}, {G::Between, 11, 20}}},
    // clang-format on
};

bool Dark(const platform::Raster &image, int x, int y) {
    const COLORREF c = image.GetPixel(x, y);
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
}

struct Run {
    int start, end;
};

std::vector<Run> BarsOnRow(const platform::Raster &image, int y) {
    std::vector<Run> runs;
    for (int x = 0; x < image.Width(); ++x) {
        if (!Dark(image, x, y))
            continue;
        if (!runs.empty() && runs.back().end == x)
            runs.back().end = x + 1;
        else
            runs.push_back({x, x + 1});
    }
    return runs;
}

std::vector<bool> DarkAcross(const platform::Raster &image, int y, int from, int to) {
    std::vector<bool> dark;
    for (int x = from; x < to; ++x)
        dark.push_back(Dark(image, x, y));
    return dark;
}

void AddInk(CRect &ink, int x, int y) {
    if (ink.IsRectEmpty())
        ink = CRect(x, y, x + 1, y + 1);
    else
        ink = CRect(std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                    std::max<LONG>(ink.bottom, y + 1));
}

} // namespace

EanDigitsOnPage MeasureEanDigits(const platform::Raster &picture, int symbology, int quarterTurns) {
    EanDigitsOnPage out;
    const platform::Raster upright = picture.RotatedClockwise((4 - quarterTurns % 4) % 4);
    const auto rule = std::find_if(std::begin(kRules), std::end(kRules),
                                   [&](const SymbolRule &r) { return r.symbology == symbology; });
    if (rule == std::end(kRules)) {
        out.error = "not an EAN or UPC symbology";
        return out;
    }
    // The bars: the middle of the first band of rows that cross every bar and nothing else.
    int first = -1, last = -1;
    for (int y = 0; y < upright.Height(); ++y) {
        const bool all = static_cast<int>(BarsOnRow(upright, y).size()) == rule->barCount;
        if (all && first < 0)
            first = y;
        if (all)
            last = y;
        else if (first >= 0)
            break;
    }
    if (first < 0) {
        out.error = "no row crosses the " + std::to_string(rule->barCount) + " bars";
        return out;
    }
    const int barRow = (first + last) / 2;
    const std::vector<Run> bars = BarsOnRow(upright, barRow);
    out.module = static_cast<double>(bars.back().end - bars.front().start) / rule->modules;

    for (const GroupRule &g : rule->groups) {
        DigitGroupOnPage group;
        int from = 0, to = upright.Width();
        if (g.kind == GroupRule::BeforeBars)
            to = bars.front().start;
        else if (g.kind == GroupRule::AfterBars)
            from = bars.back().end;
        else
            from = bars[g.barBefore].end, to = bars[g.barAfter].start;
        group.from = from;
        group.to = to;

        int inkFrom = 0;
        group.underBars = g.kind == GroupRule::Between;
        if (group.underBars) {
            // Down from the bars' row while the bars over the group stand (a row where a box's
            // edge covers them in part, as a rasterised page blends it, still shows only bars),
            // then the white rows before the first ink.
            const std::vector<bool> whole = DarkAcross(upright, barRow, from, to);
            auto onlyBars = [&](int row) {
                const std::vector<bool> dark = DarkAcross(upright, row, from, to);
                bool any = false;
                for (size_t x = 0; x < dark.size(); ++x) {
                    if (dark[x] && !whole[x])
                        return false;
                    any = any || dark[x];
                }
                return any;
            };
            int y = barRow;
            while (y + 1 < upright.Height() && onlyBars(y + 1))
                ++y;
            const int lastWhole = y;
            const std::vector<bool> white(whole.size(), false);
            while (y + 1 < upright.Height() && DarkAcross(upright, y + 1, from, to) == white)
                ++y;
            group.clearRows = y - lastWhole;
            inkFrom = y + 1;
        }
        for (int y = inkFrom; y < upright.Height(); ++y)
            for (int x = from; x < to; ++x)
                if (Dark(upright, x, y))
                    AddInk(group.ink, x, y);
        group.clearOfSides = !group.ink.IsRectEmpty() && group.ink.left > from && group.ink.right < to;
        out.groups.push_back(group);
    }
    return out;
}

void ExpectDigitsUnderTheirBars(const platform::Raster &picture, int symbology, int quarterTurns) {
    const EanDigitsOnPage m = MeasureEanDigits(picture, symbology, quarterTurns);
    ASSERT_EQ(m.error, "");
    for (size_t i = 0; i < m.groups.size(); ++i) {
        const DigitGroupOnPage &g = m.groups[i];
        SCOPED_TRACE(::testing::Message() << "digit group " << i + 1);
        ASSERT_FALSE(g.ink.IsRectEmpty());
        EXPECT_TRUE(g.clearOfSides) << "ink " << g.ink.left << ".." << g.ink.right << " between bars at "
                                    << g.from << ".." << g.to;
        if (g.underBars) {
            EXPECT_NEAR(g.InkMiddle(), g.Middle(), m.module + 1.0) << "a module is " << m.module << " pixels";
            EXPECT_GE(g.clearRows, 1) << "a bar runs into the digits";
        }
    }
}

} // namespace support
