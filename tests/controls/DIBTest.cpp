// CDIB: rows and strides, BMP files and packed blocks, scaling and the reduction to 8 bits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/controls/DIB.h"
#include "tests/support/FileWriterAtWork.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/TempDir.h"

namespace {

TEST(DIB, StridesFollowTheBitCountAndSizesAreCheckedFirst) {
    struct Case {
        int w, bits, stride, palette;
    };
    // Rows round up to 4 bytes. 3 px × 24 bits = 9 bytes, giving 12. 33 px × 1 bit = 5 bytes,
    // giving 8. 5 × 4 bits = 3 bytes, giving 4. 5 × 8 bits = 5 bytes, giving 8. The palette has 2,
    // 16 or 256 entries for 1, 4 or 8 bits, and none for 24.
    for (const Case &c : {Case{3, 24, 12, 0}, Case{33, 1, 8, 2}, Case{5, 4, 4, 16}, Case{5, 8, 8, 256}}) {
        CDIB dib;
        ASSERT_TRUE(dib.Create(c.w, 2, c.bits));
        EXPECT_EQ(c.stride, dib.Stride());
        EXPECT_EQ(c.palette, dib.PaletteSize());
    }
    CDIB dib;
    // All of these are refused: zero or negative width, 16 bits, a 40000-pixel width, and
    // 30000×30000 at 24 bits.
    for (auto [w, h, bits] : {std::tuple{0, 1, 8}, {-1, 5, 8}, {5, 5, 16}, {40000, 2, 8}, {30000, 30000, 24}})
        EXPECT_FALSE(dib.Create(w, h, bits)) << w << "x" << h << "x" << bits;
}

TEST(DIB, PixelsAndTheirOutOfRangeAnswers) {
    CDIB dib;
    ASSERT_TRUE(dib.Create(4, 3, 24));
    dib.SetPixel24(1, 2, RGB(10, 20, 30));
    EXPECT_EQ(RGB(10, 20, 30), dib.GetPixel24(1, 2));
    // A 24-bit read outside the picture gives 0.
    EXPECT_EQ(0u, dib.GetPixel24(4, 0));
    CDIB eight;
    ASSERT_TRUE(eight.Create(4, 3, 8));
    eight.SetPixel8(3, 0, 7);
    EXPECT_EQ(7, eight.GetPixel8(3, 0));
    // For 8-bit reads, an x past the width gives 4 and a y past the height gives 3. The test pins
    // down both answers.
    EXPECT_EQ(4, eight.GetPixel8(9, 0));
    EXPECT_EQ(3, eight.GetPixel8(0, 9));
    eight.ReplaceIndex(7, 9);
    EXPECT_EQ(9, eight.GetPixel8(3, 0));
    // After the replace, two values remain: the single 9 and the value every other pixel holds.
    EXPECT_EQ(2, eight.CountColors());
}

TEST(DIB, A256ColourPictureSurvivesItsFileAndItsPackedBlock) {
    CDIB dib;
    ASSERT_TRUE(dib.Create(5, 3, 8));
    std::vector<BYTE> palette(256 * 3);
    for (int i = 0; i < 256 * 3; ++i)
        palette[size_t(i)] = static_cast<BYTE>(i * 7);
    dib.SetPaletteRGB(palette.data(), 256);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            dib.SetPixel8(x, y, static_cast<BYTE>(x * 40 + y));
    const TempDir dir("tabrino-dib");
    const std::string path = dir.Path() + "/a.bmp";
    { std::ofstream(path) << std::string(20000, 'x'); }
    ASSERT_TRUE(dib.SaveBmpFile(path));
    // The size is 1102 bytes: a 14-byte file header, a 40-byte info header, 256 four-byte palette
    // entries, and 3 rows of stride 8.
    EXPECT_EQ(14 + 40 + 1024 + 8 * 3, std::filesystem::file_size(path));
    CDIB loaded;
    ASSERT_TRUE(loaded.LoadBmpFile(path));
    EXPECT_EQ(dib.PackedDIB(), loaded.PackedDIB());
    CDIB fromBlock(dib.PackedDIB());
    EXPECT_EQ(dib.PackedDIB(), fromBlock.PackedDIB());
    std::filesystem::remove(path);

    { std::ofstream(path) << "XM not a bitmap at all, long enough to hold a header...................."; }
    EXPECT_FALSE(loaded.LoadBmpFile(path));
    EXPECT_EQ(5, loaded.Width()); // unchanged
    EXPECT_FALSE(loaded.LoadBmpFile("/dev/zero"));
    std::filesystem::remove(path);
}

// A picture file that another program appends to or cuts short while it is read: no more
// is read than the size counted when the read began, and the picture loads as counted or not
// at all.
TEST(DIB, AFileChangingWhileItIsReadLoadsAsCountedOrNotAtAll) {
    CDIB noise;
    ASSERT_TRUE(noise.Create(1200, 1200, 24));
    uint32_t h = 1;
    for (int y = 0; y < noise.Height(); ++y)
        for (int x = 0; x < noise.Width(); ++x) {
            // A linear congruential step gives varied pixels. The 24-bit 1200×1200 file is 1200 ×
            // 3600 + 54 = 4,320,054 bytes, large enough to be read while the writer works on it.
            h = h * 1664525u + 1013904223u;
            noise.SetPixel24(x, y, h >> 8);
        }
    const TempDir dir("tabrino-dib");
    const std::string pristine = dir.Path() + "/pristine.bmp";
    ASSERT_TRUE(noise.SaveBmpFile(pristine));
    const uint64_t counted = std::filesystem::file_size(pristine);
    for (const auto change :
         {support::FileWriterAtWork::Change::Grow, support::FileWriterAtWork::Change::Shrink}) {
        SCOPED_TRACE(change == support::FileWriterAtWork::Change::Grow ? "growing" : "shrinking");
        const std::string path = dir.Path() + "/changing.bmp";
        std::filesystem::copy_file(pristine, path);
        CDIB loaded;
        BOOL ok = FALSE;
        uint64_t read = 0;
        {
            support::FileWriterAtWork writer(path, change);
            ASSERT_TRUE(writer.Watching());
            // Counts the bytes read from disk while LoadBmpFile runs, with the writer growing or
            // shrinking the file at the same time.
            read = support::BytesReadDuring([&] { ok = loaded.LoadBmpFile(path); });
        }
        EXPECT_LE(read, counted + 4096); // and the writer's notice of the read
        // A failed load is allowed, but a successful one must equal the picture as first saved.
        if (ok) {
            EXPECT_EQ(loaded.PackedDIB(), noise.PackedDIB());
        }
        std::filesystem::remove(path);
    }
}

// A picture made elsewhere keeps its whole header, resolution included: saved again, the
// file comes back byte for byte, and so does its packed block.
TEST(DIB, ALoadedPictureKeepsItsWholeHeader) {
    BITMAPINFOHEADER info;
    info.biWidth = 3;
    info.biHeight = 2;
    info.biBitCount = 8;
    info.biXPelsPerMeter = 2835;
    info.biYPelsPerMeter = 3780;
    // A resolution and important-colour count that are not defaults, so the round trip proves the
    // header is kept whole.
    info.biClrImportant = 17;
    std::vector<RGBQUAD> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i * 3), 0};
    platform::BmpFile bmp = platform::NewBmpFile(info, colours);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            bmp.Row(y)[x] = static_cast<uint8_t>(x * 10 + y);
    const TempDir dir("tabrino-dib");
    const std::string in = dir.Path() + "/in.bmp", out = dir.Path() + "/out.bmp";
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char *>(bmp.bytes.data()),
               static_cast<std::streamsize>(bmp.bytes.size()));

    CDIB dib;
    ASSERT_TRUE(dib.LoadBmpFile(in));
    ASSERT_TRUE(dib.SaveBmpFile(out));
    std::ifstream saved(out, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bmp.bytes, bytes);

    // The packed block is the file minus its file header.
    const std::vector<uint8_t> packed(bmp.bytes.begin() + platform::kBmpFileHeaderBytes, bmp.bytes.end());
    EXPECT_EQ(packed, CDIB(packed).PackedDIB());
}

