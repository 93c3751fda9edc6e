// The barcode dialog's live preview painted into a real memory surface: under the bars, the
// human-readable digits are glyphs on their background, not filled boxes, and the EAN and
// UPC digits stand under the bars they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "objects/BarcodePreview.h"
#include "objects/Utility.h"
#include "peers/ZbarReader.h"
#include "platform/MemoryDC.h"
#include "tests/support/EanDigitsOnPage.h"
#include "tests/support/EanUpcLabel.h"
#include "tests/support/wx/RasterOf.h"

namespace {

struct PreviewCase {
    const char *name;
    int symbology;
    const wchar_t *text;
    int characters; // the characters drawn under the bars, check digit included
};

void PrintTo(const PreviewCase &c, std::ostream *os) {
    *os << c.name;
}

const PreviewCase kPreviews[] = {
    // clang-format off
    {"EAN13", BARCODE_EAN13, L"400638133393", 13},
    {"EAN8", BARCODE_EAN8, L"9638507", 8},
    {"UPCA", BARCODE_UPCA, L"03600029145", 12},
    {"UPCE", BARCODE_UPCE, L"0654321", 8},
    {"Code39", BARCODE_CODE39, L"CODE-39", 7},
    // clang-format on
};

class BarcodePreviewPaint : public ::testing::TestWithParam<PreviewCase> {};

// The preview as the dialog sizes it, on a grey button face.
TEST_P(BarcodePreviewPaint, DigitsAreGlyphsOnTheirBackground) {
    const PreviewCase &c = GetParam();
    g_screenDpi = 96;
    const CRect client(0, 0, 460, 90);
    std::unique_ptr<platform::MemoryDC> memory = platform::CreateMemoryDC(client.Width(), client.Height());
    ASSERT_NE(memory, nullptr);
    CBarcodePreview preview;
    preview.SetSymbology(c.symbology);
    preview.SetText(c.text);
    preview.OnPaint(memory->Dc(), client, RGB(239, 239, 239));

    const std::vector<uint8_t> pixels = memory->ReadPixels();
    auto dark = [&](int x, int y) {
        const uint8_t *p = &pixels[(static_cast<size_t>(y) * client.Width() + x) * 3];
        return p[0] + p[1] + p[2] < 3 * 128;
    };
    // The text band: from where the bars stop standing whole (EAN and UPC bars end on the
    // digits' white boxes, the guards run on) to the bottom.
    auto row = [&](int y) {
        std::vector<bool> r;
        for (int x = 0; x < client.Width(); ++x)
            r.push_back(dark(x, y));
        return r;
    };
    int barsTop = 0;
    while (barsTop < client.Height() && row(barsTop) == std::vector<bool>(client.Width(), false))
        ++barsTop;
    int barsEnd = barsTop;
    while (barsEnd + 1 < client.Height() && row(barsEnd + 1) == row(barsTop))
        ++barsEnd;
    int widestRuns = 0, inkPixels = 0, bandPixels = 0;
    for (int y = barsEnd + 2; y < client.Height(); ++y) {
        int runs = 0;
        for (int x = 0; x < client.Width(); ++x) {
            const bool ink = dark(x, y);
            if (ink && (x == 0 || !dark(x - 1, y)))
                ++runs;
            inkPixels += ink;
        }
        bandPixels += client.Width();
        widestRuns = std::max(widestRuns, runs);
    }
    // Each character is at least one stroke of its own across some line of the band; a
    // filled box would be one run per group.
    EXPECT_GE(widestRuns, c.characters);
    EXPECT_GT(inkPixels, 0);
    EXPECT_LT(inkPixels * 10, bandPixels * 3);
}

INSTANTIATE_TEST_SUITE_P(Symbologies, BarcodePreviewPaint, ::testing::ValuesIn(kPreviews),
                         [](const auto &info) { return std::string(info.param.name); });

// The preview's EAN and UPC digits stand as the label's do: each group under the stretch of
// bars it names, clear of the bars, and the sample reads.
TEST(BarcodePreviewDigits, EachGroupStandsUnderItsBars) {
    g_screenDpi = 96;
    for (const support::EanUpcSymbol &s : std::span(support::kEanUpcLabel, 4)) {
        SCOPED_TRACE(testing::Message() << "symbology " << s.symbology);
        const CRect client(0, 0, 460, 90);
        std::unique_ptr<platform::MemoryDC> memory =
            platform::CreateMemoryDC(client.Width(), client.Height());
        ASSERT_NE(memory, nullptr);
        CBarcodePreview preview;
        preview.SetSymbology(s.symbology);
        preview.SetText(s.data);
        preview.OnPaint(memory->Dc(), client, RGB(239, 239, 239));
        const platform::Raster picture = support::RasterOf(*memory);
        support::ExpectDigitsUnderTheirBars(picture, s.symbology);
        const auto decoded = peers::DecodeRaster(picture);
        ASSERT_EQ(decoded.size(), 1u) << peers::ToString(decoded);
        EXPECT_EQ(decoded[0].data, s.decoded);
    }
}

} // namespace

namespace {

// A fresh surface draws text as a new device context does: black glyphs on an opaque white
// cell, whatever lies under it.
TEST(DrawingSurfaceDefaults, TextIsBlackOnAnOpaqueWhiteCell) {
    std::unique_ptr<platform::MemoryDC> memory = platform::CreateMemoryDC(200, 60);
    ASSERT_NE(memory, nullptr);
    CDC &dc = memory->Dc();
    const LOGBRUSH grey{false, RGB(128, 128, 128)};
    dc.SelectPen(LOGPEN{PS_NULL, 1, RGB(0, 0, 0)});
    dc.SelectBrush(grey);
    dc.Rectangle(CRect(0, 0, 200, 60));
    dc.TextOut(10, 10, L"8888");
    const CSize extent = dc.GetTextExtent(L"8888");

    const std::vector<uint8_t> pixels = memory->ReadPixels();
    int white = 0, black = 0, grey128 = 0;
    for (int y = 10; y < 10 + extent.cy; ++y)
        for (int x = 10; x < 10 + extent.cx; ++x) {
            const uint8_t *p = &pixels[(static_cast<size_t>(y) * 200 + x) * 3];
            white += p[0] == 255 && p[1] == 255 && p[2] == 255;
            black += p[0] < 64 && p[1] < 64 && p[2] < 64;
            grey128 += p[0] == 128 && p[1] == 128 && p[2] == 128;
        }
    EXPECT_GT(white, black);
    EXPECT_GT(black, 0);
    EXPECT_EQ(grey128, 0);
}

} // namespace
