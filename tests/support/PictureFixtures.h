// Small picture files for the picture tests, written with the real encoders: 24-bit BMP,
// PNG (with or without alpha) and JPEG, from a pixel painter.
#pragma once

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/Types.h"

namespace fixtures {

// Colour and alpha of pixel (x, y).
struct Pixel {
    COLORREF color = RGB(255, 255, 255);
    BYTE alpha = 255;
};
using Painter = std::function<Pixel(int x, int y)>;

inline void Put32(std::vector<uint8_t> &v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}

inline bool WriteBmp24(const std::string &path, int w, int h, const Painter &paint) {
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> f(54 + stride * static_cast<size_t>(h), 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 2, static_cast<uint32_t>(f.size()));
    Put32(f, 10, 54);
    Put32(f, 14, 40);
    Put32(f, 18, static_cast<uint32_t>(w));
    Put32(f, 22, static_cast<uint32_t>(h));
    f[26] = 1;
    f[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = paint(x, y).color;
            uint8_t *p = &f[54 + stride * static_cast<size_t>(h - 1 - y) + static_cast<size_t>(x) * 3];
            p[0] = static_cast<uint8_t>(GetBValue(c));
            p[1] = static_cast<uint8_t>(GetGValue(c));
            p[2] = static_cast<uint8_t>(GetRValue(c));
        }
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = std::fwrite(f.data(), 1, f.size(), out) == f.size();
    return std::fclose(out) == 0 && ok;
}

inline bool WritePng(const std::string &path, int w, int h, const Painter &paint, bool alpha = false) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const size_t bpp = alpha ? 4 : 3;
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel p = paint(x, y);
            uint8_t *d =
                &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * bpp];
            d[0] = static_cast<uint8_t>(GetRValue(p.color));
            d[1] = static_cast<uint8_t>(GetGValue(p.color));
            d[2] = static_cast<uint8_t>(GetBValue(p.color));
            if (alpha)
                d[3] = p.alpha;
        }
    return png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

// Large pictures in black and white squares of `square` pixels (the top-left one white),
// side x side pixels of 24-bit colour, written a row at a time: a file of hundreds of
// megabytes costs a row of memory, and the PNG is compressed at zlib's fastest level with no
// row filter.
inline bool CheckerIsBlack(int x, int y, int square) {
    return ((x / square) ^ (y / square)) & 1;
}

inline void PaintCheckerRow(std::vector<uint8_t> &row, int y, int square) {
    for (size_t x = 0; x < row.size() / 3; ++x)
        std::memset(&row[x * 3], CheckerIsBlack(static_cast<int>(x), y, square) ? 0 : 255, 3);
}

inline bool WriteCheckerBmp24(const std::string &path, int side, int square) {
    const size_t stride = (static_cast<size_t>(side) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> header(54, 0);
    header[0] = 'B';
    header[1] = 'M';
    Put32(header, 2, static_cast<uint32_t>(54 + stride * static_cast<size_t>(side)));
    Put32(header, 10, 54);
    Put32(header, 14, 40);
    Put32(header, 18, static_cast<uint32_t>(side));
    Put32(header, 22, static_cast<uint32_t>(side));
    header[26] = 1;
    header[28] = 24;
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    std::vector<uint8_t> row(static_cast<size_t>(side) * 3), padding(stride - row.size(), 0);
    for (int y = side - 1; ok && y >= 0; --y) { // bottom-up
        PaintCheckerRow(row, y, square);
        ok = std::fwrite(row.data(), 1, row.size(), out) == row.size() &&
             std::fwrite(padding.data(), 1, padding.size(), out) == padding.size();
    }
    return std::fclose(out) == 0 && ok;
}

// The rows through png; false when png gave up (it jumps back here).
inline bool WriteCheckerPngRows(png_structp png, png_infop info, FILE *out, int side, int square,
                                std::vector<uint8_t> &row) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, out);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y) {
        PaintCheckerRow(row, y, square);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

inline bool WriteCheckerPng(const std::string &path, int side, int square) {
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(static_cast<size_t>(side) * 3);
    const bool ok = info && WriteCheckerPngRows(png, info, out, side, square, row);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && ok;
}

inline bool WriteJpeg(const std::string &path, int w, int h, const Painter &paint, bool progressive = false) {
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            const COLORREF col = paint(x, y).color;
            row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(GetRValue(col));
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(GetGValue(col));
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(GetBValue(col));
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(out) == 0;
}

// A 16 x 16 CMYK JPEG (Adobe-inverted ink, as Photoshop writes it), in one scan or in the
// progressive scans of libjpeg's simple progression.
inline bool WriteCmykJpeg(const std::string &path, bool progressive) {
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 50, TRUE);
    c.optimize_coding = TRUE;
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(16 * 4);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < 16; ++x)
            for (int k = 0; k < 4; ++k)
                row[static_cast<size_t>(x * 4 + k)] = ((x ^ static_cast<int>(c.next_scanline)) & 1) ? 0 : 255;
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(out) == 0;
}

