// The barcode library: every symbology decodes from its bitmap file at every ratio and
// rotation; bars have the printer's dot widths; refused data leaves no file behind; the
// reported width is the drawn width; only the eight classes are exported.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "objects/BarCodeDraw.h"
#include "peers/ZbarReader.h"
#include "platform/Raster.h"
#include "platform/tabrinobc/BarWidths.h"
#include "platform/tabrinobc/EanUpcLayout.h"
#include "platform/tabrinobc/SymbolPattern.h"
#include "platform/tabrinobc/TabrinoBC.h"
#include "tests/support/DynamicSymbols.h"
#include "tests/support/RecordingDC.h"

namespace {

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tabrinobc-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = (dir / "tempbar.bmp").string();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::string path;
};

struct SymbolCase {
    int symbology;
    const wchar_t *data;
    const char *zbarType;
    const char *decoded;
};

// What a scanner reads: the data with its check digits (EAN/UPC), Code 39 upper-cased,
// Interleaved 2 of 5 padded to an even length, Codabar with its start and stop characters.
const SymbolCase kSymbols[] = {
    {BARCODE_UPCA, L"03600029145", "UPC-A", "036000291452"},
    {BARCODE_UPCE, L"0654321", "UPC-E", "06543217"},
    {BARCODE_EAN13, L"400638133393", "EAN-13", "4006381333931"},
    {BARCODE_EAN8, L"9638507", "EAN-8", "96385074"},
    {BARCODE_CODE39, L"abc-123", "CODE-39", "ABC-123"},
    {BARCODE_I2OF5, L"12345", "I2/5", "012345"},
    {BARCODE_CODABAR, L"40156", "Codabar", "A40156A"},
    {BARCODE_CODE93, L"Code 93", "CODE-93", "Code 93"},
    {BARCODE_CODE128A, L"1234ABC", "CODE-128", "1234ABC"},
    {BARCODE_CODE128B, L"Label x!", "CODE-128", "Label x!"},
    {BARCODE_CODE128C, L"0123456789", "CODE-128", "0123456789"},
};

const double kRatios[] = {1.5, 2.0, 3.8, 3.0};

TEST_F(LibraryTest, EverySymbologyDecodesAtEveryRatioAndRotation) {
    for (const SymbolCase &c : kSymbols)
        for (double ratio : kRatios) {
            SCOPED_TRACE(::testing::Message() << "symbology " << c.symbology << " ratio " << ratio);
            std::filesystem::remove(path);
            ASSERT_TRUE(SaveBarcodeBitmap(CString(path), c.data, c.symbology, ratio));
            const platform::Raster image = platform::Raster::LoadFile(path);
            ASSERT_TRUE(image.IsValid());
            for (int turn = 0; turn < 4; ++turn) {
                SCOPED_TRACE(::testing::Message() << "quarter turns " << turn);
                const auto decoded = peers::DecodeRaster(image.RotatedClockwise(turn));
                ASSERT_EQ(decoded.size(), 1u) << peers::ToString(decoded);
                EXPECT_EQ(decoded[0].type, c.zbarType);
                EXPECT_EQ(decoded[0].data, c.decoded);
            }
        }
}

// Runs of one colour along the middle row, in pixels, from the first black pixel on.
std::vector<int> Runs(const platform::Raster &image) {
    std::vector<int> runs;
    const int y = image.Height() / 2;
    int x = 0;
    while (x < image.Width() && image.GetPixel(x, y) != RGB(0, 0, 0))
        ++x;
    COLORREF colour = RGB(0, 0, 0);
    int run = 0;
    for (; x < image.Width(); ++x) {
        const COLORREF c = image.GetPixel(x, y);
        if (c != colour) {
            runs.push_back(run);
            run = 0;
            colour = c;
        }
        ++run;
    }
    if (colour == RGB(0, 0, 0))
        runs.push_back(run);
    return runs;
}

