// EAN/UPC check digits and the digit groups drawn under the bars: they must say what a
// scanner reads from the bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

// EAN-8 9638507 upright, its bars 162 pixels long from x = 100 (81 modules of 2 pixels, quiet
// zones included) ending at y = 240, with 8-pixel characters 16 pixels high: the band beside
// the bars is (100, 256, 262, 240). Group "9638" stands under modules 10 to 39, from the left
// guard to the centre guard, whose middle is x = 100 + 2 x 24.5 = 149; group "5074" (check
// digit 4) under 42 to 71, middle x = 213. Across, both middles lie 40 percent of the band
// from its middle toward the bars: y = 256 - 8 - 6. Each is drawn from its bottom left, half
// its size before its middle. Each white box runs along its group's stretch of bars and
// across the whole text height.
TEST(DigitsGolden, Ean8Upright) {
    platform::RecordingDC dc;
    DrawEanUpcDigits(&dc, L"9638507", 100, 256, 262, 240, 0.0, BARCODE_EAN8);
    const auto fills = dc.CallsOf(platform::DrawKind::FillSolidRect);
    const auto texts = dc.CallsOf(platform::DrawKind::TextOut);
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(fills[0].rect, CRect(120, 234, 178, 250));
    EXPECT_EQ(fills[0].color, RGB(255, 255, 255));
    EXPECT_EQ(fills[1].rect, CRect(184, 234, 242, 250));
    EXPECT_EQ(Narrow(texts[0].text), "9638");
    EXPECT_EQ(texts[0].points[0], CPoint(149 - 16, 242 + 8));
    EXPECT_EQ(Narrow(texts[1].text), "5074");
    EXPECT_EQ(texts[1].points[0], CPoint(213 - 16, 242 + 8));
    EXPECT_EQ(texts[1].textAlign, UINT(TA_BOTTOM | TA_LEFT));
    EXPECT_EQ(texts[1].bkMode, TRANSPARENT);
    // The alignment is given back; the transparent mode stays.
    EXPECT_EQ(dc.Calls().back().kind, platform::DrawKind::SetTextAlign);
    EXPECT_EQ(dc.Calls().back().value, int(TA_LEFT | TA_TOP));
}

// A symbol turned with its label shows the upright symbol's digits turned: every white box at
// every quarter turn is the upright one turned about the origin with the bars (to a pixel), and
// upright each box holds its whole group's text and reaches from the bars into the band.
TEST(DigitsGolden, TurnedSymbolsShowTheUprightBoxesTurned) {
    const struct {
        int symbology;
        const wchar_t *data;
        int modules; // quiet zones included
    } symbols[] = {
        {BARCODE_UPCA, L"03600029145", 113},
        {BARCODE_UPCE, L"0654321", 67},
        {BARCODE_EAN13, L"880123456789", 113},
        {BARCODE_EAN8, L"9638507", 81},
    };
    // Upright bars (a, b)-(c, d) at 3 pixels a module; the band is 16 pixels below them.
    const int a = 1000, b = 1500, d = 1580, th = 16;
    // A point turned clockwise about the origin by quarter turns, as the label turns the
    // symbol; a pixel's rectangle turns with its far edges.
    auto turn = [](CRect r, int quarters) {
        for (int i = 0; i < quarters; ++i)
            r = CRect(-r.bottom, r.left, -r.top, r.right);
        return r;
    };
    for (const auto &s : symbols) {
        const int c = a + 3 * s.modules;
        std::vector<CRect> upright;
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(::testing::Message() << "symbology " << s.symbology << " turn " << q);
            const CRect bars = turn(CRect(a, b, c, d), q);
            // The band as the barcode object gives it at each turn.
            CRect band;
            switch (q) {
            case 0:
                band = CRect(bars.left, bars.bottom + th, bars.right, bars.bottom);
                break;
            case 1:
                band = CRect(bars.left - th, bars.top, bars.left, bars.bottom);
                break;
            case 2:
                band = CRect(bars.left, bars.top - th, bars.right, bars.top);
                break;
            default:
                band = CRect(bars.right + th, bars.top, bars.right, bars.bottom);
                break;
            }
            platform::RecordingDC dc;
            DrawEanUpcDigits(&dc, s.data, band.left, band.top, band.right, band.bottom, 90.0 * q,
                             s.symbology);
            const auto fills = dc.CallsOf(platform::DrawKind::FillSolidRect);
            ASSERT_FALSE(fills.empty());
            if (q == 0) {
                for (const auto &f : fills)
                    upright.push_back(f.rect);
                // Each box holds the text drawn on it, from its bottom left, and reaches from
                // inside the bars to beyond their end.
                for (const auto &t : dc.CallsOf(platform::DrawKind::TextOut)) {
                    const CRect cell(t.points[0].x, t.points[0].y - 16,
                                     t.points[0].x + 8 * t.text.GetLength(), t.points[0].y);
                    const bool held = std::any_of(fills.begin(), fills.end(), [&](const auto &f) {
                        CRect both;
                        both.UnionRect(f.rect, cell);
                        return both == f.rect;
                    });
                    if (t.text.GetLength() > 1) {
                        EXPECT_TRUE(held) << Narrow(t.text);
                    }
                }
                for (const auto &f : fills) {
                    EXPECT_LT(f.rect.top, d);
                    EXPECT_GT(f.rect.bottom, d);
                }
                continue;
            }
            ASSERT_EQ(fills.size(), upright.size());
            for (size_t i = 0; i < fills.size(); ++i) {
                const CRect want = turn(upright[i], q);
                EXPECT_NEAR(fills[i].rect.left, want.left, 1) << i;
                EXPECT_NEAR(fills[i].rect.top, want.top, 1) << i;
                EXPECT_NEAR(fills[i].rect.right, want.right, 1) << i;
                EXPECT_NEAR(fills[i].rect.bottom, want.bottom, 1) << i;
            }
        }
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
