// CPngBitmap: the BMP file image it builds from a PNG, the picture made from it, and its
// frames.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ObjectTestSupport.h"
#include "objects/PngBitmap.h"
#include "platform/SharedPictures.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/RecordingDC.h"

using fixtures::Pixel;
using platform::DrawKind;

namespace {

// Fixture for the PNG tests; each test writes its PNGs into the fixture's directory through Write,
// and TearDown undoes any budget a test lowered.
class PngBitmap : public ObjectTest {
protected:
    void TearDown() override {
        // Restores the default picture budget so a budget lowered by one test cannot make later
        // tests refuse pictures.
        platform::SetPictureBudget(platform::kDefaultPictureBudget);
        ObjectTest::TearDown();
    }
    std::string Write(const std::string &name, int w, int h, const fixtures::Painter &paint,
                      bool alpha = false) {
        const std::string path = (dir / name).string();
        // EXPECT rather than ASSERT: the path is returned even when writing failed, and the
        // decoding checks that follow report the failure.
        EXPECT_TRUE(fixtures::WritePng(path, w, h, paint, alpha));
        return path;
    }
};

TEST_F(PngBitmap, BmpImageRowsArePaddedBottomUpInBlueGreenRed) {
    // 3 x 2: red at (0, 0), blue at (2, 1), the rest white.
    const std::string path = Write("small.png", 3, 2, [](int x, int y) {
        if (x == 0 && y == 0)
            return Pixel{RGB(255, 0, 0)};
        if (x == 2 && y == 1)
            return Pixel{RGB(0, 0, 255)};
        return Pixel{RGB(255, 255, 255)};
    });
    CPngBitmap png(path.c_str());
    const auto &bmp = png.BmpImage();
    // 24-bit rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes, padded to 12, so 54
    // header bytes + 2 rows × 12 = 78.
    ASSERT_EQ(78u, bmp.size());
    // Byte 2 starts the little-endian file size in the header.
    EXPECT_EQ(78, bmp[2]);
    // The header reads 'BM', size 78, reserved zeros, pixel offset 54, info header size 40, width
    // 3, height 2 (positive, so rows are stored bottom-up), 1 plane, 24 bits per pixel.
    EXPECT_EQ((std::vector<uint8_t>{'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                                    0,   0,   0,  3, 0, 0, 0, 2, 0, 0, 0,  1, 0, 24, 0}),
              std::vector<uint8_t>(bmp.begin(), bmp.begin() + 30));
    // The picture's last row first: white, white, blue (0, 0, 255 as blue, green, red).
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0}),
              std::vector<uint8_t>(bmp.begin() + 54, bmp.begin() + 66));
    // Bytes 66 to 68 begin the second stored row, which is the picture's top row; its red pixel is
    // stored as 0, 0, 255 in blue, green, red order.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255}), std::vector<uint8_t>(bmp.begin() + 66, bmp.begin() + 69));
    ASSERT_TRUE(png.GetBitmap());
    // The picture built from the BMP image is read with a top-left origin, so the pixels match the
    // ones painted.
    EXPECT_EQ(RGB(255, 0, 0), png.GetBitmap()->GetPixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), png.GetBitmap()->GetPixel(2, 1));

    CPngBitmap wide(Write("four.png", 4, 1, [](int, int) { return Pixel{}; }).c_str());
    // 4 pixels × 3 bytes = 12 is already a multiple of 4, so there is no padding: 54 + 12 = 66.
    EXPECT_EQ(66u, wide.BmpImage().size());
}

TEST_F(PngBitmap, TransparencyIsLaidOnWhite) {
    CPngBitmap png(Write(
                       "clear.png", 2, 1,
                       [](int x, int) {
                           // Both pixels are black; x 0 is opaque and x 1 fully transparent, so
                           // only the second should come out white.
                           return Pixel{RGB(0, 0, 0), BYTE(x ? 0 : 255)};
                       },
                       true)
                       .c_str());
    ASSERT_TRUE(png.GetBitmap());
    EXPECT_EQ(RGB(0, 0, 0), png.GetBitmap()->GetPixel(0, 0));
    EXPECT_EQ(RGB(255, 255, 255), png.GetBitmap()->GetPixel(1, 0));
}

