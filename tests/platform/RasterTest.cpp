/*
 * Tests platform::Raster decoding BMP at 1, 4, 8, 24 and 32 bits, PNG and JPEG, and its refusal of
 * damaged or hostile input with a reason. It also tests quarter turns, nearest-neighbour
 * stretching, bounded pixel access and the 1-bit BMP encoder with its size and darkness rules.
 * Inputs are built in memory: MakeBmp writes BMPs byte by byte from the shared kPicture, while
 * EncodePng and EncodeJpeg use libpng's simplified API and libjpeg. Some tests shell out to
 * ImageMagick's convert and skip when it is absent.
 */
#include "platform/Raster.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/RegularFile.h"
#include "platform/TempFolder.h"

using platform::Raster;

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low 16 bits little-endian, the byte order of BMP headers; the caller must have sized
// v past at + 1.
void Put16(Bytes &v, size_t at, uint32_t x) {
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
}

// Stores all four bytes little-endian, lowest first, at at..at+3.
void Put32(Bytes &v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = uint8_t(x >> (8 * i));
}

// A 3 x 2 picture with six different colours, top row first.
const COLORREF kPicture[2][3] = {
    {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0)},
    {RGB(0, 0, 255), RGB(255, 255, 255), RGB(10, 20, 30)},
};

// Writes kPicture (or any picture given as palette indexes / colours) as a BMP of the given
// depth, the way common writers do: BITMAPINFOHEADER, palette for <= 8 bits, rows padded.
Bytes MakeBmp(int bpp, bool topDown, int width = 3, int height = 2) {
    // The palette collects distinct colours in first-seen order, so indexes are dense from 0: six
    // entries for kPicture, two at 1 bit.
    std::vector<COLORREF> palette;
    std::vector<std::vector<int>> index(static_cast<size_t>(height),
                                        std::vector<int>(static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Larger pictures tile kPicture by taking y mod 2 and x mod 3.
            COLORREF c = kPicture[y % 2][x % 3];
            // Only two colours fit at 1 bit, so black and blue map to black and the rest to white;
            // the tests that check loaded pixels apply the same mapping.
            if (bpp == 1)
                c = (c == RGB(0, 0, 0) || c == RGB(0, 0, 255)) ? RGB(0, 0, 0) : RGB(255, 255, 255);
            size_t i = 0;
            while (i < palette.size() && palette[i] != c)
                ++i;
            if (i == palette.size())
                palette.push_back(c);
            index[size_t(y)][size_t(x)] = int(i);
        }
    // Up to 8 bits the table has 2^bpp entries of 4 bytes (blue, green, red, reserved), e.g. 1024
    // bytes at 8 bits; deeper images have no palette.
    const size_t paletteBytes = bpp <= 8 ? (size_t(1) << bpp) * 4 : 0;
    // Rows round up to whole 4-byte units: width 3 at 24 bits is 72 bits, and (72 + 31) / 32 * 4 =
    // 12 bytes, 9 of them used.
    const size_t stride = (size_t(width) * size_t(bpp) + 31) / 32 * 4;
    // 54 is the 14-byte file header plus the 40-byte BITMAPINFOHEADER; the pixel data follows the
    // palette.
    const size_t off = 54 + paletteBytes;
    Bytes b(off + stride * size_t(height), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, uint32_t(off));
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(width));
    // A negative height marks a top-down file, while a positive one stores the bottom row first.
    Put32(b, 22, uint32_t(topDown ? -height : height));
    Put16(b, 26, 1);
    Put16(b, 28, uint32_t(bpp));
    // Only used entries are filled, and the rest of the 2^bpp table stays zero; the colours-used
    // field at offset 46 is left 0.
    for (size_t i = 0; bpp <= 8 && i < palette.size(); ++i) {
        b[54 + i * 4] = uint8_t(GetBValue(palette[i]));
        b[54 + i * 4 + 1] = uint8_t(GetGValue(palette[i]));
        b[54 + i * 4 + 2] = uint8_t(GetRValue(palette[i]));
    }
    for (int y = 0; y < height; ++y) {
        // Picture row y is written to file row y when top-down and to height - 1 - y otherwise.
        uint8_t *row = &b[off + stride * size_t(topDown ? y : height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const COLORREF c = palette[size_t(index[size_t(y)][size_t(x)])];
            // At 24 and 32 bits each pixel is blue, green, red; at 32 bits the fourth byte stays
            // 0, as in BI_RGB files.
            if (bpp >= 24) {
                uint8_t *p = row + size_t(x) * size_t(bpp / 8);
                p[0] = uint8_t(GetBValue(c));
                p[1] = uint8_t(GetGValue(c));
                p[2] = uint8_t(GetRValue(c));
            } else {
                // Packed indexes go most significant bits first: at 4 bits pixel x = 1 starts at
                // bit 4, so the shift is 8 - 4 - 4 = 0 and it fills the low nibble of byte 0.
                const size_t bit = size_t(x) * size_t(bpp);
                row[bit / 8] |= uint8_t(index[size_t(y)][size_t(x)] << (8 - bpp - bit % 8));
            }
        }
    }
    return b;
}

// Builds kPicture directly as a Raster, used both as encoder input and as the expected result.
Raster MakePicture(int bpp = 24) {
    Raster r(3, 2, bpp);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            r.SetPixel(x, y, kPicture[y][x]);
    return r;
}

// Uses libpng's simplified write API twice: the first call with a null buffer only reports the
// needed size, and the second writes into a buffer of that size. The format is BGRA for 32-bit
// rasters and BGR otherwise.
Bytes EncodePng(const Raster &r) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(r.Width());
    image.height = png_uint_32(r.Height());
    image.format = r.BitsPerPixel() == 32 ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, r.Row(0), png_int_32(r.RowBytes()), nullptr);
    Bytes out(size);
    EXPECT_TRUE(
        png_image_write_to_memory(&image, out.data(), &size, 0, r.Row(0), png_int_32(r.RowBytes()), nullptr))
        << image.message;
    // The second call sets size to the bytes actually written.
    out.resize(size);
    return out;
}

