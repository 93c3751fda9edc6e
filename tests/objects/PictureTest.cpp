// Pictures: the converter to printer bitmaps, the picture object (files that load and
// files that must be refused, the object line, drawing) and its printer output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>

#include "ObjectTestSupport.h"
#include "objects/DiagramPicture.h"
#include "objects/PictureFiles.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/RecordingDC.h"

using fixtures::Pixel;
using platform::DrawKind;

namespace {

Pixel White(int, int) {
    return {};
}

// 3 x 2, not symmetric under any turn: black at (0, 0), grey-black at (1, 0).
Pixel Asymmetric(int x, int y) {
    if (x == 0 && y == 0)
        return {RGB(0, 0, 0)};
    if (x == 1 && y == 0)
        return {RGB(40, 40, 40)};
    return {RGB(250, 250, 250)};
}

// Every conversion in these tests writes the same imagetemp.bmp in the test's folder, so each
// Convert replaces what the previous one wrote.
class Pictures : public ObjectTest {
protected:
    std::string Path(const std::string &name) const { return (dir / name).string(); }
    std::string Out() const { return Path("imagetemp.bmp"); }
    // The raster operation is always SRCAND here; only the size, the source and the rotation
    // change between calls.
    BOOL Convert(int w, int h, const std::string &picture, int rotation = 0) {
        return ConvertPictureToBmp(CString(Out().c_str()).c_str(), w, h, CString(picture.c_str()).c_str(),
                                   rotation, SRCAND);
    }
};

// The expected sizes fit rounding the height up to a multiple of 8 and the width plus 8 up to a
// multiple of 32, so even a width already on a word boundary, such as 96, gains a white word: 100
// x 50 becomes 128 x 56, a file of 62 + 16 * 56 = 958 bytes.
TEST_F(Pictures, ConverterSizesPadToWholeWordsWithWhite) {
    struct Case {
        int w, h;
        int outW, outH;
    };
    const Case cases[] = {
        // clang-format off
        {100, 50, 128, 56},
        {96, 8, 128, 8},
        {127, 1, 160, 8},
        {384, 784, 416, 784},
        {1, 9, 32, 16},
        // clang-format on
    };
    // A 200 x 100 source is shrunk to each asked size, so only the padding can come out white.
    const std::string black = Path("black.bmp");
    ASSERT_TRUE(fixtures::WriteBmp24(black, 200, 100, [](int, int) { return Pixel{RGB(0, 0, 0)}; }));
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        ASSERT_TRUE(Convert(c.w, c.h, black));
        const auto bmp = fixtures::ReadFile(Out());
        // The 62 bytes are the file header, the info header and a two-entry palette; rows are then
        // outW / 8 bytes each, one bit per pixel.
        ASSERT_EQ(size_t(62 + c.outW / 8 * c.outH), bmp.size());
        // Width and height are read little-endian from the info header, at file offsets 18 and 22.
        EXPECT_EQ(c.outW, bmp[18] | bmp[19] << 8);
        EXPECT_EQ(c.outH, bmp[22] | bmp[23] << 8);
        // Black over the asked size, white right of it and below it.
        EXPECT_TRUE(fixtures::MonoBlack(bmp, c.w - 1, c.h - 1));
        EXPECT_FALSE(fixtures::MonoBlack(bmp, c.w, 0));
        EXPECT_FALSE(fixtures::MonoBlack(bmp, c.outW - 1, c.outH - 1));
        // A height already a multiple of 8, as in the 96 x 8 and 384 x 784 cases, has no padding
        // row to check.
        if (c.outH > c.h) {
            EXPECT_FALSE(fixtures::MonoBlack(bmp, 0, c.h));
        }
    }
}

