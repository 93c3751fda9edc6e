// Font sizes between the points typed in the font dialog and the whole pixels a LOGFONT
// holds: a typed size comes back as typed where the pixel grid can tell it from its
// neighbours, and whatever height a label file holds, the size shown for it makes that very
// height again, so opening and closing the font dialog never moves a stored height.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls/FontPoints.h"
#include "platform/MfcString.h"

namespace {

double Parse(const std::wstring &text) {
    return std::wcstod(text.c_str(), nullptr);
}

TEST(FontPoints, TypedSizesComeBackAsTyped) {
    const struct {
        int dpi;
        std::vector<const wchar_t *> sizes;
    } cases[] = {
        {96, {L"7", L"8", L"9", L"10", L"10.5", L"11", L"12", L"14", L"20", L"24", L"36", L"72", L"7.5"}},
        {120, {L"7", L"8", L"9", L"10", L"11", L"12", L"20", L"36", L"72"}},
        {144, {L"7", L"9", L"10.5", L"11", L"20", L"36", L"72", L"8.5"}},
        {192, {L"7", L"9", L"10.5", L"11", L"20", L"36", L"72"}},
        {72, {L"7", L"9", L"11", L"20", L"36", L"72"}},
    };
    for (const auto &c : cases) {
        for (const wchar_t *typed : c.sizes) {
            SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << CString(typed).ToUtf8());
            const LONG height = app::PixelsOfPoints(Parse(typed), c.dpi);
            EXPECT_EQ(app::PointsTextOfHeight(height, c.dpi), typed);
            EXPECT_EQ(app::PointsTextOfHeight(-height, c.dpi), typed);
        }
    }
    // 20 points are 27 pixels at 96 dpi, which hold 20.25 points.
    EXPECT_EQ(app::PixelsOfPoints(20, 96), 27);
}

// Every height a file may hold, at every resolution: the size shown for it turns back into
// it; whole points are shown whenever one of them makes the height.
TEST(FontPoints, EveryHeightSurvivesTheSizeShownForIt) {
    for (const int dpi : {72, 96, 110, 120, 144, 192, 240}) {
        for (LONG height = 1; height <= 1000; ++height) {
            const std::wstring shown = app::PointsTextOfHeight(height, dpi);
            ASSERT_EQ(app::PixelsOfPoints(Parse(shown), dpi), height) << dpi << " dpi, " << height << " px";
            const long nearest = std::lround(height * 72.0 / dpi);
            bool whole = false;
            for (long points = std::max(1L, nearest - 1); points <= nearest + 1; ++points)
                whole = whole || app::PixelsOfPoints(points, dpi) == height;
            EXPECT_EQ(shown.find(L'.') == std::wstring::npos, whole) << dpi << " dpi, " << height << " px";
        }
    }
}

TEST(FontPoints, OutOfRangeSizesStayInRange) {
    EXPECT_EQ(app::PixelsOfPoints(0.1, 96), 1);
    EXPECT_EQ(app::PixelsOfPoints(std::nan(""), 96), 1);
    EXPECT_EQ(app::PixelsOfPoints(1e300, 96), 1000000000);
    EXPECT_EQ(app::PointsTextOfHeight(0, 96), L"1");
    EXPECT_EQ(app::PointsTextOfHeight(1, 110), L"0.5"); // under one point
}

} // namespace
