#include <gtest/gtest.h>

#include "app/printroad/PrintRoad.h"
#include "app/printroad/SettingsFile.h"
#include "tests/support/TempHomeTest.h"
#include "text/Units.h"

namespace {

class ProgressWindowPlaceTest : public TempHomeTest {
protected:
    const CRect mainWindow{0, 0, 1600, 1000};
    const CSize window{400, 300};
    const CPoint centred{600, 350};
};

TEST_F(ProgressWindowPlaceTest, OpensWhereItWasLeftOrCentred) {
    EXPECT_EQ(app::ProgressWindowOrigin(mainWindow, window), centred); // no file at all

    for (const auto &[settings, expected] : std::initializer_list<std::pair<const char *, CPoint>>{
             {"[PRINTING_DIALOG_WINDOWS]\nX=120\nY=80\n", {120, 80}},
             // Both must be non-zero to be used; a negative one counts as 0.
             {"[PRINTING_DIALOG_WINDOWS]\nX=0\nY=300\n", {600, 350}},
             {"[PRINTING_DIALOG_WINDOWS]\nX=-5\nY=300\n", {600, 350}},
             {"[PRINTING_DIALOG_WINDOWS]\nX=70\n", {600, 350}}}) {
        WriteSettings(settings);
        EXPECT_EQ(app::ProgressWindowOrigin(mainWindow, window), expected) << settings;
    }
}

TEST_F(ProgressWindowPlaceTest, OkKeepsThePlaceAndNegativeEdgesBecomeZero) {
    app::StoreProgressWindowOrigin({-10, 240});
    const auto keys = SettingsKeys();
    EXPECT_EQ(keys.at("PRINTING_DIALOG_WINDOWS/X"), "0");
    EXPECT_EQ(keys.at("PRINTING_DIALOG_WINDOWS/Y"), "240");
    EXPECT_EQ(keys.size(), 2u);
}

struct RangeCase {
    int range, maximum, current, count;
    app::RecordRange expected;
};

class RecordRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RecordRangeTest, FirstAndLastRecord) {
    const RangeCase c = GetParam();
    EXPECT_EQ(app::ComputeRecordRange(c.range, c.maximum, c.current, c.count), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Ranges, RecordRangeTest,
    ::testing::Values(
        RangeCase{0, 10, 4, 1, {4, 4}},
        RangeCase{1, 10, 4, 1, {1, 10}},
        // No data source: the maximum is 1 and every job prints record 1 once.
        RangeCase{1, 1, 0, 1, {1, 1}},
        RangeCase{2, 10, 4, 1, {4, 10}},
        RangeCase{2, 10, 0, 1, {1, 10}},
        RangeCase{2, 10, 15, 1, {10, 10}},
        RangeCase{3, 10, 4, 3, {4, 6}},
        RangeCase{3, 10, 9, 5, {9, 13}},
        RangeCase{3, 10, 4, 0, {4, 4}},
        RangeCase{7, 10, 4, 1, {1, 1}}));
// clang-format on

// A job's paper is the editor's in the whole millimetres the paper dialog shows, each edge
// to the nearest: 294 pixels at 96 dpi are 77.78 mm, sent as 78, as the dialog shows them.
TEST(PaperMillimetresTest, PixelsToTheNearestWholeMillimetre) {
    const struct {
        CSize pixels;
        int dpi;
        CSize mm;
    } cases[] = {
        // clang-format off
        {{294, 378}, 96, {78, 100}},
        {{295, 378}, 96, {78, 100}},
        {{302, 404}, 96, {80, 107}}, // 79.90 x 106.90: past the printer's height
        {{227, 151}, 96, {60, 40}},  // 60.06 x 39.95
        {{293, 2}, 96, {78, 1}},     // 77.52 x 0.53
        {{1, 1}, 96, {0, 0}},        // 0.26
        {{378, 378}, 0, {0, 0}},     // no screen yet
        // clang-format on
    };
    for (const auto &c : cases)
        EXPECT_EQ(text::PaperMmFromPixels(c.pixels, c.dpi), c.mm) << c.pixels.cx << " x " << c.pixels.cy;
}

} // namespace
