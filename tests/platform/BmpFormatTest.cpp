// BMP headers and layout: fields at the offsets Windows gives them, headers cut short read
// as zeros without reading past the bytes, and new files laid out bottom-up with padded
// rows and their colour table.
#include "platform/BmpFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A file header and a 40-byte info header with a different value in every field, as
// Windows lays them out.
const Bytes kHeaders = {
    'B',  'M',  0x36, 0x12, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x76, 0x00, 0x00, 0x00, // size 0x1236, bits at 118
    0x28, 0x00, 0x00, 0x00,                   // biSize 40
    0x0B, 0x01, 0x00, 0x00,                   // biWidth 267
    0xFB, 0xFF, 0xFF, 0xFF,                   // biHeight -5 (top-down)
    0x01, 0x00,                               // biPlanes
    0x04, 0x00,                               // biBitCount
    0x00, 0x00, 0x00, 0x00,                   // biCompression
    0xA0, 0x02, 0x00, 0x00,                   // biSizeImage 672
    0xC2, 0x1E, 0x00, 0x00,                   // 7874 pixels a metre across
    0x13, 0x0B, 0x00, 0x00,                   // 2835 down
    0x10, 0x00, 0x00, 0x00,                   // biClrUsed 16
    0x03, 0x00, 0x00, 0x00,                   // biClrImportant 3
};

void ExpectFields(const BITMAPINFOHEADER &h) {
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 267);
    EXPECT_EQ(h.biHeight, -5);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 4);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, 672u);
    EXPECT_EQ(h.biXPelsPerMeter, 7874);
    EXPECT_EQ(h.biYPelsPerMeter, 2835);
    EXPECT_EQ(h.biClrUsed, 16u);
    EXPECT_EQ(h.biClrImportant, 3u);
}

TEST(BmpHeaders, FieldsSitWhereWindowsPutsThem) {
    const std::span<const uint8_t> file(kHeaders);
    EXPECT_TRUE(platform::HasBmpMagic(file));
    const platform::BmpFileHeader f = platform::ReadBmpFileHeader(file);
    EXPECT_EQ(f.size, 0x1236u);
    EXPECT_EQ(f.offBits, 118u);
    const BITMAPINFOHEADER info = platform::ReadBmpInfoHeader(file.subspan(platform::kBmpFileHeaderBytes));
    ExpectFields(info);

    // Written back, the same bytes.
    Bytes written(kHeaders.size(), 0xEE);
    platform::WriteBmpFileHeader(written.data(), f);
    platform::WriteBmpInfoHeader(written.data() + platform::kBmpFileHeaderBytes, info);
    EXPECT_EQ(written, kHeaders);
}

TEST(BmpHeaders, TheOldCoreHeaderHoldsSixteenBitSizes) {
    // 12 bytes: size, width 40000 (unsigned), height -3 (signed: top-down), planes, bits.
    const Bytes core = {12, 0, 0, 0, 0x40, 0x9C, 0xFD, 0xFF, 1, 0, 24, 0};
    const BITMAPINFOHEADER h = platform::ReadBmpCoreHeader(core);
    EXPECT_EQ(h.biSize, 12u);
    EXPECT_EQ(h.biWidth, 40000);
    EXPECT_EQ(h.biHeight, -3);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biClrUsed, 0u);
}