// Patches the frame header (baseline or progressive) of a JPEG file to claim width x height.
inline bool ClaimJpegSize(const std::string &path, int width, int height) {
    FILE *f = std::fopen(path.c_str(), "r+b");
    if (!f)
        return false;
    std::vector<uint8_t> bytes;
    for (int ch; (ch = std::fgetc(f)) != EOF;)
        bytes.push_back(static_cast<uint8_t>(ch));
    bool patched = false;
    for (size_t i = 2; i + 9 < bytes.size() && !patched; ++i) {
        if (bytes[i] != 0xFF || (bytes[i + 1] != 0xC0 && bytes[i + 1] != 0xC2))
            continue;
        // FF Cn, length (2), precision (1), height (2), width (2), big-endian.
        bytes[i + 5] = static_cast<uint8_t>(height >> 8);
        bytes[i + 6] = static_cast<uint8_t>(height);
        bytes[i + 7] = static_cast<uint8_t>(width >> 8);
        bytes[i + 8] = static_cast<uint8_t>(width);
        patched = true;
    }
    const bool written = patched && std::fseek(f, 0, SEEK_SET) == 0 &&
                         std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

// A progressive CMYK JPEG of under a kilobyte whose frame header claims width x height: its
// decoder would hold a coefficient for every pixel of every ink before the first row comes.
inline bool WriteProgressiveCmykJpegClaiming(const std::string &path, int width, int height) {
    return WriteCmykJpeg(path, true) && ClaimJpegSize(path, width, height);
}

// A small JPEG whose frame header claims width x height: a few hundred bytes that a decoder
// would take for a picture of that size.
inline bool WriteJpegClaiming(const std::string &path, int width, int height) {
    if (!WriteJpeg(path, 16, 16,
                   [](int x, int y) { return Pixel{(x ^ y) & 1 ? RGB(0, 0, 0) : RGB(255, 255, 255)}; }))
        return false;
    return ClaimJpegSize(path, width, height);
}

// A small PNG whose header claims width x height (its header checksum made good, so the
// decoder takes the claim and finds out only in the pixel data).
inline bool WritePngClaiming(const std::string &path, int width, int height) {
    if (!WritePng(path, 16, 16, [](int x, int) { return Pixel{x & 1 ? RGB(0, 0, 0) : RGB(255, 255, 255)}; }))
        return false;
    std::vector<uint8_t> bytes;
    if (FILE *in = std::fopen(path.c_str(), "rb")) {
        for (int ch; (ch = std::fgetc(in)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(ch));
        std::fclose(in);
    }
    // Signature (8), length (4), "IHDR" at 12, width at 16, height at 20, CRC at 29.
    if (bytes.size() < 33 || std::memcmp(&bytes[12], "IHDR", 4) != 0)
        return false;
    for (int i = 0; i < 4; ++i) {
        bytes[16 + static_cast<size_t>(i)] = static_cast<uint8_t>(uint32_t(width) >> (24 - 8 * i));
        bytes[20 + static_cast<size_t>(i)] = static_cast<uint8_t>(uint32_t(height) >> (24 - 8 * i));
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        bytes[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

inline std::vector<uint8_t> ReadFile(const std::string &path) {
    std::vector<uint8_t> bytes;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    int ch;
    while ((ch = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<uint8_t>(ch));
    std::fclose(f);
    return bytes;
}

// Bit (x, y) of a 1-bit BMP as written for the printer, y counted from the top: true when
// the pixel is black (colour 0).
inline bool MonoBlack(const std::vector<uint8_t> &bmp, int x, int y) {
    const int w = static_cast<int>(bmp[18] | bmp[19] << 8 | bmp[20] << 16 | bmp[21] << 24);
    const int h = static_cast<int>(bmp[22] | bmp[23] << 8 | bmp[24] << 16 | bmp[25] << 24);
    const size_t stride = static_cast<size_t>(w) / 8;
    const uint8_t b = bmp[62 + stride * static_cast<size_t>(h - 1 - y) + static_cast<size_t>(x) / 8];
    return !(b & (0x80 >> (x % 8)));
}

} // namespace fixtures