// Compresses to memory at quality 95, one Raster row per scanline, as the libjpeg-turbo BGR colour
// space with input_components fixed at 3, so only 24-bit rasters fit.
Bytes EncodeJpeg(const Raster &r) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(r.Width());
    c.image_height = JDIMENSION(r.Height());
    c.input_components = 3;
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // jpeg_write_scanlines takes non-const rows, hence the cast.
        JSAMPROW row = const_cast<JSAMPROW>(r.Row(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The data is copied into the vector before the compressor is destroyed and the buffer freed.
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

// True when each of red, green and blue differs by at most tol; used where decoding is lossy.
bool Near(COLORREF a, COLORREF b, int tol) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tol && std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

// Compares size and colour only; alpha and bit depth are not looked at.
bool SamePixels(const Raster &a, const Raster &b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

bool HaveConvert() {
    // The static runs convert -version once and keeps the answer for the rest of the process.
    static const bool have = std::system("convert -version >/dev/null 2>&1") == 0;
    return have;
}

// Collects a command's standard output through popen in 256-byte pieces; if popen fails the result
// is empty.
std::string RunText(const std::string &cmd) {
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------
// BMP loading

struct BmpCase {
    int bpp;
    bool topDown;
};

class RasterBmpDepths : public ::testing::TestWithParam<BmpCase> {};

// Every depth is decoded in both row orders; 1, 4, 8 and 24-bit files come back as 24-bit rasters,
// and only 32-bit files stay 32-bit.
TEST_P(RasterBmpDepths, EveryPixelLandsWhereItBelongs) {
    const BmpCase c = GetParam();
    std::string error;
    Raster r = Raster::FromBmp(MakeBmp(c.bpp, c.topDown), &error);
    ASSERT_TRUE(r.IsValid()) << error;
    ASSERT_EQ(r.Width(), 3);
    ASSERT_EQ(r.Height(), 2);
    EXPECT_EQ(r.BitsPerPixel(), c.bpp == 32 ? 32 : 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            COLORREF want = kPicture[y][x];
            if (c.bpp == 1)
                want = (want == RGB(0, 0, 0) || want == RGB(0, 0, 255)) ? RGB(0, 0, 0) : RGB(255, 255, 255);
            EXPECT_EQ(r.GetPixel(x, y), want) << "x " << x << " y " << y;
            // 32-bit BI_RGB files leave the fourth byte 0; that must not read as transparent.
            EXPECT_EQ(r.GetAlpha(x, y), 255);
        }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Depths, RasterBmpDepths,
    ::testing::Values(
        BmpCase{1, false},
        BmpCase{1, true},
        BmpCase{4, false},
        BmpCase{4, true},
        BmpCase{8, false},
        BmpCase{8, true},
        BmpCase{24, false},
        BmpCase{24, true},
        BmpCase{32, false},
        BmpCase{32, true}),
    [](const auto &info) {
        // Names each case like 8TopDown so a failing depth shows in the test name.
        return std::to_string(info.param.bpp) +
               (info.param.topDown ? "TopDown" : "BottomUp");
    });
// clang-format on

// Widths that leave partly used bytes and padded rows.
TEST(RasterBmp, OddWidthsReadTheirRowsAtTheRightStride) {
    // Widths 1, 5, 9, 13 and 33 leave partly used bytes at 1 and 4 bits and padding at every
    // depth; width 5 at 24 bits needs 15 bytes, padded to 16.
    for (int bpp : {1, 4, 8, 24}) {
        for (int width : {1, 5, 9, 13, 33}) {
            Raster r = Raster::FromBmp(MakeBmp(bpp, false, width, 3));
            ASSERT_TRUE(r.IsValid()) << bpp << " bits, width " << width;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x) {
                    COLORREF want = kPicture[y % 2][x % 3];
                    if (bpp == 1)
                        want = (want == RGB(0, 0, 0) || want == RGB(0, 0, 255)) ? RGB(0, 0, 0)
                                                                                : RGB(255, 255, 255);
                    ASSERT_EQ(r.GetPixel(x, y), want)
                        << bpp << " bits, width " << width << " at " << x << "," << y;
                }
        }
    }
}

TEST(RasterBmp, ThirtyTwoBitBitfieldsKeepTheirAlpha) {
    // BITMAPV5HEADER with BI_BITFIELDS and an alpha mask, as most 32-bit writers make it.
    const size_t off = 14 + 124;
    // 14 + 124 header bytes, then 8 bytes for two 32-bit pixels.
    Bytes b(off + 8, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, uint32_t(off));
    Put32(b, 14, 124);
    Put32(b, 18, 2);
    // Positive height 1: a single bottom-up row.
    Put32(b, 22, 1);
    Put16(b, 26, 1);
    Put16(b, 28, 32);
    // Compression 3 is BI_BITFIELDS; the masks at 54 to 66 are red, green, blue and alpha, so each
    // pixel value reads as alpha in the top byte, then red, green and blue.
    Put32(b, 30, 3);
    Put32(b, 54, 0x00FF0000);
    Put32(b, 58, 0x0000FF00);
    Put32(b, 62, 0x000000FF);
    Put32(b, 66, 0xFF000000);
    Put32(b, off, 0x80FF0000);     // red, half transparent
    Put32(b, off + 4, 0x000000FF); // blue, fully transparent
    std::string error;
    Raster r = Raster::FromBmp(b, &error);
    ASSERT_TRUE(r.IsValid()) << error;
    EXPECT_EQ(r.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(r.GetAlpha(0, 0), 0x80);
    EXPECT_EQ(r.GetPixel(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(r.GetAlpha(1, 0), 0);
}

// Broken and hostile headers are refused with a reason; none may crash or read past the
// data (this suite also runs under AddressSanitizer).
TEST(RasterBmp, HostileHeadersAreRefused) {
    // Each case spoils one field or the length of a fresh valid 24-bit 3 x 2 BMP at the offsets
    // MakeBmp writes: 10 pixel offset, 14 header size, 18 width, 22 height, 28 bits per pixel, 30
    // compression.
    struct Case {
        const char *name;
        void (*spoil)(Bytes &);
    } cases[] = {
        // clang-format off
        {"not BM", [](Bytes &b) { b[0] = 'X'; }},
        {"cut inside the file header", [](Bytes &b) { b.resize(10); }},
        {"cut inside the info header", [](Bytes &b) { b.resize(30); }},
        {"unknown header size", [](Bytes &b) { Put32(b, 14, 1000); }},
        {"header size past the end", [](Bytes &b) { Put32(b, 14, 124); b.resize(60); }},
        {"zero width", [](Bytes &b) { Put32(b, 18, 0); }},
        {"negative width", [](Bytes &b) { Put32(b, 18, uint32_t(-3)); }},
        {"zero height", [](Bytes &b) { Put32(b, 22, 0); }},
        {"most negative height", [](Bytes &b) { Put32(b, 22, 0x80000000u); }},
        {"huge width", [](Bytes &b) { Put32(b, 18, 0x7FFFFFFF); }},
        {"huge pixel count", [](Bytes &b) { Put32(b, 18, 30000); Put32(b, 22, 30000); }},
        {"16 bits per pixel", [](Bytes &b) { Put16(b, 28, 16); }},
        {"0 bits per pixel", [](Bytes &b) { Put16(b, 28, 0); }},
        {"RLE compression", [](Bytes &b) { Put32(b, 30, 1); }},
        {"bitfields on 24 bits", [](Bytes &b) { Put32(b, 30, 3); }},
        {"pixel offset past the end", [](Bytes &b) { Put32(b, 10, 0xFFFFFFF0u); }},
        {"pixel offset inside the header", [](Bytes &b) { Put32(b, 10, 20); }},
        {"pixel data cut short", [](Bytes &b) { b.resize(b.size() - 5); }},
        {"height larger than the data", [](Bytes &b) { Put32(b, 22, 2000); }},
        // clang-format on
    };
    for (const Case &c : cases) {
        Bytes b = MakeBmp(24, false);
        c.spoil(b);
        std::string error;
        Raster r = Raster::FromBmp(b, &error);
        EXPECT_FALSE(r.IsValid()) << c.name;
        // A refusal must also leave a non-empty reason.
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(RasterBmp, ShortOrMissingPaletteGivesBlackNotAWildRead) {
    Bytes b = MakeBmp(8, false);
    // Claim 2^32-1 colours: only the 256 an 8-bit image can use are looked at.
    Put32(b, 46, 0xFFFFFFFFu);
    EXPECT_TRUE(Raster::FromBmp(b).IsValid());

    // A 1-colour palette with index 1 in the pixels: the missing entry reads as black.
    Bytes one = MakeBmp(1, false);
    // Black is entry 0 because kPicture starts with black, so white pixels carry index 1, which
    // lies past the one-entry table.
    Put32(one, 46, 1);
    Raster r = Raster::FromBmp(one);
    ASSERT_TRUE(r.IsValid());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(r.GetPixel(x, y), RGB(0, 0, 0));
}

// Random damage to valid files of each kind: every result is either a valid image or a
// refusal with a reason.
TEST(RasterLoad, DamagedFilesNeverCrash) {
    // A 17 x 9 gradient gives the PNG and JPEG seeds real image data to damage.
    Raster pic(17, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x)
            pic.SetPixel(x, y, RGB(x * 15, y * 28, (x + y) * 9));
    const std::vector<Bytes> seeds = {
        MakeBmp(1, false, 13, 5), MakeBmp(4, true, 9, 4), MakeBmp(8, false, 7, 3), MakeBmp(24, false, 5, 5),
        MakeBmp(32, true, 4, 3),  EncodePng(pic),         EncodeJpeg(pic)};
    std::mt19937 rng(20261214);
    for (const Bytes &seed : seeds) {
        for (int round = 0; round < 300; ++round) {
            Bytes b = seed;
            // Each round makes 1 to 6 edits: overwrite a random byte, overwrite one of the first
            // 70 bytes, truncate, or flip one bit.
            const int edits = 1 + int(rng() % 6);
            for (int e = 0; e < edits; ++e) {
                switch (rng() % 4) {
                case 0:
                    b[rng() % b.size()] = uint8_t(rng());
                    break;
                case 1:
                    b[rng() % std::min<size_t>(b.size(), 70)] = uint8_t(rng());
                    break; // headers
                case 2:
                    // Truncation keeps at least 1 byte, so later rng() % b.size() never divides by
                    // zero.
                    b.resize(rng() % b.size() + 1);
                    break;
                default:
                    b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
                    break;
                }
            }
            std::string error;
            // FromMemory picks the decoder from the content. A damaged file may still decode, so
            // only the rule that a refusal carries a reason is checked.
            Raster r = Raster::FromMemory(b, &error);
            if (!r.IsValid()) {
                EXPECT_FALSE(error.empty());
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// PNG and JPEG

TEST(RasterPng, ColourAndAlphaComeBack) {
    for (int bpp : {24, 32}) {
        // At 32 bits one pixel is made fully transparent to prove alpha survives the round trip;
        // at 24 bits every alpha reads 255.
        Raster pic = MakePicture(bpp);
        if (bpp == 32)
            pic.SetPixel(1, 1, RGB(255, 255, 255), 0);
        std::string error;
        Raster r = Raster::FromPng(EncodePng(pic), &error);
        ASSERT_TRUE(r.IsValid()) << error;
        EXPECT_EQ(r.BitsPerPixel(), bpp);
        EXPECT_TRUE(SamePixels(r, pic)) << bpp;
        EXPECT_EQ(r.GetAlpha(1, 1), bpp == 32 ? 0 : 255);
        EXPECT_EQ(r.GetAlpha(0, 0), 255);
    }
}

TEST(RasterPng, BrokenFilesAreRefused) {
    const Bytes good = EncodePng(MakePicture());
    Bytes cut(good.begin(), good.begin() + long(good.size() / 2));
    Bytes badCrc = good;
    badCrc[40] ^= 0xFF; // inside the image data
    Bytes hugeSize = good;
    // IHDR width = 0x7FFFFFFF (CRC left wrong on purpose: either check must refuse it).
    hugeSize[16] = 0x7F, hugeSize[17] = hugeSize[18] = hugeSize[19] = 0xFF;
    for (const Bytes *b : {&cut, &badCrc, &hugeSize}) {
        std::string error;
        EXPECT_FALSE(Raster::FromPng(*b, &error).IsValid());
        EXPECT_FALSE(error.empty());
    }
}

TEST(RasterJpeg, DecodesCloseToTheSource) {
    // Black left half, white right half; the sampled columns 2 and 13 lie away from the edge at
    // column 8, and a tolerance of 12 per channel absorbs compression error.
    Raster pic(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pic.SetPixel(x, y, x < 8 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    std::string error;
    Raster r = Raster::FromJpeg(EncodeJpeg(pic), &error);
    ASSERT_TRUE(r.IsValid()) << error;
    ASSERT_EQ(r.Width(), 16);
    ASSERT_EQ(r.Height(), 16);
    EXPECT_TRUE(Near(r.GetPixel(2, 5), RGB(0, 0, 0), 12));
    EXPECT_TRUE(Near(r.GetPixel(13, 5), RGB(255, 255, 255), 12));

    Bytes garbage = {0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34};
    EXPECT_FALSE(Raster::FromJpeg(garbage, &error).IsValid());
    EXPECT_FALSE(error.empty());
}

// Each file's name disagrees with or says nothing about its content, so LoadFile must decide by
// the bytes; a refusal must name the full path.
TEST(RasterLoad, FileKindIsTakenFromTheContent) {
    const std::string dir = platform::TempFolder();
    ASSERT_FALSE(dir.empty());
    struct Case {
        const char *name;
        Bytes bytes;
        bool valid;
    } cases[] = {
        {"picture.png", MakeBmp(24, false), true}, // a BMP under a PNG name still loads
        {"picture.bmp", EncodePng(MakePicture()), true},
        {"picture.jpg", EncodeJpeg(MakePicture()), true},
        {"notes.txt", Bytes{'h', 'e', 'l', 'l', 'o'}, false},
        {"empty.bmp", Bytes{}, false},
    };
    for (const Case &c : cases) {
        const std::string path = dir + "/" + c.name;
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        // Nothing is written for the empty case, so the file exists with zero length.
        if (!c.bytes.empty())
            std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        std::string error;
        EXPECT_EQ(Raster::LoadFile(path, &error).IsValid(), c.valid) << c.name << ": " << error;
        if (!c.valid) {
            EXPECT_NE(error.find(path), std::string::npos) << error;
        }
    }
    std::string error;
    // A file that cannot be opened is refused too, and the reason names it.
    EXPECT_FALSE(Raster::LoadFile(dir + "/missing.png", &error).IsValid());
    EXPECT_NE(error.find("missing.png"), std::string::npos);
}

// ImageMagick writes the files; we must read what it writes.
TEST(RasterLoad, ReadsWhatImageMagickWrites) {
    if (!HaveConvert())
        GTEST_SKIP() << "ImageMagick convert not found";
    const std::string dir = platform::TempFolder();
    const std::string src = dir + "/src.ppm";
    {
        // 3 x 2 binary PPM of kPicture.
        FILE *f = std::fopen(src.c_str(), "wb");
        ASSERT_TRUE(f);
        // Binary PPM header: width 3, height 2, maximum sample 255, then red, green, blue bytes,
        // top row first.
        std::fprintf(f, "P6\n3 2\n255\n");
        for (auto &row : kPicture)
            for (COLORREF c : row) {
                const unsigned char px[3] = {
                    // clang-format off
                    uint8_t(GetRValue(c)),
                    uint8_t(GetGValue(c)),
                    uint8_t(GetBValue(c)),
                    // clang-format on
                };
                std::fwrite(px, 1, 3, f);
            }
        std::fclose(f);
    }
    // The format prefix picks ImageMagick's writer: BMP3 gives the classic header, and plain BMP
    // the larger V4 or V5 headers. PNG24 and PNG8 give truecolour and palette PNGs. JPEG gets 40
    // per channel because it stays lossy even at quality 100 with no chroma subsampling.
    struct Case {
        const char *out;
        const char *options;
        const char *format;
        int tolerance;
    } cases[] = {
        {"im24.bmp", "-type TrueColor", "BMP3:", 0},
        {"im8.bmp", "-type Palette", "BMP3:", 0},
        {"im32.bmp", "-type TrueColorAlpha -define bmp:format=bmp4", "BMP:", 0},
        {"imv5.bmp", "-type TrueColor", "BMP:", 0},
        {"im.png", "", "PNG24:", 0},
        {"impal.png", "", "PNG8:", 0},
        {"im.jpg", "-quality 100 -sampling-factor 1x1", "JPG:", 40},
    };
    for (const Case &c : cases) {
        const std::string out = dir + "/" + c.out;
        // Paths are single-quoted for the shell, while options stay unquoted so they split into
        // separate arguments.
        const std::string cmd = "convert '" + src + "' " + c.options + " '" + c.format + out + "' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::string error;
        Raster r = Raster::LoadFile(out, &error);
        ASSERT_TRUE(r.IsValid()) << c.out << ": " << error;
        ASSERT_EQ(r.Width(), 3) << c.out;
        ASSERT_EQ(r.Height(), 2) << c.out;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_TRUE(Near(r.GetPixel(x, y), kPicture[y][x], c.tolerance))
                    << c.out << " at " << x << "," << y << " got " << std::hex << r.GetPixel(x, y);
    }
}

// ---------------------------------------------------------------------------------------
// Turning and stretching

TEST(RasterTurns, QuarterTurnsAreClockwise) {
    const Raster pic = MakePicture();
    const Raster r90 = pic.RotatedClockwise(1);
    ASSERT_EQ(r90.Width(), 2);
    ASSERT_EQ(r90.Height(), 3);
    // Turned clockwise, the old left column becomes the top row, read from the bottom up.
    EXPECT_EQ(r90.GetPixel(0, 0), kPicture[1][0]);
    EXPECT_EQ(r90.GetPixel(1, 0), kPicture[0][0]);
    EXPECT_EQ(r90.GetPixel(0, 2), kPicture[1][2]);
    EXPECT_EQ(r90.GetPixel(1, 2), kPicture[0][2]);

    // Half a turn maps (x, y) to (2 - x, 1 - y) on the 3 x 2 picture.
    const Raster r180 = pic.RotatedClockwise(2);
    EXPECT_EQ(r180.GetPixel(0, 0), kPicture[1][2]);
    EXPECT_EQ(r180.GetPixel(2, 1), kPicture[0][0]);

    // Three quarter turns make the old right column the top row, read top down.
    const Raster r270 = pic.RotatedClockwise(3);
    ASSERT_EQ(r270.Width(), 2);
    EXPECT_EQ(r270.GetPixel(0, 0), kPicture[0][2]);
    EXPECT_EQ(r270.GetPixel(1, 2), kPicture[1][0]);

    // Turns compose modulo 4, and -1 equals 3.
    EXPECT_TRUE(SamePixels(r90.RotatedClockwise(1), r180));
    EXPECT_TRUE(SamePixels(r90.RotatedClockwise(3), pic));
    EXPECT_TRUE(SamePixels(r180.RotatedClockwise(2), pic));
    EXPECT_TRUE(SamePixels(pic.RotatedClockwise(4), pic));
    EXPECT_TRUE(SamePixels(pic.RotatedClockwise(-1), r270));

    // Alpha moves with its pixel: (0, 0) lands at (1, 0) because the turned image is 2 wide.
    Raster alpha = MakePicture(32);
    alpha.SetPixel(0, 0, RGB(1, 2, 3), 7);
    EXPECT_EQ(alpha.RotatedClockwise(1).GetAlpha(1, 0), 7);
}

TEST(RasterStretch, NearestNeighbour) {
    const Raster pic = MakePicture();
    // Doubling maps each target pixel (x, y) to source (x / 2, y / 2), and halving back restores
    // the original exactly.
    const Raster big = pic.Stretched(6, 4);
    ASSERT_EQ(big.Width(), 6);
    ASSERT_EQ(big.Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(big.GetPixel(x, y), kPicture[y / 2][x / 2]) << x << "," << y;
    EXPECT_TRUE(SamePixels(big.Stretched(3, 2), pic));
    EXPECT_TRUE(SamePixels(pic.Stretched(3, 2), pic));

    // Shrinking to 1 x 1 samples source (1, 1) of the 3 x 2 picture.
    const Raster one = pic.Stretched(1, 1);
    ASSERT_TRUE(one.IsValid());
    EXPECT_EQ(one.GetPixel(0, 0), kPicture[1][1]); // the centre sample

    // Non-positive sizes, a size past the limits and an invalid source all give an invalid raster.
    EXPECT_FALSE(pic.Stretched(0, 5).IsValid());
    EXPECT_FALSE(pic.Stretched(5, -1).IsValid());
    EXPECT_FALSE(pic.Stretched(100000, 100000).IsValid());
    EXPECT_FALSE(Raster().Stretched(5, 5).IsValid());
}

TEST(Raster, PixelAccessOutsideTheImageIsHarmless) {
    Raster r(2, 2, 24, RGB(9, 9, 9));
    // Writes outside the image are ignored, and reads there return black.
    r.SetPixel(-1, 0, RGB(1, 1, 1));
    r.SetPixel(2, 0, RGB(1, 1, 1));
    r.SetPixel(0, 2, RGB(1, 1, 1));
    EXPECT_EQ(r.GetPixel(-1, 0), RGB(0, 0, 0));
    EXPECT_EQ(r.GetPixel(5, 5), RGB(0, 0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(r.GetPixel(x, y), RGB(9, 9, 9));
    // The constructor refuses a zero side, 16 bits per pixel and any side above kMaxSide.
    EXPECT_FALSE(Raster(0, 5).IsValid());
    EXPECT_FALSE(Raster(5, 5, 16).IsValid());
    EXPECT_FALSE(Raster(Raster::kMaxSide + 1, 1).IsValid());

    // Converting to 32 bits gives opaque alpha, and converting back to 24 keeps the colours.
    r.ConvertTo(32);
    EXPECT_EQ(r.GetAlpha(1, 1), 255);
    EXPECT_EQ(r.GetPixel(1, 1), RGB(9, 9, 9));
    r.ConvertTo(24);
    EXPECT_EQ(r.BitsPerPixel(), 24);
    EXPECT_EQ(r.GetPixel(1, 1), RGB(9, 9, 9));
}

// ---------------------------------------------------------------------------------------
// The 1-bit BMP for the printer

TEST(MonoBmp, SizesForThePrinter) {
    // Every expected width is the smallest multiple of 32 above the input plus one: 127 gives 160
    // because 128 is not above 128, while 96 gives 128. Heights round up to a multiple of 8.
    struct Case {
        int in;
        int width;
    } widths[] = {
        // clang-format off
        {96, 128},
        {100, 128},
        {127, 160},
        {20, 32},
        {32, 64},
        {1, 32},
        {384, 416},
        // clang-format on
    };
    for (const Case &c : widths)
        EXPECT_EQ(platform::MonoBmpWidth(c.in), c.width) << c.in;
    EXPECT_EQ(platform::MonoBmpHeight(50), 56);
    EXPECT_EQ(platform::MonoBmpHeight(56), 56);
    EXPECT_EQ(platform::MonoBmpHeight(1), 8);
}

TEST(MonoBmp, GoldenHeader) {
    // A picture converted for a 100 x 50 object: 128 x 56 pixels, 958 bytes.
    Raster r(platform::MonoBmpWidth(100), platform::MonoBmpHeight(50));
    const Bytes bmp = r.EncodeMonoBmp();
    const Bytes golden = {
        'B', 'M', 0xBE, 0x03, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, // file header
        40, 0, 0, 0, 128, 0, 0, 0, 56, 0, 0, 0, 1, 0, 1, 0,  // size, width, height, planes,
                                                             // bits
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255,
        0, // black, white
    };
    ASSERT_EQ(bmp.size(), 958u);
    EXPECT_EQ(Bytes(bmp.begin(), bmp.begin() + 62), golden);
    // All white: every pixel bit set.
    for (size_t i = 62; i < bmp.size(); ++i)
        ASSERT_EQ(bmp[i], 0xFF) << i;
}

TEST(MonoBmp, RowsBottomUpDarkPixelsAreZeroBits) {
    // Width 32 fills exactly 4 bytes a row with no padding, and file rows run bottom first.
    Raster r(32, 3);
    r.SetPixel(0, 0, RGB(0, 0, 0));     // top-left
    r.SetPixel(31, 2, RGB(40, 40, 40)); // bottom-right, dark grey
    r.SetPixel(9, 1, RGB(200, 0, 0));   // red is dark
    const Bytes bmp = r.EncodeMonoBmp();
    ASSERT_EQ(bmp.size(), 62u + 3 * 4);
    const uint8_t *bottom = &bmp[62], *middle = &bmp[66], *top = &bmp[70];
    // Pixels go most significant bit first and dark ones clear their bit: x = 0 gives 0x7F, x = 31
    // gives 0xFE, and x = 9 is bit 6 of byte 1, giving 0xBF.
    EXPECT_EQ(top[0], 0x7F);
    EXPECT_EQ(top[3], 0xFF);
    EXPECT_EQ(bottom[3], 0xFE);
    EXPECT_EQ(bottom[0], 0xFF);
    EXPECT_EQ(middle[1], 0xBF);
}

TEST(MonoBmp, RowsArePaddedWithZeroBytes) {
    // 100 pixels: 13 bytes a row plus 3 padding bytes. The printer library tells padded rows
    // from packed ones by the zero byte after the first row's data.
    Raster r(100, 2);
    const Bytes bmp = r.EncodeMonoBmp();
    ASSERT_EQ(bmp.size(), 62u + 16 * 2);
    // The file size is 62 + 2 * 16 = 94, read little-endian from bytes 2 and 3.
    EXPECT_EQ(bmp[2] | bmp[3] << 8, 94);
    for (int row = 0; row < 2; ++row) {
        const uint8_t *p = &bmp[62 + 16 * size_t(row)];
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(p[i], 0xFF);
        EXPECT_EQ(p[12], 0xF0); // 4 pixels, then the bits past the width
        EXPECT_EQ(p[13], 0);
        EXPECT_EQ(p[14], 0);
        EXPECT_EQ(p[15], 0);
    }
}

// Pure red and pure green would tie under a plain channel average, yet red is dark and green
// light; the grey cases put the cut between 127 and 128.
TEST(MonoBmp, ThresholdIsTheNearerOfBlackAndWhite) {
    struct Case {
        COLORREF c;
        bool dark;
    } cases[] = {
        // clang-format off
        {RGB(0, 0, 0), true},
        {RGB(255, 255, 255), false},
        {RGB(127, 127, 127), true},
        {RGB(128, 128, 128), false},
        {RGB(255, 0, 0), true},
        {RGB(0, 255, 0), false},
        {RGB(0, 0, 255), true},
        {RGB(255, 255, 0), false},
        // clang-format on
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::IsDarkPixel(c.c), c.dark) << std::hex << c.c;
}

TEST(MonoBmp, WrittenFileReadsBackHereAndInImageMagick) {
    Raster r(40, 10);
    for (int x = 0; x < 40; ++x)
        r.SetPixel(x, 3, RGB(0, 0, 0));
    r.SetPixel(39, 9, RGB(0, 0, 0));
    // A black row 3 and one corner pixel, saved over a longer junk file, must give bytes equal to
    // EncodeMonoBmp, which also proves the old tail was dropped.
    const std::string path = platform::TempFile(platform::kTempTextBmp);
    {
        // An older, longer file at the path is replaced, not overlaid.
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::vector<char> junk(5000, 'x');
        std::fwrite(junk.data(), 1, junk.size(), f);
        std::fclose(f);
    }
    std::string error;
    ASSERT_TRUE(r.SaveMonoBmp(path, &error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadRegularFile(path, bytes, 1 << 20));
    EXPECT_EQ(bytes, r.EncodeMonoBmp());

    Raster back = Raster::LoadFile(path, &error);
    ASSERT_TRUE(back.IsValid()) << error;
    EXPECT_TRUE(SamePixels(back, r));

    if (!HaveConvert())
        GTEST_SKIP() << "ImageMagick convert not found";
    // %w and %h print the size, and %[pixel:p{x,y}] prints the colour at x, y.
    const std::string txt = RunText("convert '" + path +
                                    "' -format '%w %h %[pixel:p{0,3}] %[pixel:p{5,4}] "
                                    "%[pixel:p{39,9}]' info: 2>&1");
    EXPECT_EQ(txt, "40 10 srgb(0,0,0) srgb(255,255,255) srgb(0,0,0)") << txt;
}

TEST(MonoBmp, UnwritablePathIsReported) {
    Raster r(8, 8);
    std::string error;
    // A missing folder fails with a reason, and a default-constructed raster is refused as well.
    EXPECT_FALSE(r.SaveMonoBmp(platform::TempFolder() + "/no/such/folder/x.bmp", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Raster().SaveMonoBmp(platform::TempFile("empty.bmp"), &error));
}