// The 100 x 50 request pads to 128 x 56, which is why the file is 958 bytes, 0x03BE in the header.
TEST_F(Pictures, ConverterHeaderIsTheOneThePrinterReads) {
    const std::string pic = Path("p.png");
    ASSERT_TRUE(fixtures::WritePng(pic, 200, 100, White));
    ASSERT_TRUE(Convert(100, 50, pic));
    const auto bmp = fixtures::ReadFile(Out());
    ASSERT_EQ(958u, bmp.size());
    // One plane, one bit per pixel, no compression; palette entry 0 is black and entry 1 is white,
    // so a set bit is a white pixel.
    const std::vector<uint8_t> header = {
        'B', 'M', 0xBE, 0x03, 0,   0,   0,   0, 0,  0, 62, 0, 0, 0,       // file header
        40,  0,   0,    0,    128, 0,   0,   0, 56, 0, 0,  0, 1, 0, 1, 0, // size, planes, bits
        0,   0,   0,    0,    0,   0,   0,   0, 0,  0, 0,  0, 0, 0, 0, 0,
        0,   0,   0,    0,    0,   0,   0,   0,  // the rest 0
        0,   0,   0,    0,    255, 255, 255, 0}; // black, white
    EXPECT_EQ(header, std::vector<uint8_t>(bmp.begin(), bmp.begin() + 62));
}

// The expected cells follow a clockwise quarter turn of a 3 x 2 picture, (x, y) to (1 - y, x):
// black (0, 0) lands on (1, 0) and grey (1, 0) on (1, 1).
TEST_F(Pictures, ConverterTurnsClockwiseBitForBit) {
    const std::string pic = Path("a.bmp");
    ASSERT_TRUE(fixtures::WriteBmp24(pic, 3, 2, Asymmetric));
    struct Case {
        int rotation;
        int w, h;
        std::vector<std::pair<int, int>> black;
    };
    // 180 and 270 must give the same output as 2 and 3, so rotation is accepted both as quarter
    // turns and as degrees; the grey pixel at (1, 0) must come out black as well.
    const Case cases[] = {
        // clang-format off
        {0, 3, 2, {{0, 0}, {1, 0}}},
        {1, 2, 3, {{1, 0}, {1, 1}}},
        {2, 3, 2, {{2, 1}, {1, 1}}},
        {3, 2, 3, {{0, 2}, {0, 1}}},
        {180, 3, 2, {{2, 1}, {1, 1}}},
        {270, 2, 3, {{0, 2}, {0, 1}}},
        // clang-format on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotation);
        ASSERT_TRUE(Convert(c.w, c.h, pic, c.rotation));
        const auto bmp = fixtures::ReadFile(Out());
        // 3 x 2 and 2 x 3 both pad to 32 x 8, so this loop covers every pixel of the bitmap and
        // proves nothing else turns black.
        int blacks = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x)
                blacks += fixtures::MonoBlack(bmp, x, y);
        EXPECT_EQ(2, blacks);
        for (auto [x, y] : c.black)
            EXPECT_TRUE(fixtures::MonoBlack(bmp, x, y)) << x << "," << y;
    }
}