TEST(DIB, ScaledCopiesRepeatPixelsOrCarryTheError) {
    CDIB src;
    ASSERT_TRUE(src.Create(2, 2, 8));
    src.SetPixel8(0, 0, 1);
    src.SetPixel8(1, 0, 2);
    src.SetPixel8(0, 1, 3);
    src.SetPixel8(1, 1, 4);
    CDIB whole;
    ASSERT_TRUE(whole.Create(4, 6, 8));
    // 2×2 into 4×6 repeats each source pixel 2 wide and 3 tall. (1,2) comes from (0,0), which is
    // 1. (2,0) comes from (1,0), which is 2. (3,5) comes from (1,1), which is 4.
    src.ScaledCopy(whole);
    EXPECT_EQ(1, whole.GetPixel8(1, 2));
    EXPECT_EQ(2, whole.GetPixel8(2, 0));
    EXPECT_EQ(4, whole.GetPixel8(3, 5));
    CDIB odd;
    ASSERT_TRUE(odd.Create(3, 3, 8));
    // In the 3×3 copy, which does not divide evenly, the corners still take the source corners.
    src.ScaledCopy(odd);
    EXPECT_EQ(1, odd.GetPixel8(0, 0));
    EXPECT_EQ(4, odd.GetPixel8(2, 2));
}