// Each file that gives no picture says why on the debug output, by the decoder's number.
TEST_F(PngBitmap, FilesThatAreNoPngGiveNoPictureAndADebugLine) {
    std::ofstream((dir / "text.png").string()) << "not a picture";
    // A real PNG cut off in its pixel data.
    const auto whole = fixtures::ReadFile(
        Write("whole.png", 40, 40, [](int x, int y) { return Pixel{RGB(BYTE(x * 6), BYTE(y * 6), 0)}; }));
    {
        std::ofstream cut((dir / "cut.png").string(), std::ios::binary);
        // Writes only the first half of the valid file's bytes.
        cut.write(reinterpret_cast<const char *>(whole.data()), std::streamsize(whole.size() / 2));
    }
    struct Case {
        std::string path;
        const char *line;
    };
    const Case cases[] = {
        {(dir / "missing.png").string(), "decodeWithState: 1\n"},
        {"/dev/zero", "decodeWithState: 1\n"},
        {(dir / "text.png").string(), "decodeWithState: 2\n"},
        {(dir / "cut.png").string(), "decodeWithState: 4\n"},
        // Wider than the BMP image's 16-bit width.
        {Write("wide.png", 70000, 1, [](int, int) { return Pixel{}; }), "decodeWithState: 3\n"},
    };
    for (const Case &c : cases) {
        // The debug line goes to standard error and is compared whole, newline included.
        testing::internal::CaptureStderr();
        CPngBitmap png(c.path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.path;
        EXPECT_FALSE(png.GetBitmap()) << c.path;
        // A failed decode leaves no BMP image behind either.
        EXPECT_TRUE(png.BmpImage().empty());
    }
}

// The file's bytes, the decoded pixels, the BMP image and the picture made from it are held
// at once: a file whose picture would not fit what is left for pictures is refused from its
// header, before any of them is taken, however small the file.
TEST_F(PngBitmap, APictureThatDoesNotFitTheBudgetIsRefusedFromItsHeader) {
    const std::string liar = (dir / "liar.png").string();
    // The header claims 8192 × 8192 while the file itself stays under 1024 bytes.
    ASSERT_TRUE(fixtures::WritePngClaiming(liar, 8192, 8192));
    ASSERT_LT(std::filesystem::file_size(liar), 1024u);
    const std::string real =
        Write("real.png", 600, 400, [](int x, int) { return Pixel{RGB(BYTE(x), 0, 0)}; });
    // The budget is set relative to the bytes pictures already hold, so each case measures only
    // what this one file needs.
    const size_t held = platform::PictureBytesInUse();
    // Three copies of 600 × 400 × 3 = 720000 bytes (1800-byte rows need no padding), plus the file
    // and the 54-byte header; one byte less than this must be refused.
    const size_t working = std::filesystem::file_size(real) + 600 * 400 * 3 * 3 + 54;
    struct Case {
        std::string path;
        size_t budget;
        const char *line;
    };
    const Case cases[] = {
        {liar, platform::kDefaultPictureBudget, "decodeWithState: 3\n"},
        {real, working - 1, "decodeWithState: 3\n"},
        {real, working, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.budget));
        platform::SetPictureBudget(held + c.budget);
        testing::internal::CaptureStderr();
        CPngBitmap png(c.path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        // A picture exists exactly when no debug line was written.
        EXPECT_EQ(png.GetBitmap() != nullptr, *c.line == '\0');
        EXPECT_EQ(png.Pixels().empty(), *c.line != '\0');
    }
}

TEST_F(PngBitmap, FramesAreCutFromTheTopLeftAndRefusedBeyondThePicture) {
    // 100 x 20, each 30-pixel column band its own grey.
    const std::string path = Write("strip.png", 100, 20, [](int x, int) {
        // Bands: x 0–29 gives 0, 30–59 gives 60, 60–89 gives 120, 90–99 gives 180.
        const BYTE v = static_cast<BYTE>(x / 30 * 60);
        return Pixel{RGB(v, v, v)};
    });
    CPngBitmap png(path.c_str(), 30, 20);
    // 100 / 30 gives 3 whole columns; the last 10 pixels form no frame.
    EXPECT_EQ(3, png.Columns());
    EXPECT_EQ(1, png.Rows());
    platform::RecordingDC dc;
    ASSERT_TRUE(png.DrawFrameByIndex(&dc, 5, 6, 2));
    const auto images = dc.CallsOf(DrawKind::StretchImage);
    ASSERT_EQ(1u, images.size());
    // Frame 2 is drawn at (5, 6) with its own size, 30 × 20, ending at (35, 26).
    EXPECT_EQ(CRect(5, 6, 35, 26), images[0].rect);
    EXPECT_EQ(CSize(30, 20), images[0].imageSize);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(png.DrawFrameByIndex(&dc, 0, 0, 3));
    EXPECT_FALSE(png.DrawFrame(&dc, 0, 0, 0, 1));
    // Each refused frame writes this text with no newline, so two refusals give it twice.
    const std::string refused = std::string("BitBlt: ") + std::strerror(EINVAL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), refused + refused);

    CPngBitmap tooWide(path.c_str(), 200, 20);
    // A frame wider than the picture gives no columns, so every index is refused.
    EXPECT_EQ(0, tooWide.Columns());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tooWide.DrawFrameByIndex(&dc, 0, 0, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), refused);
    // With no frame size, the whole picture is its one frame.
    CPngBitmap whole(path.c_str());
    EXPECT_TRUE(whole.DrawFirstFrame(&dc, 0, 0));
    EXPECT_EQ(CSize(100, 20), dc.CallsOf(DrawKind::StretchImage).back().imageSize);
}

} // namespace