// Each file's name and extension give the wrong kind on purpose: the converter has to tell PNG,
// JPEG, progressive JPEG and BMP apart from the bytes.
TEST_F(Pictures, ConverterKnowsPicturesByContentAndLaysTransparencyOnWhite) {
    auto half = [](int x, int) { return Pixel{x < 4 ? RGB(0, 0, 0) : RGB(255, 255, 255)}; };
    ASSERT_TRUE(fixtures::WritePng(Path("png-named.bmp"), 8, 8, half));
    ASSERT_TRUE(fixtures::WriteJpeg(Path("photo.jpeg"), 8, 8, half));
    ASSERT_TRUE(fixtures::WriteJpeg(Path("progressive.JPG"), 8, 8, half, true));
    ASSERT_TRUE(fixtures::WriteBmp24(Path("bmp-named.png"), 8, 8, half));
    for (const char *name : {"png-named.bmp", "photo.jpeg", "progressive.JPG", "bmp-named.png"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Convert(8, 8, Path(name)));
        const auto bmp = fixtures::ReadFile(Out());
        // The left half is black, so bottom-left must print and top-right must not, whatever the
        // decoder.
        EXPECT_TRUE(fixtures::MonoBlack(bmp, 0, 7));
        EXPECT_FALSE(fixtures::MonoBlack(bmp, 7, 0));
    }
    // A logo on a transparent ground: the ground is paper, only the logo prints.
    ASSERT_TRUE(fixtures::WritePng(
        Path("logo.png"), 8, 8,
        [](int x, int) {
            // Columns 2 and up are black but fully transparent; laid on white they become paper,
            // and only columns 0 and 1 print.
            return x < 2 ? Pixel{RGB(0, 0, 0), 255} : Pixel{RGB(0, 0, 0), 0};
        },
        true));
    ASSERT_TRUE(Convert(8, 8, Path("logo.png")));
    const auto bmp = fixtures::ReadFile(Out());
    EXPECT_TRUE(fixtures::MonoBlack(bmp, 1, 3));
    EXPECT_FALSE(fixtures::MonoBlack(bmp, 2, 3));
    EXPECT_FALSE(fixtures::MonoBlack(bmp, 7, 7));
}

// Each case first leaves a good output in place, then the failing call must remove it rather than
// leave the earlier file behind.
TEST_F(Pictures, AFailedConversionLeavesNoOlderFile) {
    ASSERT_TRUE(fixtures::WritePng(Path("ok.png"), 4, 4, White));
    std::ofstream(Path("broken.png")) << "\x89PNG\r\n\x1a\n not really";
    std::ofstream(Path("text.gif")) << "GIF89a";
    struct Case {
        const char *name;
        int w, h;
        std::string picture;
    };
    // Bad sizes fail as bad files do, from a negative width to INT_MAX and 30000 x 30000.
    const Case cases[] = {
        // clang-format off
        {"missing picture", 8, 8, Path("none.png")},
        {"broken PNG", 8, 8, Path("broken.png")},
        {"unknown kind", 8, 8, Path("text.gif")},
        {"negative width", -1, 8, Path("ok.png")},
        {"huge height", 8, INT_MAX, Path("ok.png")},
        {"beyond the raster", 30000, 30000, Path("ok.png")},
        // clang-format on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Convert(8, 8, Path("ok.png")));
        ASSERT_TRUE(std::filesystem::exists(Out()));
        EXPECT_FALSE(Convert(c.w, c.h, c.picture));
        EXPECT_FALSE(std::filesystem::exists(Out()));
    }
}

// Each case starts from a loaded picture, so a failed load has to drop the old image rather than
// keep it.
TEST_F(Pictures, OnlyRegularReadableFilesLoadAndNothingBlocks) {
    const std::string good = Path("good.png");
    ASSERT_TRUE(fixtures::WritePng(good, 10, 5, White));
    const std::string readOnly = Path("read-only.png");
    ASSERT_TRUE(fixtures::WritePng(readOnly, 10, 5, White));
    ASSERT_EQ(0, chmod(readOnly.c_str(), 0444));
    const std::string fifo = Path("fifo.png");
    // Opening a FIFO with no writer blocks on POSIX, and /dev/zero never ends; the five-second
    // bound catches a loader that reads either.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::ofstream(Path("corrupt.jpg")) << "\xFF\xD8\xFF garbage";
    struct Case {
        std::string path;
        bool loads;
    };
    const Case cases[] = {
        // clang-format off
        {readOnly, true},
        {Path("missing.png"), false},
        {Path("corrupt.jpg"), false},
        {fifo, false},
        {"/dev/zero", false},
        {dir.string(), false},
        {"", false},
        // clang-format on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        CDiagramPicture picture;
        picture.SetImageFile(CString(good.c_str()));
        ASSERT_TRUE(picture.IsBitmapReady());
        const auto start = std::chrono::steady_clock::now();
        picture.SetImageFile(CString(c.path.c_str()));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // Never the previous picture under the new name.
        EXPECT_EQ(c.loads, bool(picture.IsBitmapReady()));
        // The name asked for is kept even when nothing loads, so the object line still carries it.
        EXPECT_EQ(CString(c.path.c_str()), picture.GetImageFile());
    }
}