TEST(DIB, ReductionToEightBitsTakesTheNearestPaletteEntry) {
    CDIB rgb;
    ASSERT_TRUE(rgb.Create(2, 1, 24));
    // Stored blue, green, red: a COLORREF's bytes in memory order.
    rgb.SetPixel24(0, 0, RGB(250, 250, 250)); // near white
    rgb.SetPixel24(1, 0, RGB(0, 0, 200));     // a red pixel as stored (red byte last)
    CDIB eight;
    ASSERT_TRUE(eight.Create(2, 1, 8));
    std::vector<BYTE> palette = {0, 0, 0, 255, 255, 255, 255, 0, 0};
    // The palette is black at 0, white at 1 and red at 2. Near-white goes to 1, and the stored red
    // pixel goes to 2.
    eight.SetPaletteRGB(palette.data(), 3);
    ASSERT_TRUE(eight.ToEightBit(rgb));
    EXPECT_EQ(1, eight.GetPixel8(0, 0));
    EXPECT_EQ(2, eight.GetPixel8(1, 0));

    CDIB gamma;
    ASSERT_TRUE(gamma.Create(1, 1, 8));
    gamma.SetGamma(2.0, true);
    const BYTE grey[3] = {128, 128, 128};
    gamma.SetPaletteRGB(grey, 1);
    // Under gamma 2.0, a grey of 128 comes back as 64.
    EXPECT_EQ(RGB(64, 64, 64), gamma.PaletteColor(0));
}

TEST(DIB, DrawsThroughTheDrawingSurface) {
    CDIB dib;
    ASSERT_TRUE(dib.Create(3, 2, 1));
    platform::RecordingDC dc;
    dib.Draw(&dc, 5, 6);
    dib.StretchDraw(&dc, CRect(0, 0, 30, 20));
    const auto images = dc.CallsOf(platform::DrawKind::StretchImage);
    ASSERT_EQ(2u, images.size());
    // Draw at (5,6) covers (5,6) to (8,8) for the 3×2 image. The stretched draw still carries the
    // 3×2 source size.
    EXPECT_EQ(CRect(5, 6, 8, 8), images[0].rect);
    EXPECT_EQ(CSize(3, 2), images[1].imageSize);
}

} // namespace