TEST_F(LibraryTest, BarsHaveThePrinterDotWidths) {
    struct Row {
        double ratio;
        int narrow, wide;
    };
    // The printer command sends the same pair for the ratio.
    const Row rows[] = {
        // clang-format off
        {1.5, 2, 4},
        {2.0, 2, 5},
        {3.8, 3, 6},
        {3.0, 2, 6},
        {2.5, 2, 6},
        // clang-format on
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.ratio);
        EXPECT_EQ(tabrinobc::WidthsForRatio(r.ratio).narrow, r.narrow);
        EXPECT_EQ(tabrinobc::WidthsForRatio(r.ratio).wide, r.wide);
        for (int symbology : {BARCODE_CODE39, BARCODE_I2OF5, BARCODE_CODABAR}) {
            ASSERT_TRUE(SaveBarcodeBitmap(CString(path), L"1234", symbology, r.ratio));
            const std::vector<int> runs = Runs(platform::Raster::LoadFile(path));
            ASSERT_FALSE(runs.empty());
            const std::set<int> widths(runs.begin(), runs.end());
            EXPECT_EQ(widths, (std::set<int>{r.narrow, r.wide})) << "symbology " << symbology;
        }
        // EAN/UPC modules are the narrow width: 95 modules of EAN-13 plus 18 of quiet zone.
        ASSERT_TRUE(SaveBarcodeBitmap(CString(path), L"400638133393", BARCODE_EAN13, r.ratio));
        EXPECT_EQ(platform::Raster::LoadFile(path).Width(), (95 + 11 + 7) * r.narrow);
    }
    // Code 93 and Code 128 have a fixed 2-dot module whatever the ratio.
    for (double ratio : kRatios) {
        ASSERT_TRUE(SaveBarcodeBitmap(CString(path), L"0123456789", BARCODE_CODE128C, ratio));
        const std::vector<int> runs = Runs(platform::Raster::LoadFile(path));
        for (int run : runs)
            EXPECT_EQ(run % 2, 0);
        EXPECT_EQ(*std::min_element(runs.begin(), runs.end()), 2);
    }
}

// The module layout the editor stands the EAN/UPC digits by is that of the bars zint gives:
// its quiet zones, its length, and each guard's bars, one module wide, where it puts them.
TEST(EanUpcLayout, IsTheLayoutOfTheBarsDrawn) {
    using tabrinobc::Symbology;
    struct Row {
        Symbology symbology;
        const char *data;
        const tabrinobc::EanUpcLayout &layout;
        std::vector<int> guardBars; // the module each starts at, counted from the first bar
    };
    const Row rows[] = {
        // clang-format off
        {Symbology::UpcA,  "03600029145",  tabrinobc::kUpcALayout,  {0, 2, 46, 48, 92, 94}},
        {Symbology::UpcE,  "0654321",      tabrinobc::kUpcELayout,  {0, 2, 46, 48, 50}},
        {Symbology::Ean13, "880123456789", tabrinobc::kEan13Layout, {0, 2, 46, 48, 92, 94}},
        {Symbology::Ean8,  "9638507",      tabrinobc::kEan8Layout,  {0, 2, 32, 34, 64, 66}},
        // clang-format on
    };
    for (const Row &r : rows)
        for (const double ratio : {2.0, 3.8}) {
            SCOPED_TRACE(::testing::Message() << r.data << " ratio " << ratio);
            tabrinobc::Pattern pattern;
            ASSERT_TRUE(tabrinobc::BuildPattern(r.symbology, r.data, ratio, pattern, nullptr));
            const int module = tabrinobc::WidthsForRatio(ratio).narrow;
            EXPECT_EQ(pattern.leftQuiet, r.layout.quietLeft * module);
            EXPECT_EQ(pattern.rightQuiet, r.layout.quietRight * module);
            std::map<int, int> barsAt; // module -> modules wide
            int x = 0;
            for (size_t i = 0; i < pattern.runs.size(); ++i) {
                if (i % 2 == 0)
                    barsAt[x / module] = pattern.runs[i] / module;
                x += pattern.runs[i];
            }
            EXPECT_EQ(x, r.layout.bars * module);
            EXPECT_EQ(pattern.Width(), r.layout.Total() * module);
            for (const int at : r.guardBars)
                EXPECT_EQ(barsAt.count(at) ? barsAt[at] : 0, 1) << "guard bar at module " << at;
        }
}

