/*
 * Tests a device context that records each drawing call with the pen, brush, font, alignment and
 * clip in force at that moment, instead of painting. The tests drive it as drawing code would:
 * select objects, push clips and draw, then read back the calls with CallsOf, Drawings or the text
 * of Dump. Text measurement uses fixed metrics, so expected sizes can be worked out by hand.
 * Printing state and device caps are plain settings that a test chooses.
 */
#include "tests/support/RecordingDC.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "platform/Raster.h"

using platform::DrawKind;
using platform::RecordingDC;

namespace {

// Sets only the face, height and escapement of a LOGFONT; the copy stops at LF_FACESIZE - 1
// characters.
LOGFONT Font(const wchar_t *face, LONG height, LONG escapement = 0) {
    LOGFONT f;
    std::wcsncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    f.lfHeight = height;
    f.lfEscapement = escapement;
    return f;
}

} // namespace

// Each call keeps the state that was current when it was made, and Select* hands back the
// previous object so that callers can restore it.
TEST(RecordingDC, CallsCarryTheStateOfTheirMoment) {
    RecordingDC dc;
    LOGPEN red{PS_DASH, 3, RGB(255, 0, 0)};
    // The first SelectPen returns a default LOGPEN, which is restored before the rectangle so that
    // call carries the default pen.
    LOGPEN old = dc.SelectPen(red);
    EXPECT_EQ(old, LOGPEN{});
    dc.SelectBrush(LOGBRUSH{true, 0});
    dc.MoveTo(1, 2);
    dc.LineTo(30, 40);
    dc.SelectPen(old);
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc.SelectFont(Font(L"굴림체", -20, 900));
    dc.TextOut(5, 6, L"가나");
    dc.Rectangle(CRect(0, 0, 10, 10));

    // MoveTo records nothing of its own: its point becomes the first of the two points of the
    // LineTo call.
    auto lines = dc.CallsOf(DrawKind::LineTo);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{1, 2}, {30, 40}}));
    EXPECT_EQ(lines[0].pen, red);
    EXPECT_TRUE(lines[0].brush.null);

    auto texts = dc.CallsOf(DrawKind::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"가나");
    EXPECT_EQ(texts[0].textAlign, UINT(TA_RIGHT | TA_BOTTOM));
    EXPECT_EQ(texts[0].font.lfEscapement, 900);
    EXPECT_STREQ(texts[0].font.lfFaceName, L"굴림체");

    auto drawn = dc.Drawings();
    // Selects, MoveTo and SetTextAlign are not drawings, so only LineTo, TextOut and Rectangle
    // remain, in call order.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].kind, DrawKind::Rectangle);
    EXPECT_EQ(drawn[2].pen, LOGPEN{});

    const std::string dump = dc.Dump();
    // The pen prints as style/width/colour: PS_DASH is 1, followed by width 3 and red as #RRGGBB.
    EXPECT_NE(dump.find("LineTo (1,2) (30,40) | pen=1/3/#FF0000 brush=null"), std::string::npos) << dump;
    EXPECT_NE(dump.find("TextOut (5,6) \"가나\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("font=\"굴림체\"/-20/0/esc900"), std::string::npos) << dump;
}

// Fixed metrics: CharWidth() pixels per character, |lfHeight| (16 by default) per line.
TEST(RecordingDC, TextMetricsArePredictable) {
    RecordingDC dc;
    EXPECT_EQ(dc.GetTextExtent(L"abc"), CSize(24, 16));
    dc.SelectFont(Font(L"Arial", -30));
    // With a 30 px font, "abcd" is 4 x 8 = 32 wide and |−30| = 30 high; SetCharWidth(5) then gives
    // 4 x 5 = 20.
    EXPECT_EQ(dc.GetTextExtent(L"abcd"), CSize(32, 30));
    dc.SetCharWidth(5);
    EXPECT_EQ(dc.GetTextExtent(L"abcd"), CSize(20, 30));
    TEXTMETRIC tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.tmHeight, 30);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 30);
    EXPECT_EQ(tm.tmAveCharWidth, 5);
}

// Each case gives the text, the box width, the DrawText flags, the rectangle expected after
// measuring and the height DrawText should return.
struct CalcCase {
    const wchar_t *text;
    int boxWidth;
    UINT format;
    CRect expected;
    int height;
};

class RecordingDCCalcRect : public ::testing::TestWithParam<CalcCase> {};