TEST(BmpHeaders, BytesCutShortReadAsZerosAndNothingBeyond) {
    // Each cut copied to a buffer of its own size, so a read past it is a fault the
    // sanitizer build reports.
    struct Case {
        size_t cut;
        uint32_t size, offBits;
        int32_t width;
        uint16_t bits;
        uint32_t clrImportant;
    } cases[] = {
        {1, 0, 0, 0, 0, 0},
        {5, 0, 0, 0, 0, 0},
        {6, 0x1236, 0, 0, 0, 0},
        {13, 0x1236, 0, 0, 0, 0},
        {14 + 7, 0x1236, 118, 0, 0, 0},
        {14 + 8, 0x1236, 118, 267, 0, 0},
        {14 + 16, 0x1236, 118, 267, 4, 0},
        {14 + 39, 0x1236, 118, 267, 4, 0},
        {14 + 40, 0x1236, 118, 267, 4, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cut);
        const Bytes cut(kHeaders.begin(), kHeaders.begin() + static_cast<long>(c.cut));
        const platform::BmpFileHeader f = platform::ReadBmpFileHeader(cut);
        EXPECT_EQ(f.size, c.size);
        EXPECT_EQ(f.offBits, c.offBits);
        const std::span<const uint8_t> info =
            std::span<const uint8_t>(cut).subspan(std::min(cut.size(), platform::kBmpFileHeaderBytes));
        const BITMAPINFOHEADER h = platform::ReadBmpInfoHeader(info);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biBitCount, c.bits);
        EXPECT_EQ(h.biClrImportant, c.clrImportant);
    }
    EXPECT_FALSE(platform::HasBmpMagic(Bytes{'B'}));
    EXPECT_FALSE(platform::HasBmpMagic(Bytes{'M', 'B', 0, 0}));
}

TEST(BmpNewFile, RowsRunBottomUpPaddedToWholeWords) {
    struct Case {
        int width, height, bits;
        size_t colours, stride;
    } cases[] = {
        // clang-format off
        {1, 3, 1, 2, 4},
        {32, 2, 1, 2, 4},
        {33, 2, 1, 2, 8},
        {7, 1, 4, 16, 4},
        {5, 2, 8, 256, 8},
        {3, 2, 24, 0, 12},
        {4, 2, 24, 0, 12},
        {3, 1, 32, 0, 12},
        // clang-format on
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        BITMAPINFOHEADER info;
        info.biSize = 99; // set by the writer
        info.biPlanes = 7;
        info.biCompression = 3;
        info.biWidth = c.width;
        info.biHeight = c.height;
        info.biBitCount = static_cast<uint16_t>(c.bits);
        info.biClrUsed = 5; // kept as given
        std::vector<RGBQUAD> colours(c.colours);
        for (size_t i = 0; i < c.colours; ++i)
            colours[i] = RGBQUAD{uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 0};
        platform::BmpFile bmp = platform::NewBmpFile(info, colours);

        const size_t offBits = 14 + 40 + 4 * c.colours;
        ASSERT_EQ(bmp.bytes.size(), offBits + c.stride * size_t(c.height));
        EXPECT_EQ(bmp.stride, c.stride);
        EXPECT_EQ(bmp.offBits, offBits);
        const platform::BmpFileHeader f = platform::ReadBmpFileHeader(bmp.bytes);
        EXPECT_EQ(f.size, bmp.bytes.size());
        EXPECT_EQ(f.offBits, offBits);
        const BITMAPINFOHEADER h =
            platform::ReadBmpInfoHeader(std::span<const uint8_t>(bmp.bytes).subspan(14));
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biCompression, 0u);
        EXPECT_EQ(h.biClrUsed, 5u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height);
        EXPECT_EQ(h.biBitCount, c.bits);
        for (size_t i = 0; i < c.colours; ++i) {
            const uint8_t *entry = bmp.bytes.data() + 54 + 4 * i;
            ASSERT_EQ(Bytes(entry, entry + 4), (Bytes{uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 0})) << i;
        }
        for (size_t i = offBits; i < bmp.bytes.size(); ++i)
            ASSERT_EQ(bmp.bytes[i], 0) << i;
        // The top row is stored last, the bottom row first.
        EXPECT_EQ(bmp.Row(0), bmp.bytes.data() + offBits + c.stride * size_t(c.height - 1));
        EXPECT_EQ(bmp.Row(c.height - 1), bmp.bytes.data() + offBits);
    }
}

} // namespace