TEST_F(LibraryTest, RefusedDataWritesNoFileAndKeepsAnEarlierOne) {
    const struct {
        int symbology;
        const wchar_t *data;
    } refused[] = {
        {BARCODE_UPCA, L"0360002914"},    // one digit short
        {BARCODE_UPCA, L"036000291452"},  // check digit given
        {BARCODE_UPCE, L"2654321"},       // number system 2
        {BARCODE_EAN13, L"40063813339A"}, // not a digit
        {BARCODE_EAN8, L"96385"},         //
        {BARCODE_I2OF5, L"12A4"},         //
        {BARCODE_CODE39, L"a*b"},         // no such character
        {BARCODE_CODE93, L"\u00e9"},      // beyond ASCII
        {BARCODE_CODE128B, L""},          // nothing to encode
        {BARCODE_CODE128B, L"\uD55C"},    // a Hangul syllable ends the data at once
        {11, L"123"},                     // no such symbology
        {-1, L"123"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(::testing::Message() << "symbology " << r.symbology);
        std::filesystem::remove(path);
        EXPECT_FALSE(SaveBarcodeBitmap(CString(path), r.data, r.symbology, 2.0));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    ASSERT_TRUE(SaveBarcodeBitmap(CString(path), L"EARLIER", BARCODE_CODE39, 2.0));
    std::ifstream before(path, std::ios::binary);
    const std::string earlier((std::istreambuf_iterator<char>(before)), {});
    EXPECT_FALSE(SaveBarcodeBitmap(CString(path), L"0360002914", BARCODE_UPCA, 2.0));
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), earlier);
    // Nothing else is left in the folder (no half-written temporary file).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// The Code 128 file's code set comes from the data alone: set C (2) when the first four
// characters are the ASCII digits 0-9, otherwise set B (1); the A, B or C of the index is not
// passed on, so the three indexes write the same file for the same data.
TEST_F(LibraryTest, Code128CodeSetComesFromTheFirstFourCharacters) {
    const struct {
        const wchar_t *data;
        long codeSet;
    } hints[] = {
        {L"1234ABC", 2},
        {L"1234", 2},
        {L"0000x", 2},
        {L"123A4567", 1},
        {L"12", 1},
        {L"123", 1},
        {L"", 1},
        {L"12 34", 1},
        {L"A1234", 1},
        {L"\uFF11\uFF12\uFF13\uFF14", 1}, // full-width digits
        {L"\u0661\u0662\u0663\u0664", 1}, // Arabic-Indic digits
        {L"123\uFF14", 1},
    };
    for (const auto &h : hints)
        EXPECT_EQ(Code128CodeSet(h.data), h.codeSet) << CString(h.data).ToUtf8();

    for (const wchar_t *data : {L"1234ABC", L"123A4567", L"12"}) {
        SCOPED_TRACE(CString(data).ToUtf8());
        std::string first;
        for (int symbology : {BARCODE_CODE128A, BARCODE_CODE128B, BARCODE_CODE128C}) {
            ASSERT_TRUE(SaveBarcodeBitmap(CString(path), data, symbology, 2.0));
            const auto decoded = peers::DecodeFile(path);
            ASSERT_EQ(decoded.size(), 1u);
            EXPECT_EQ(decoded[0].data, CString(data).ToUtf8());
            std::ifstream in(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            if (first.empty())
                first = bytes;
            EXPECT_EQ(bytes, first) << symbology;
        }
    }
}

TEST_F(LibraryTest, WidthMemberIsTheDrawnAndTheFileWidth) {
    CBarCodeDraw draw;
    platform::RecordingDC dc;
    for (double module : {0.022, 0.024, 0.048}) {
        SCOPED_TRACE(module);
        const long width = draw.GetCode39Width(L"WIDTH", module, &dc, 2.0);
        ASSERT_GT(width, 0);
        dc.Clear();
        draw.DrawCode39(L"WIDTH", 0.6, module, &dc, 10, 5, 2.0);
        const auto fills = dc.CallsOf(platform::DrawKind::FillSolidRect);
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills.front().rect, CRect(10, 5, 10 + width, 5 + 38)); // the white ground
        EXPECT_EQ(fills.back().rect.right, 10 + width);                  // the last bar ends it
    }
    const long fileWidth = draw.GetEANWidth(L"400638133393", 0.024, &dc, 2.0, BARCODE_EAN13);
    ASSERT_TRUE(draw.SaveEAN(L"400638133393", CString(path), 2.0, BARCODE_EAN13));
    EXPECT_EQ(platform::Raster::LoadFile(path).Width(), fileWidth);
    // A failed load answers 0, even asked of a fresh object.
    EXPECT_EQ(draw.GetUPCWidth(L"12", 0.024, &dc, 2.0, BARCODE_UPCA), 0);
    CTabrinoBarcode fresh;
    EXPECT_EQ(fresh.GetBarcodePixelWidth(), 0);
}

TEST(PatternBitmap, GoldenBytes) {
    // Two white dots, bars of 3 and 1 dots around a 2-dot space, 29 white dots: 37 dots in
    // 8-byte rows. Every row is the same, its padding white as well.
    tabrinobc::Pattern pattern;
    pattern.runs = {3, 2, 1};
    pattern.leftQuiet = 2;
    pattern.rightQuiet = 29;
    const std::vector<unsigned char> bmp = tabrinobc::EncodePatternBmp(pattern, 3);
    const std::vector<unsigned char> header = {
        'B',  'M',  86, 0, 0,    0,    0,   0, 0, 0, 62, 0, 0, 0,       // file header
        40,   0,    0,  0, 37,   0,    0,   0, 3, 0, 0,  0, 1, 0, 1, 0, // size, width, height, planes, bits
        0,    0,    0,  0, 24,   0,    0,   0,                          // no compression, 24 bytes of rows
        0xC2, 0x1E, 0,  0, 0xC2, 0x1E, 0,   0,                          // 200 dots per inch
        2,    0,    0,  0, 0,    0,    0,   0,                          // two colours
        0,    0,    0,  0, 255,  255,  255, 0,                          // black, white
    };
    ASSERT_EQ(bmp.size(), 86u);
    EXPECT_EQ(std::vector<unsigned char>(bmp.begin(), bmp.begin() + 62), header);
    const std::vector<unsigned char> row = {0xC6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (long r = 0; r < 3; ++r)
        EXPECT_EQ(std::vector<unsigned char>(bmp.begin() + 62 + 8 * r, bmp.begin() + 70 + 8 * r), row) << r;

    EXPECT_TRUE(tabrinobc::EncodePatternBmp(pattern, 0).empty());
    EXPECT_TRUE(tabrinobc::EncodePatternBmp(tabrinobc::Pattern{}, 3).empty());
}

TEST(LibraryExports, OnlyTheEightClasses) {
    const char *const classes[] = {
        "CTabrinoBarcode",         "CTabrinoCode39",  "CTabrinoCode93", "CTabrinoI2of5",
        "CTabrinoRationalCodabar", "CTabrinoCode128", "CTabrinoEAN13",  "CUPC"};
    std::set<std::string> seen;
    int symbols = 0;
    for (const std::string &name : support::DefinedDynamicSymbols(TABRINOBC_LIBRARY, true)) {
        ++symbols;
        bool ours = false;
        for (const char *c : classes) {
            const std::string cls(c);
            for (const std::string &prefix :
                 {cls + "::", "vtable for " + cls, "typeinfo for " + cls, "typeinfo name for " + cls})
                if (name.rfind(prefix, 0) == 0 && (name.size() == prefix.size() || prefix.back() == ':')) {
                    ours = true;
                    seen.insert(cls);
                }
        }
        EXPECT_TRUE(ours) << "exported: " << name;
    }
    EXPECT_GT(symbols, 0);
    EXPECT_EQ(seen.size(), std::size(classes));
}

} // namespace