// DT_CALCRECT measures without drawing: the widest line and the number of lines.
TEST_P(RecordingDCCalcRect, MeasuresLikeDrawText) {
    const CalcCase &c = GetParam();
    RecordingDC dc;
    // The box starts empty in height at (10,20); measuring moves only its right and bottom edges.
    CRect r(10, 20, 10 + c.boxWidth, 20);
    EXPECT_EQ(dc.DrawText(c.text, r, c.format | DT_CALCRECT), c.height);
    EXPECT_EQ(r, c.expected);
    EXPECT_TRUE(dc.Drawings().empty());
}

// Worked examples at 8 px a character and 16 px a line: "ab\r\nabcd\nx\ry" splits at \r\n, \n and
// \r into four lines, so 64 high and 4 x 8 = 32 wide. Under DT_SINGLELINE the break characters
// count as characters: 8 x 8 = 64. Without DT_WORDBREAK, "one two three" is 13 x 8 = 104 wide.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RecordingDCCalcRect,
    ::testing::Values(CalcCase{L"", 100, 0, CRect(10, 20, 10, 36), 16},
                      CalcCase{L"hello", 100, 0, CRect(10, 20, 50, 36), 16},
                      CalcCase{L"ab\r\nabcd\nx\ry", 100, 0, CRect(10, 20, 42, 84), 64},
                      CalcCase{L"ab\r\nabcd", 100, DT_SINGLELINE, CRect(10, 20, 74, 36), 16},
                      // 40 px holds 5 characters: "one two three" wraps at the spaces.
                      CalcCase{L"one two three", 40, DT_WORDBREAK, CRect(10, 20, 50, 68), 48},
                      // A word longer than the box stays whole.
                      CalcCase{L"abcdefgh ij", 40, DT_WORDBREAK, CRect(10, 20, 74, 52), 32},
                      CalcCase{L"one two three", 40, 0, CRect(10, 20, 114, 36), 16}));

TEST(RecordingDC, DrawTextRecordsTheBoxAndLeavesItAlone) {
    RecordingDC dc;
    CRect r(0, 0, 100, 50);
    // Two lines return 32, yet without DT_CALCRECT the rectangle passed in stays as it was.
    EXPECT_EQ(dc.DrawText(L"a\nb", r, DT_CENTER), 32);
    EXPECT_EQ(r, CRect(0, 0, 100, 50));
    auto drawn = dc.Drawings();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, CRect(0, 0, 100, 50));
    EXPECT_EQ(drawn[0].format, UINT(DT_CENTER));
}

// Clips nest by intersection; every call records the clip in force; a pop without a push
// is counted rather than ignored, so a test can catch unbalanced callers.
TEST(RecordingDC, ClipStackNestsAndCountsUnbalancedPops) {
    RecordingDC dc;
    dc.PushClip(CRect(0, 0, 100, 100));
    dc.PushClip(CRect(50, 50, 200, 200));
    dc.SetPixel(60, 60, RGB(1, 2, 3));
    dc.PopClip();
    dc.SetPixel(10, 10, 0);
    dc.PopClip();
    dc.SetPixel(1, 1, 0);
    EXPECT_EQ(dc.UnbalancedPops(), 0);
    dc.PopClip();
    EXPECT_EQ(dc.UnbalancedPops(), 1);
    EXPECT_EQ(dc.ClipDepth(), 0);

    auto px = dc.CallsOf(DrawKind::SetPixel);
    ASSERT_EQ(px.size(), 3u);
    EXPECT_TRUE(px[0].clipped);
    // The nested clip is the intersection of (0,0,100,100) and (50,50,200,200).
    EXPECT_EQ(px[0].clip, CRect(50, 50, 100, 100));
    EXPECT_EQ(px[0].color, RGB(1, 2, 3));
    EXPECT_EQ(px[1].clip, CRect(0, 0, 100, 100));
    EXPECT_FALSE(px[2].clipped);
}

TEST(RecordingDC, PrintingAndDeviceCapsAreSetByTheTest) {
    RecordingDC dc;
    EXPECT_FALSE(dc.IsPrinting());
    // An unset capability reads as 0; LOGPIXELSX starts at 96 until a test overrides it.
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 0);
    dc.SetPrinting(true);
    dc.SetDeviceCaps(LOGPIXELSX, 203);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 203);
}

TEST(RecordingDC, StretchImageRecordsSourceSizeAndDestination) {
    RecordingDC dc;
    // Only the raster's 7 x 3 size is recorded, next to the 70 x 30 destination.
    platform::Raster img(7, 3);
    dc.StretchImage(img, CRect(0, 0, 70, 30));
    auto calls = dc.CallsOf(DrawKind::StretchImage);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].imageSize, CSize(7, 3));
    EXPECT_EQ(calls[0].rect, CRect(0, 0, 70, 30));
}