TEST_F(Pictures, LineKeepsEveryFieldAndTheRotationSurvivesAMissingFile) {
    // Comma and colon in the path must be escaped, since both separate fields of the object line.
    const std::string pic = Path("a,b:c.png");
    ASSERT_TRUE(fixtures::WritePng(pic, 40, 10, White));
    CDiagramPicture original;
    original.SetRect(CRect(96, 48, 192, 144));
    original.SetImageFile(CString(pic.c_str()));
    original.SetRotation(1);
    original.SetFixedRatio(TRUE);
    original.SetLocked(TRUE);
    original.SetLineColor(RGB(1, 2, 3));
    original.SetActualSize(TRUE);
    const CString line = original.ToLine();
    // 197121 is RGB(1, 2, 3) as a COLORREF: 1 + 2 * 256 + 3 * 65536.
    EXPECT_NE(line.str().find(L"a\\commab\\colonc.png,1,1,197121,0,0.010417,1,1;"), std::wstring::npos)
        << line.ToUtf8();

    std::unique_ptr<CDiagramEntity> read(CDiagramPicture::CreateFromLine(line));
    ASSERT_TRUE(read);
    auto *copy = dynamic_cast<CDiagramPicture *>(read.get());
    EXPECT_EQ(line, copy->ToLine());
    ASSERT_TRUE(copy->IsBitmapReady());
    // A 40 x 10 picture turned a quarter is 10 wide.
    EXPECT_EQ(10, copy->GetImage()->Width()); // turned a quarter

    // The same line on a machine without the file: no picture, the rotation still there.
    std::filesystem::remove(pic);
    std::unique_ptr<CDiagramEntity> orphan(CDiagramPicture::CreateFromLine(line));
    ASSERT_TRUE(orphan);
    EXPECT_FALSE(dynamic_cast<CDiagramPicture *>(orphan.get())->IsBitmapReady());
    EXPECT_EQ(1, dynamic_cast<CDiagramPicture *>(orphan.get())->GetRotation());
    // Without the file the line still comes back identical, and so does that of a clone of it.
    EXPECT_EQ(line, orphan->ToLine());
    std::unique_ptr<CDiagramEntity> clone(orphan->Clone());
    EXPECT_EQ(line, clone->ToLine());

    // A line of another object type gives no picture object at all.
    EXPECT_EQ(nullptr, CDiagramPicture::CreateFromLine(L"qrcode:1,1,2,2,,,0,x;"));
}

TEST_F(Pictures, ClonesShareTheDecodedPicture) {
    const std::string pic = Path("p.jpg");
    ASSERT_TRUE(fixtures::WriteJpeg(pic, 30, 20, White));
    CDiagramPicture picture;
    picture.SetImageFile(CString(pic.c_str()));
    picture.SetRotation(2);
    std::unique_ptr<CDiagramEntity> clone(picture.Clone());
    auto *copy = dynamic_cast<CDiagramPicture *>(clone.get());
    // The clone holds the same decoded image, not a copy of it, and keeps the rotation.
    EXPECT_EQ(picture.GetImage().get(), copy->GetImage().get());
    EXPECT_EQ(2, copy->GetRotation());
}

