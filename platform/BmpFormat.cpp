/*
 * Reads and writes BMP headers as little-endian fields at fixed offsets, and builds new BMP files
 * in memory. Every reader goes through Fields, which answers 0 for a field past the end, so a
 * short header never reads beyond its bytes. NewBmpFile sizes the whole file at once, writes both
 * headers and the colour table, and leaves the rows zeroed for the caller to fill through
 * BmpFile::Row.
 */
#include "platform/BmpFormat.h"

#include <cstring>

namespace platform {

namespace {

// Fields at fixed offsets of a header that may be cut short: one the bytes do not reach
// reads 0, so a reader can check sizes in its own order.
class Fields {
public:
    explicit Fields(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    // A 12-byte buffer answers U32(36) with 0, because 36 + 4 passes its end.
    uint16_t U16(size_t at) const { return at + 2 <= m_bytes.size() ? GetLe16(m_bytes.data() + at) : 0; }
    uint32_t U32(size_t at) const { return at + 4 <= m_bytes.size() ? GetLe32(m_bytes.data() + at) : 0; }
    int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }

private:
    std::span<const uint8_t> m_bytes;
};

} // namespace

BmpFileHeader ReadBmpFileHeader(std::span<const uint8_t> file) {
    const Fields f(file);
    // Only bfSize at offset 2 and bfOffBits at offset 10 are read; the reserved bytes between them
    // are skipped.
    return {f.U32(2), f.U32(10)};
}

void WriteBmpFileHeader(uint8_t *p, const BmpFileHeader &header) {
    // Zeroing first leaves the reserved bytes at offsets 6 to 9 as 0.
    std::memset(p, 0, kBmpFileHeaderBytes);
    p[0] = 'B';
    p[1] = 'M';
    PutLe32(p + 2, header.size);
    PutLe32(p + 10, header.offBits);
}

BITMAPINFOHEADER ReadBmpInfoHeader(std::span<const uint8_t> header) {
    const Fields f(header);
    BITMAPINFOHEADER h;
    h.biSize = f.U32(0);
    // Width and height are read signed, so a negative (top-down) height keeps its sign.
    h.biWidth = f.I32(4);
    h.biHeight = f.I32(8);
    h.biPlanes = f.U16(12);
    h.biBitCount = f.U16(14);
    h.biCompression = f.U32(16);
    h.biSizeImage = f.U32(20);
    h.biXPelsPerMeter = f.I32(24);
    h.biYPelsPerMeter = f.I32(28);
    h.biClrUsed = f.U32(32);
    h.biClrImportant = f.U32(36);
    return h;
}

BITMAPINFOHEADER ReadBmpCoreHeader(std::span<const uint8_t> header) {
    const Fields f(header);
    BITMAPINFOHEADER h;
    h.biSize = f.U32(0);
    h.biWidth = f.U16(4);
    // The core height goes through int16_t, so 0xFFFF reads as -1; the width stays unsigned.
    h.biHeight = static_cast<int16_t>(f.U16(6));
    h.biPlanes = f.U16(8);
    h.biBitCount = f.U16(10);
    return h;
}

void WriteBmpInfoHeader(uint8_t *p, const BITMAPINFOHEADER &h) {
    PutLe32(p, h.biSize);
    PutLe32(p + 4, static_cast<uint32_t>(h.biWidth));
    PutLe32(p + 8, static_cast<uint32_t>(h.biHeight));
    PutLe16(p + 12, h.biPlanes);
    PutLe16(p + 14, h.biBitCount);
    PutLe32(p + 16, h.biCompression);
    PutLe32(p + 20, h.biSizeImage);
    PutLe32(p + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    PutLe32(p + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    PutLe32(p + 32, h.biClrUsed);
    PutLe32(p + 36, h.biClrImportant);
}

BmpFile NewBmpFile(const BITMAPINFOHEADER &info, std::span<const RGBQUAD> colours) {
    BmpFile file;
    // With the two-colour table, offBits is 14 + 40 + 8 = 62.
    file.offBits = kBmpFileHeaderBytes + kBmpInfoHeaderBytes + colours.size() * 4;
    // A 100-pixel row at 1 bit takes (100 + 31) / 32 * 4 = 16 bytes.
    file.stride = static_cast<size_t>(BmpStride(info.biWidth, info.biBitCount));
    file.height = info.biHeight;
    // Zero-filled, so every pixel starts as colour 0 until its row is written.
    file.bytes.assign(
        static_cast<size_t>(BmpFileBytes(info.biWidth, info.biHeight, info.biBitCount, colours.size())), 0);

    uint8_t *p = file.bytes.data();
    WriteBmpFileHeader(p, {static_cast<uint32_t>(file.bytes.size()), static_cast<uint32_t>(file.offBits)});
    // The caller's header is copied so that biSize, biPlanes and biCompression can be set without
    // touching the original.
    BITMAPINFOHEADER h = info;
    h.biSize = kBmpInfoHeaderBytes;
    h.biPlanes = 1;
    h.biCompression = 0;
    WriteBmpInfoHeader(p + kBmpFileHeaderBytes, h);
    uint8_t *table = p + kBmpFileHeaderBytes + kBmpInfoHeaderBytes;
    // Each table entry is stored as blue, green, red, reserved, 4 bytes each, right after the info
    // header.
    for (const RGBQUAD &c : colours) {
        *table++ = c.rgbBlue;
        *table++ = c.rgbGreen;
        *table++ = c.rgbRed;
        *table++ = c.rgbReserved;
    }
    return file;
}

} // namespace platform
