// EAN/UPC check digits and the digit groups drawn under the bars: they must say what a
// scanner reads from the bars.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "ZintText.h"
#include "objects/BarCodeDraw.h"
#include "objects/EanUpcDigits.h"
#include "peers/ZbarReader.h"
#include "tests/support/RecordingDC.h"

namespace {

std::string Narrow(const CString &s) {
    return s.ToUtf8();
}

TEST(CheckDigits, TableWithZintCrossCheck) {
    struct Row {
        const wchar_t *digits;
        int left, right; // CalcCheckDigitLeft, CalcCheckDigitRight
        int zint;        // symbology to cross-check with zint, -1 for none
    };
    const Row rows[] = {
        {L"400638133393", 7, 1, BARCODE_EAN13}, // EAN-13: only Right is the standard rule
        {L"03600029145", 2, 8, BARCODE_UPCA},   // UPC-A: Left is the standard rule
        {L"9638507", 4, 4, BARCODE_EAN8},       // EAN-8
        {L"12345670", 0, 8, -1},                // a sum that is a multiple of 10 gives 0
        {L"", 0, 0, -1},
        {L"A", 9, 3, -1}, // (65 - 48) x 3 = 51 and x 1 = 17
        {L"/", 3, 1, -1}, // a negative term: -3 and -1
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(Narrow(r.digits));
        EXPECT_EQ(CalcCheckDigitLeft(r.digits), r.left);
        EXPECT_EQ(CalcCheckDigitRight(r.digits), r.right);
        if (r.zint >= 0) {
            const int standard = CString(r.digits).GetLength() == 12 ? r.right : r.left;
            EXPECT_EQ(ZintText(r.zint, Narrow(r.digits)), Narrow(r.digits) + std::to_string(standard));
        }
    }
    // A text far longer than any label holds does not overflow the sum:
    // (0x10FFFF - 48) x (3 x 500001 + 500000) ends in 9, so the digit is 1.
    EXPECT_EQ(CalcCheckDigitLeft(CString(std::wstring(1000001, L'\U0010FFFF'))), 1);
}

// The UPC-E check digit is that of the expanded UPC-A number, as the symbol carries it.
TEST(CheckDigits, UpcEUsesTheExpandedNumber) {
    struct Row {
        const wchar_t *upce;
        const wchar_t *upca;
    };
    const Row rows[] = {
        // clang-format off
        {L"0654321", L"06510000432"},
        {L"0123453", L"01230000045"},
        {L"1234564", L"12345000006"},
        {L"0123455", L"01234500005"},
        {L"0120000", L"01200000000"},
        // clang-format on
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(Narrow(r.upce));
        EXPECT_EQ(ExpandUpcE(r.upce).str(), r.upca);
        const std::string hrt = ZintText(BARCODE_UPCE, Narrow(r.upce));
        EXPECT_EQ(hrt.substr(0, 7), Narrow(r.upce));
        EXPECT_EQ(std::to_string(UpcECheckDigit(r.upce)), hrt.substr(7));
    }
    EXPECT_EQ(UpcECheckDigit(L"0654321"), 7); // the seven digits alone would give 1
}

class DigitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tabrino-digits-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

TEST_F(DigitsTest, DrawnDigitsAreWhatTheScannerReads) {
    const struct {
        int symbology;
        const wchar_t *data;
    } cases[] = {
        {BARCODE_UPCA, L"03600029145"},
        {BARCODE_UPCE, L"0654321"},
        {BARCODE_EAN13, L"400638133393"},
        {BARCODE_EAN8, L"9638507"},
    };
    const std::string path = (dir / "tempbar.bmp").string();
    for (const auto &c : cases)
        for (double angle : {0.0, 90.0, 180.0, 270.0}) {
            SCOPED_TRACE(::testing::Message() << "symbology " << c.symbology << " angle " << angle);
            ASSERT_TRUE(SaveBarcodeBitmap(CString(path), c.data, c.symbology, 2.0));
            const auto decoded = peers::DecodeFile(path);
            ASSERT_EQ(decoded.size(), 1u) << peers::ToString(decoded);
            platform::RecordingDC dc;
            DrawEanUpcDigits(&dc, c.data, 0, 100, 200, 80, angle, c.symbology);
            std::string shown;
            for (const auto &call : dc.CallsOf(platform::DrawKind::TextOut))
                shown += Narrow(call.text);
            EXPECT_EQ(shown, decoded[0].data);
        }
}

// EAN-8 9638507 at angle 0 in (100, 200, 300, 260), 8-pixel characters 16 pixels high:
// group "9638" centred on (100 + 50 + 10, 200 + 30 + 24); the turn's pi to ten digits makes
// the half width 15, not 16, so it is drawn at (145, 262). Its box runs from 0.143 to 0.485
// of the width and from 0.4 of the height down. Group "5074" (check digit 4) centred at
// x = 150 + 84.
TEST(DigitsGolden, Ean8AtAngle0) {
    platform::RecordingDC dc;
    DrawEanUpcDigits(&dc, L"9638507", 100, 200, 300, 260, 0.0, BARCODE_EAN8);
    const auto fills = dc.CallsOf(platform::DrawKind::FillSolidRect);
    const auto texts = dc.CallsOf(platform::DrawKind::TextOut);
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(fills[0].rect, CRect(128, 224, 197, 260));
    EXPECT_EQ(fills[0].color, RGB(255, 255, 255));
    EXPECT_EQ(fills[1].rect, CRect(205, 224, 265, 260));
    EXPECT_EQ(Narrow(texts[0].text), "9638");
    EXPECT_EQ(texts[0].points[0], CPoint(145, 262));
    EXPECT_EQ(Narrow(texts[1].text), "5074");
    EXPECT_EQ(texts[1].points[0], CPoint(219, 262));
    EXPECT_EQ(texts[1].textAlign, UINT(TA_BOTTOM | TA_LEFT));
    EXPECT_EQ(texts[1].bkMode, TRANSPARENT);
    // The alignment is given back; the transparent mode stays.
    EXPECT_EQ(dc.Calls().back().kind, platform::DrawKind::SetTextAlign);
    EXPECT_EQ(dc.Calls().back().value, int(TA_LEFT | TA_TOP));
}

// Every centre factor and white box factor of the four EAN/UPC symbologies at every quarter
// turn: each group's text, where it is drawn and the box behind it, in a rectangle whose
// products are far from whole numbers, with 8-pixel characters 16 pixels high.
struct GroupAt {
    const wchar_t *text;
    CPoint at;
    bool box;
    CRect boxRect;
};
struct DigitLayout {
    int symbology;
    int angle;
    std::vector<GroupAt> groups;
};

const DigitLayout kLayouts[] = {
    {BARCODE_UPCA,
     0,
     {{L"0", {1042, 2460}, false, {}},
      {L"36000", {1314, 2460}, true, {1187, 2201, 1489, 2503}},
      {L"29145", {1658, 2460}, true, {1525, 2201, 1836, 2503}},
      {L"2", {1953, 2460}, false, {}}}},
    {BARCODE_UPCA,
     90,
     {{L"0", {1112, 2017}, false, {}},
      {L"36000", {1112, 2142}, true, {1000, 2093, 1599, 2247}},
      {L"29145", {1112, 2322}, true, {1000, 2265, 1599, 2422}},
      {L"2", {1112, 2479}, false, {}}}},
    {BARCODE_UPCA,
     180,
     {{L"0", {1959, 2042}, false, {}},
      {L"36000", {1686, 2042}, true, {1508, 2000, 1812, 2326}},
      {L"29145", {1342, 2042}, true, {1164, 2000, 1473, 2326}},
      {L"2", {1043, 2042}, false, {}}}},
    {BARCODE_UPCA,
     270,
     {{L"0", {1855, 2485}, false, {}},
      {L"36000", {1855, 2360}, true, {1449, 2256, 1997, 2409}},
      {L"29145", {1855, 2180}, true, {1449, 2081, 1997, 2238}},
      {L"2", {1855, 2023}, false, {}}}},
    {BARCODE_UPCE,
     0,
     {{L"0", {1097, 2460}, false, {}},
      {L"654321", {1455, 2460}, true, {1187, 2201, 1788, 2503}},
      {L"7", {1894, 2460}, false, {}}}},
    {BARCODE_UPCE,
     90,
     {{L"0", {1092, 2047}, false, {}},
      {L"654321", {1092, 2218}, true, {1000, 2093, 1599, 2398}},
      {L"7", {1092, 2449}, false, {}}}},
    {BARCODE_UPCE,
     180,
     {{L"0", {1910, 2042}, false, {}},
      {L"654321", {1541, 2042}, true, {1209, 2000, 1812, 2326}},
      {L"7", {1113, 2042}, false, {}}}},
    {BARCODE_UPCE,
     270,
     {{L"0", {1905, 2460}, false, {}},
      {L"654321", {1905, 2299}, true, {1449, 2105, 1997, 2409}},
      {L"7", {1905, 2053}, false, {}}}},
    {BARCODE_EAN13,
     0,
     {{L"4", {1047, 2460}, false, {}},
      {L"006381", {1265, 2460}, true, {1112, 2201, 1483, 2503}},
      {L"333931", {1674, 2460}, true, {1518, 2201, 1887, 2503}}}},
    {BARCODE_EAN13,
     90,
     {{L"4", {1092, 2017}, false, {}},
      {L"006381", {1092, 2123}, true, {1000, 2056, 1599, 2243}},
      {L"333931", {1092, 2328}, true, {1000, 2261, 1599, 2447}}}},
    {BARCODE_EAN13,
     180,
     {{L"4", {1959, 2042}, false, {}},
      {L"006381", {1740, 2042}, true, {1516, 2000, 1885, 2326}},
      {L"333931", {1321, 2042}, true, {1112, 2000, 1483, 2326}}}},
    {BARCODE_EAN13,
     270,
     {{L"4", {1954, 2485}, false, {}},
      {L"006381", {1954, 2379}, true, {1449, 2261, 1997, 2447}},
      {L"333931", {1954, 2174}, true, {1449, 2056, 1997, 2243}}}},
    {BARCODE_EAN8,
     0,
     {{L"9638", {1283, 2460}, true, {1142, 2201, 1483, 2503}},
      {L"5074", {1652, 2460}, true, {1526, 2201, 1822, 2503}}}},
    {BARCODE_EAN8,
     90,
     {{L"9638", {1092, 2136}, true, {1000, 2072, 1599, 2242}},
      {L"5074", {1092, 2316}, true, {1000, 2265, 1599, 2414}}}},
    {BARCODE_EAN8,
     180,
     {{L"9638", {1712, 2042}, true, {1518, 2000, 1852, 2326}},
      {L"5074", {1343, 2042}, true, {1174, 2000, 1468, 2326}}}},
    {BARCODE_EAN8,
     270,
     {{L"9638", {1905, 2366}, true, {1449, 2261, 1997, 2432}},
      {L"5074", {1905, 2186}, true, {1449, 2088, 1997, 2239}}}},
};

TEST(DigitsGolden, EveryGroupAtEveryTurn) {
    const std::map<int, const wchar_t *> data = {{BARCODE_UPCA, L"03600029145"},
                                                 {BARCODE_UPCE, L"0654321"},
                                                 {BARCODE_EAN13, L"400638133393"},
                                                 {BARCODE_EAN8, L"9638507"}};
    for (const DigitLayout &layout : kLayouts) {
        SCOPED_TRACE(::testing::Message() << "symbology " << layout.symbology << " angle " << layout.angle);
        platform::RecordingDC dc;
        DrawEanUpcDigits(&dc, data.at(layout.symbology), 1000, 2000, 1997, 2503, layout.angle,
                         layout.symbology);
        const auto texts = dc.CallsOf(platform::DrawKind::TextOut);
        const auto fills = dc.CallsOf(platform::DrawKind::FillSolidRect);
        ASSERT_EQ(texts.size(), layout.groups.size());
        size_t box = 0;
        for (size_t g = 0; g < layout.groups.size(); ++g) {
            const GroupAt &want = layout.groups[g];
            EXPECT_EQ(texts[g].text, CString(want.text)) << g;
            EXPECT_EQ(texts[g].points[0], want.at) << Narrow(want.text);
            if (want.box) {
                ASSERT_LT(box, fills.size());
                EXPECT_EQ(fills[box].rect, want.boxRect) << Narrow(want.text);
                ++box;
            }
        }
        EXPECT_EQ(box, fills.size());
    }
}

TEST(DigitsGolden, OtherSymbologiesWriteTheTextOnceClipped) {
    platform::RecordingDC dc;
    // Interleaved 2 of 5 of odd length shows its leading 0; rx, ry are of the text before it.
    DrawEanUpcDigits(&dc, L"12345", 10, 100, 210, 116, 0.0, BARCODE_I2OF5);
    const auto texts = dc.CallsOf(platform::DrawKind::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Narrow(texts[0].text), "012345");
    EXPECT_EQ(texts[0].points[0], CPoint(10, 100 + 8 + 8));
    EXPECT_TRUE(texts[0].clipped);
    EXPECT_EQ(texts[0].clip, CRect(10, 100, 210, 116));
    EXPECT_TRUE(dc.CallsOf(platform::DrawKind::FillSolidRect).empty());
    // Any other angle draws nothing.
    platform::RecordingDC none;
    DrawEanUpcDigits(&none, L"123", 0, 0, 100, 20, 45.0, BARCODE_CODE39);
    EXPECT_TRUE(none.Drawings().empty());
}

} // namespace