TEST_F(Pictures, ScreenDrawsFittedFromTheCornerOrStretchedAndAPlaceholderWithoutPicture) {
    const std::string pic = Path("wide.png");
    ASSERT_TRUE(fixtures::WritePng(pic, 400, 100, White));
    CDiagramPicture picture;
    picture.SetRect(CRect(10, 20, 210, 220));
    picture.SetImageFile(CString(pic.c_str()));
    for (BOOL fixed : {TRUE, FALSE}) {
        picture.SetFixedRatio(fixed);
        platform::RecordingDC dc;
        picture.DrawZoomed(&dc, OUTPUT_SCREEN, 1.0);
        const auto images = dc.CallsOf(DrawKind::StretchImage);
        ASSERT_EQ(1u, images.size());
        // 400 x 100 in a 200 x 200 box: with a fixed ratio it scales to 200 x 50 from the top-left
        // corner (10, 20); without one it fills the box.
        EXPECT_EQ(fixed ? CRect(10, 20, 210, 70) : CRect(10, 20, 210, 220), images[0].rect);
    }
    CDiagramPicture empty;
    empty.SetRect(CRect(0, 0, 100, 61));
    platform::RecordingDC dc;
    empty.DrawZoomed(&dc, OUTPUT_SCREEN, 1.0);
    const auto texts = dc.CallsOf(DrawKind::DrawText);
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(CString(L"이미지"), texts[0].text);
    // The placeholder text sits in the lower part of the box, from half its height (61 / 2 = 30)
    // to the bottom.
    EXPECT_EQ(CRect(0, 30, 100, 61), texts[0].rect);
    EXPECT_TRUE(dc.CallsOf(DrawKind::StretchImage).empty());
}

TEST_F(Pictures, PrinterGetsTheTurnedPictureAtItsPrintedSizeAndPlace) {
    const std::string pic = Path("tall.png");
    // Left column black: turned a quarter clockwise it becomes the top row.
    ASSERT_TRUE(fixtures::WritePng(
        pic, 50, 100, [](int x, int) { return Pixel{x < 5 ? RGB(0, 0, 0) : RGB(255, 255, 255)}; }));
    struct Case {
        double zoom;
        int x, y, w, h;
    };
    // Drawn at left 100, top 50, right 300, bottom 150 of the zoomed label.
    const Case cases[] = {
        // clang-format off
        {2.0, 93, 46, 200, 100},
        {1.5, 123, 71, 266, 133},
        {2.5, 74, 30, 160, 80},
        {1.0, 193, 96, 400, 200},
        // clang-format on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        CDiagramPicture picture;
        picture.SetRect(100 / c.zoom, 50 / c.zoom, 300 / c.zoom, 150 / c.zoom);
        picture.SetImageFile(CString(pic.c_str()));
        picture.SetRotation(1);
        printer.calls.clear();
        platform::RecordingDC dc = PrintingDC();
        picture.DrawZoomed(&dc, OUTPUT_SERIAL, c.zoom);
        ASSERT_EQ(1u, printer.calls.size());
        EXPECT_EQ("GP", printer.calls[0].name);
        EXPECT_EQ((std::vector<int>{c.x, c.y}), printer.calls[0].args);
        const auto bmp = fixtures::ReadFile(printer.calls[0].text);
        ASSERT_GT(bmp.size(), 62u);
        // The header holds the padded sizes, so the expected values go through the same padding
        // helpers.
        EXPECT_EQ(platform::MonoBmpWidth(c.w), bmp[18] | bmp[19] << 8);
        EXPECT_EQ(platform::MonoBmpHeight(c.h), bmp[22] | bmp[23] << 8);
        // Top-right black and bottom-right white show the quarter turn was made before sending.
        EXPECT_TRUE(fixtures::MonoBlack(bmp, c.w - 1, 0));
        EXPECT_FALSE(fixtures::MonoBlack(bmp, c.w - 1, c.h - 1));
        // On the page it is drawn 26 units right of and below its place.
        const auto images = dc.CallsOf(DrawKind::StretchImage);
        ASSERT_EQ(1u, images.size());
        // At a zoom of its own the label is built as at 200 percent: twice the zoom-1 place.
        EXPECT_EQ(c.zoom == 1.0 ? CRect(226, 126, 626, 326) : CRect(126, 76, 326, 176), images[0].rect);
    }
}