#include "objects/DiagramQRCode.h"
#include "platform/MemoryDC.h"

namespace {

// A drawing surface whose pixels are given: left half black.
class HalfBlackSurface : public platform::MemoryDC {
public:
    CDC &Dc() override { return m_dc; }
    CSize GetSize() const override { return CSize(40, 10); }
    std::vector<uint8_t> ReadPixels() override {
        // 40 × 10 pixels at 3 bytes each, all white to begin with; columns 0 to 19 are then made
        // black.
        std::vector<uint8_t> rgb(40 * 10 * 3, 255);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                rgb[(size_t(y) * 40 + size_t(x)) * 3] = rgb[(size_t(y) * 40 + size_t(x)) * 3 + 1] =
                    rgb[(size_t(y) * 40 + size_t(x)) * 3 + 2] = 0;
        return rgb;
    }

private:
    platform::RecordingDC m_dc;
};

TEST_F(PngBitmap, ARegionOfASurfaceIsSavedAsAFreshOneBitFile) {
    HalfBlackSurface surface;
    const std::string path = (dir / "region.bmp").string();
    { std::ofstream(path) << std::string(5000, 'x'); } // a longer old file leaves no tail
    ASSERT_TRUE(SaveRegionAsBmpFile(&surface, CRect(16, 2, 24, 6), 0, CString(path.c_str())));
    const auto bmp = fixtures::ReadFile(path);
    // An 8 × 4 region at 1 bit per pixel needs one byte per row, padded to 4: 4 rows × 4 = 16
    // bytes after 62 header bytes (54 plus a two-entry palette of 4 bytes each).
    ASSERT_EQ(size_t(62 + 4 * 4), bmp.size());
    EXPECT_EQ(62, bmp[10]);
    // Region column 3 is surface x 19, the last black column; column 4 is x 20, the first white
    // one.
    EXPECT_TRUE(fixtures::MonoBlack(bmp, 3, 0));
    EXPECT_FALSE(fixtures::MonoBlack(bmp, 4, 3));
    EXPECT_FALSE(SaveRegionAsBmpFile(&surface, CRect(0, 0, 5, 5), 0, CString()));
    // This region lies wholly outside the 40 × 10 surface.
    EXPECT_FALSE(SaveRegionAsBmpFile(&surface, CRect(50, 50, 60, 60), 0, CString(path.c_str())));
}

} // namespace
