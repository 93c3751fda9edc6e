// BMP files as every part of the program reads and writes them: the little-endian fields,
// the file and info headers, the colour table and the rows (bottom-up, each padded to four
// bytes). What a reader accepts stays with the reader: each has its own rules and errors,
// and takes from here only the bytes' meaning.
//
// Standalone: the printer library uses it too, so it needs nothing but the value types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Types.h"

// The Win32 header structures, field for field.
struct BITMAPINFOHEADER {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

namespace platform {

constexpr size_t kBmpFileHeaderBytes = 14;
constexpr size_t kBmpInfoHeaderBytes = 40;
constexpr size_t kBmpCoreHeaderBytes = 12; // the old OS/2 header

// Colour 0 black, colour 1 white: the table of every 1-bit bitmap the printer takes.
inline constexpr RGBQUAD kMonoColours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

inline uint16_t GetLe16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t GetLe32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void PutLe16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The bytes a text buffer holds, for readers that keep a file in a std::string.
inline std::span<const uint8_t> BytesOf(const char *data, size_t size) {
    return {reinterpret_cast<const uint8_t *>(data), size};
}

// Whether the bytes start with "BM".
inline bool HasBmpMagic(std::span<const uint8_t> file) {
    return file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
}

struct BmpFileHeader {
    uint32_t size = 0;    // bfSize
    uint32_t offBits = 0; // bfOffBits: where the rows start
};

// The file header's fields; a field the bytes do not reach reads 0. The magic is not
// looked at (HasBmpMagic).
BmpFileHeader ReadBmpFileHeader(std::span<const uint8_t> file);
// "BM" and the fields into 14 bytes at p.
void WriteBmpFileHeader(uint8_t *p, const BmpFileHeader &header);

// The 40-byte info header at the start of `header` (a file from its byte 14, or a packed
// block), whatever its biSize says; a field the bytes do not reach reads 0.
BITMAPINFOHEADER ReadBmpInfoHeader(std::span<const uint8_t> header);
// The 12-byte core header: width (16 bits), height (16 bits, signed), planes and bit count;
// the fields it lacks read 0.
BITMAPINFOHEADER ReadBmpCoreHeader(std::span<const uint8_t> header);
// All eleven fields into 40 bytes at p.
void WriteBmpInfoHeader(uint8_t *p, const BITMAPINFOHEADER &header);

// Bytes of one stored row: width x bits rounded up to whole 4-byte words.
constexpr uint64_t BmpStride(int64_t width, int bitCount) {
    return (uint64_t(width) * uint64_t(bitCount) + 31) / 32 * 4;
}

// Bytes of a file of width x height pixels with a colour table of that many entries, as
// NewBmpFile lays it out: what such a file's header gives as its size.
constexpr uint64_t BmpFileBytes(int64_t width, int64_t height, int bitCount, size_t colours) {
    return kBmpFileHeaderBytes + kBmpInfoHeaderBytes + colours * 4 +
           BmpStride(width, bitCount) * uint64_t(height);
}
// A 1-bit file with its two-entry colour table.
constexpr uint64_t MonoBmpFileBytes(int64_t width, int64_t height) {
    return BmpFileBytes(width, height, 1, 2);
}

// A BMP file being written: its bytes, and where each picture row lies in them.
struct BmpFile {
    std::vector<uint8_t> bytes;
    size_t offBits = 0;
    size_t stride = 0;
    int height = 0;

    // Row y of the picture, y = 0 at the top; stored rows run bottom-up.
    uint8_t *Row(int y) { return bytes.data() + offBits + stride * static_cast<size_t>(height - 1 - y); }
};

// A file of info.biWidth x info.biHeight pixels (both positive) at info.biBitCount: both
// headers, the colour table and zeroed rows. biSize, biPlanes and biCompression are set
// here (40, 1, none); the other fields are written as given. The bytes are allocated as a
// vector is: std::bad_alloc when they cannot be had.
BmpFile NewBmpFile(const BITMAPINFOHEADER &info, std::span<const RGBQUAD> colours = {});

} // namespace platform