// A system printer's page gets the printer bitmap of the picture written as the direct
// routes write it, at every zoom, and nothing is sent.
TEST_F(Pictures, ADriverPageWritesThePrinterBitmapAsTheDirectRoutesDo) {
    const std::string pic = Path("corner.png");
    ASSERT_TRUE(fixtures::WritePng(pic, 40, 30, Asymmetric));
    for (const double zoom : {2.0, 1.5, 2.5, 1.0, 3.125}) {
        SCOPED_TRACE(zoom);
        CDiagramPicture picture;
        picture.SetRect(100 / zoom, 50 / zoom, 300 / zoom, 150 / zoom);
        picture.SetImageFile(CString(pic.c_str()));
        printer.calls.clear();
        platform::RecordingDC dc = PrintingDC();
        picture.DrawZoomed(&dc, OUTPUT_SERIAL, zoom);
        ASSERT_EQ(1u, printer.calls.size());
        // The GP call names the bitmap file it sent; the file is removed so the driver route has
        // to write it again.
        const std::string bmp = printer.calls[0].text;
        const auto direct = fixtures::ReadFile(bmp);
        ASSERT_GT(direct.size(), 62u);
        ASSERT_TRUE(std::filesystem::remove(bmp));

        printer.calls.clear();
        picture.DrawZoomed(&dc, OUTPUT_DRIVER, zoom);
        EXPECT_TRUE(printer.calls.empty());
        ASSERT_TRUE(std::filesystem::exists(bmp));
        // Same path, same bytes, at every zoom including 3.125.
        EXPECT_EQ(fixtures::ReadFile(bmp), direct);
    }
}

TEST_F(Pictures, APictureThatCannotPrintIsReportedAndSendsNothing) {
    JobReportCapture capture;
    CDiagramPicture missing;
    missing.SetRect(CRect(0, 0, 50, 50));
    missing.SetImageFile(CString(Path("gone.png").c_str()));
    platform::RecordingDC dc = PrintingDC();
    // A missing file on a direct route sends nothing, writes one report line and counts one error.
    missing.DrawZoomed(&dc, OUTPUT_USB, 2.0);
    EXPECT_TRUE(printer.calls.empty());
    EXPECT_EQ(1u, capture.lines.size());
    EXPECT_EQ(1, capture.job.errors);
    // The driver page only shows the placeholder.
    JobReportCapture driver;
    missing.DrawZoomed(&dc, OUTPUT_DRIVER, 2.0);
    EXPECT_TRUE(driver.lines.empty());
}

TEST(RasterPart, StretchedPartIsThatPartOfTheWholeStretch) {
    platform::Raster img(7, 5);
    // Each pixel gets its own colour from x and y, so any shift of the part shows up.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            img.SetPixel(x, y, RGB(x * 30, y * 40, 0));
    const platform::Raster whole = img.Stretched(23, 17);
    const CRect part(5, 3, 19, 16);
    // The part is given in the 23 x 17 stretched image's coordinates: from (5, 3) to (19, 16) it
    // is 14 x 13.
    const platform::Raster piece = img.Stretched(23, 17, part);
    ASSERT_EQ(14, piece.Width());
    ASSERT_EQ(13, piece.Height());
    for (int y = 0; y < piece.Height(); ++y)
        for (int x = 0; x < piece.Width(); ++x)
            ASSERT_EQ(whole.GetPixel(x + 5, y + 3), piece.GetPixel(x, y)) << x << "," << y;
    // Nothing visible, nothing made; a part beyond the edge is cut to it.
    EXPECT_FALSE(img.Stretched(23, 17, CRect(30, 30, 40, 40)).IsValid());
    // Cut to the image, x runs 20 to 23, so 3 pixels wide.
    EXPECT_EQ(3, img.Stretched(23, 17, CRect(20, -5, 100, 2)).Width());
    // A huge destination with a small visible part costs only that part.
    EXPECT_EQ(100, img.Stretched(1000000, 1000000, CRect(0, 0, 100, 100)).Width());
}

} // namespace
