/*
 * Tests how text is laid out into a padded 1-bit bitmap, written to a BMP file, and sent to the
 * printer as a graphic. The helpers read the file back, decode the little-endian header fields and
 * find the box around the black pixels. The fixture installs the fake memory surface before each
 * test and removes it after, so every surface a rendering creates is logged with its size and
 * drawing calls. The tests cover the layout table, the exact header bytes, turned text, the
 * per-zoom printer command, one graphic per line, the driver page and a missing surface.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "ObjectTestSupport.h"
#include "objects/DiagramText.h"
#include "objects/TextBitmap.h"
#include "platform/TempFolder.h"
#include "tests/support/FakeMemoryDC.h"

using objects::LayoutTextBitmap;
using objects::TextBitmapLayout;

namespace {

std::vector<uint8_t> ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian 32-bit field. The top byte is widened before the 24-bit shift so it does
// not shift into an int's sign bit; bytes 32,0,0,0 give 32.
uint32_t U32(const std::vector<uint8_t> &b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The black pixels' bounding box of a bottom-up 1-bit BMP (bit 0 black); empty when none.
CRect BlackBox(const std::vector<uint8_t> &bmp) {
    // Offsets 18 and 22 are the width and height in the 40-byte info header that follows the
    // 14-byte file header.
    const int w = static_cast<int>(U32(bmp, 18)), h = static_cast<int>(U32(bmp, 22));
    // Each row is padded to whole 32-bit words: w = 20 gives (20 + 31) / 32 * 4 = 4 bytes.
    const size_t stride = (static_cast<size_t>(w) + 31) / 32 * 4;
    // The box starts inverted (left = w, right = 0), so the first black pixel sets every edge.
    CRect box(w, h, 0, 0);
    bool any = false;
    for (int y = 0; y < h; ++y) {
        // Pixels begin at 62, which is 14 + 40 + two 4-byte palette entries. Rows are stored
        // bottom-up, so screen row y is file row h - 1 - y.
        const uint8_t *row = &bmp[62 + stride * static_cast<size_t>(h - 1 - y)];
        for (int x = 0; x < w; ++x)
            if (!(row[x / 8] & (0x80 >> (x % 8)))) {
                any = true;
                box = CRect(std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                            std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1));
            }
    }
    return any ? box : CRect();
}

LOGFONT FontOf(int height, int escapement) {
    LOGFONT f;
    f.lfHeight = height;
    f.lfEscapement = f.lfOrientation = escapement;
    return f;
}

} // namespace

// TearDown removes the fake surface before the base teardown, in the reverse order of SetUp.
class TextBitmap : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        FakeMemoryDC::Install();
    }
    void TearDown() override {
        FakeMemoryDC::Uninstall();
        ObjectTest::TearDown();
    }
    std::string Path(const char *name) const { return (dir / name).string(); }
};

TEST_F(TextBitmap, SizesFollowTheTurnAndPadTheRows) {
    struct Row {
        int escapement, cx, cy;
        int w, h, W, H;
        CPoint origin;
    };
    // Quarter turns swap w and h, and the origin moves to the corner the turned text starts from:
    // (20, 10) at 1800, (30, 0) at 2700, (0, 100) at 900. Zero text still gets a 32-wide row.
    const Row rows[] = {
        {0, 20, 10, 20, 10, 32, 16, {0, 0}}, // 3 bytes padded by 1
        {0, 32, 8, 32, 8, 64, 8, {0, 0}},    // 4 bytes padded by 4 more
        {0, 100, 33, 100, 33, 128, 40, {0, 0}},
        {1800, 20, 10, 20, 10, 32, 16, {20, 10}},
        // A quarter turn is as wide as the whole text height.
        {2700, 100, 30, 30, 100, 64, 104, {30, 0}},
        {900, 100, 30, 30, 100, 64, 104, {0, 100}},
        {0, 0, 0, 0, 0, 32, 0, {0, 0}},
    };
    for (const Row &r : rows) {
        const TextBitmapLayout l = LayoutTextBitmap(r.escapement, r.cx, r.cy);
        SCOPED_TRACE(testing::Message() << r.escapement << " " << r.cx << "x" << r.cy);
        EXPECT_EQ(l.w, r.w);
        EXPECT_EQ(l.h, r.h);
        EXPECT_EQ(l.W, r.W);
        EXPECT_EQ(l.H, r.H);
        EXPECT_EQ(l.origin, r.origin);
        EXPECT_TRUE(l.draws);
        EXPECT_EQ(l.W % 32, 0);
    }
    // An escapement of 450 is not a quarter turn, so the layout reports that it does not draw.
    const TextBitmapLayout odd = LayoutTextBitmap(450, 10, 10);
    EXPECT_FALSE(odd.draws);
    EXPECT_EQ(odd.W, 1056);
    EXPECT_EQ(odd.H, 672);
}

TEST_F(TextBitmap, GoldenHeaderAndTheTextWhereItWasDrawn) {
    const std::string path = Path("ab.bmp");
    const LOGFONT font = FontOf(32, 0);
    ASSERT_TRUE(CDiagramText::RenderToBitmapFile(CString(path).c_str(), &font, L"AB", 16, 32));
    const std::vector<uint8_t> bmp = ReadFile(path);
    // 62 header bytes plus 32 rows of 4 bytes give 190, the file size stored in the golden header.
    ASSERT_EQ(bmp.size(), 62u + 4 * 32);
    const uint8_t golden[62] = {
        'B', 'M', 190, 0, 0,  0, 0, 0, 0,  0, 62, 0, 0,   0,           // file header
        40,  0,   0,   0, 32, 0, 0, 0, 32, 0, 0,  0, 1,   0,   1,   0, // size, width, height, planes, bits
        0,   0,   0,   0, 0,  0, 0, 0, 0,  0, 0,  0, 0,   0,   0,   0,
        0,   0,   0,   0, 0,  0, 0, 0, 0,  0, 0,  0, 255, 255, 255, 0, // black, white
    };
    EXPECT_TRUE(std::equal(std::begin(golden), std::end(golden), bmp.begin()));
    // "AB" blackens only its 16 columns; columns 16 to 31 of the 32-wide surface are padding.
    EXPECT_EQ(BlackBox(bmp), CRect(0, 0, 16, 32));
    // The row padding stays white.
    ASSERT_EQ(FakeMemoryDC::Log().size(), 1u);
    EXPECT_EQ(FakeMemoryDC::Log()[0].size, CSize(32, 32));
}

// A 40 x 24 run of text turned a quarter stands 24 wide and 40 tall, and every turn is anchored at
// (0, 0).
TEST_F(TextBitmap, QuarterTurnedTextIsNotCut) {
    struct Row {
        int escapement;
        CRect box;
    };
    // 5 characters (40 pixels) in a font 24 high.
    const Row rows[] = {
        {2700, CRect(0, 0, 24, 40)},
        {900, CRect(0, 0, 24, 40)},
        {1800, CRect(0, 0, 40, 24)},
    };
    for (const Row &r : rows) {
        const std::string path = Path("turn.bmp");
        const LOGFONT font = FontOf(24, r.escapement);
        ASSERT_TRUE(CDiagramText::RenderToBitmapFile(CString(path).c_str(), &font, L"ABCDE", 40, 24));
        EXPECT_EQ(BlackBox(ReadFile(path)), r.box) << r.escapement;
    }
}

TEST_F(TextBitmap, WindowsFontTextPrintsAsAGraphic) {
    struct Row {
        double zoom;
        int x, y;
        LONG fontHeight;
        int W, H; // 15 characters of 8 pixels at the screen font's height, scaled
    };
    const Row rows[] = {
        {2.0, 93, 46, 32, 128, 32},
        {1.5, 90, 55, 32, 192, 32}, // 120 x 1.33 = 159, 23 x 1.33 = 30
        {2.5, 94, 41, 32, 128, 32}, // 120 x 0.8 = 96, 39 x 0.8 = 31
        {1.0, 93, 46, 32, 128, 32}, // built as at 200 percent: the same as the first row
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.zoom);
        // Installed again for every row so the log can be checked to hold just this row's single
        // surface.
        FakeMemoryDC::Install();
        printer.calls.clear();
        CDiagramText text;
        text.SetRect(50, 25, 250, 85);
        text.SetPrinterFont(0);
        platform::RecordingDC dc = PrintingDC();
        // A serial print sends one GP call with the place and the temporary BMP's path.
        text.DrawZoomed(&dc, OUTPUT_SERIAL, r.zoom);
        ASSERT_EQ(printer.calls.size(), 1u);
        const PrinterCall &gp = printer.calls[0];
        EXPECT_EQ(gp.name, "GP");
        EXPECT_EQ(gp.args, (std::vector<int>{r.x, r.y}));
        EXPECT_EQ(gp.text, platform::TempFile(platform::kTempTextBmp));
        ASSERT_EQ(FakeMemoryDC::Log().size(), 1u);
        EXPECT_EQ(FakeMemoryDC::Log()[0].size, CSize(r.W, r.H));
        // Rendered at the printer's size whatever the zoom.
        const auto fonts = [] {
            std::vector<LOGFONT> f;
            for (const auto &c : FakeMemoryDC::Log()[0].calls)
                if (c.kind == platform::DrawKind::SelectFont)
                    f.push_back(c.font);
            return f;
        }();
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts[0].lfHeight, r.fontHeight);
        const std::vector<uint8_t> bmp = ReadFile(gp.text);
        ASSERT_GE(bmp.size(), 62u);
        EXPECT_EQ(static_cast<int>(U32(bmp, 18)), r.W);
        // 15 characters of 8 pixels give 120 columns at 32 high, whatever the zoom.
        EXPECT_EQ(BlackBox(bmp), CRect(0, 0, 120, 32));
    }
}

TEST_F(TextBitmap, EachLineIsItsOwnGraphicAtItsOwnPlace) {
    CDiagramText text;
    text.SetRect(0, 25, 250, 125);
    text.SetPrinterFont(0);
    text.SetData(L"first\r\n\r\nthird");
    platform::RecordingDC dc = PrintingDC();
    text.DrawZoomed(&dc, OUTPUT_USB, 2.0);
    // The empty middle line has nothing to print; the shifted left 26 is clamped to 33.
    ASSERT_EQ(printer.calls.size(), 2u);
    // The second graphic stands 64 lower, two 32-pixel lines, because the empty line still takes
    // its place.
    EXPECT_EQ(printer.calls[0].args, (std::vector<int>{33, 46}));
    EXPECT_EQ(printer.calls[1].args, (std::vector<int>{33, 110}));
    EXPECT_EQ(printer.calls[1].mode, OUTPUT_USB);
    ASSERT_EQ(FakeMemoryDC::Log().size(), 2u);
    for (const auto &made : FakeMemoryDC::Log()) {
        for (const auto &c : made.calls) {
            if (c.kind == platform::DrawKind::TextOut) {
                // No line break reaches a TextOut, so each surface holds exactly one line.
                EXPECT_EQ(c.text.str().find(L'\n'), std::wstring::npos);
            }
        }
    }
}

TEST_F(TextBitmap, DriverPageWritesTheFileButSendsNothing) {
    // The file is removed first, so the check at the end can only pass if this draw wrote it.
    std::remove(platform::TempFile(platform::kTempTextBmp).c_str());
    CDiagramText text;
    text.SetRect(50, 25, 250, 85);
    text.SetPrinterFont(0);
    platform::RecordingDC dc = PrintingDC();
    text.DrawZoomed(&dc, OUTPUT_DRIVER, 2.0);
    EXPECT_TRUE(printer.calls.empty());
    EXPECT_FALSE(ReadFile(platform::TempFile(platform::kTempTextBmp)).empty());
}

TEST_F(TextBitmap, NoSurfaceMeansAReportAndNoStaleGraphic) {
    // Without a fake surface no bitmap can be made. The job report must get one line and one
    // error, and no GP is sent.
    FakeMemoryDC::Uninstall();
    JobReportCapture job(false);
    CDiagramText text;
    text.SetRect(50, 25, 250, 85);
    text.SetPrinterFont(0);
    platform::RecordingDC dc = PrintingDC();
    text.DrawZoomed(&dc, OUTPUT_SERIAL, 2.0);
    EXPECT_TRUE(printer.calls.empty());
    EXPECT_EQ(job.lines.size(), 1u);
    EXPECT_EQ(job.job.errors, 1);
}
