// Raster: the program's own small image holder. Loads BMP, PNG and JPEG pictures, holds
// them as 24-bit (B, G, R) or 32-bit (B, G, R, A) pixels, top row first, turns them by
// quarter turns, stretches them, and writes the one kind of file the label printer takes:
// a 1-bit BMP with a black-and-white colour table.
//
// Loading is defensive: every size in a file is checked before it is used, so a broken or
// hostile file gives an invalid raster and an error text, never a crash. No operation
// throws: pixels that cannot be allocated give an invalid raster, as a broken file does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace platform {

class Raster {
public:
    // Pictures larger than this are refused on load and on creation.
    static constexpr int kMaxSide = 32767;
    static constexpr int64_t kMaxPixels = int64_t(1) << 26;

    // No limit on the pixel bytes a decoder may take.
    static constexpr size_t kAnySize = SIZE_MAX;

    Raster() = default;
    // A width x height image filled with one colour (alpha 255). Sizes that are not
    // positive or too large give an invalid raster.
    Raster(int width, int height, int bitsPerPixel = 24, COLORREF fill = RGB(255, 255, 255));
    // A copy that cannot be allocated is an invalid raster.
    Raster(const Raster &other) noexcept;
    Raster &operator=(const Raster &other) noexcept;
    Raster(Raster &&) noexcept = default;
    Raster &operator=(Raster &&) noexcept = default;

    bool IsValid() const { return m_width > 0 && m_height > 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bpp; }
    int BytesPerPixel() const { return m_bpp / 8; }

    // Pixel access; outside the image GetPixel answers black and SetPixel does nothing.
    COLORREF GetPixel(int x, int y) const;
    BYTE GetAlpha(int x, int y) const; // 255 for a 24-bit image
    void SetPixel(int x, int y, COLORREF c, BYTE alpha = 255);
    // Raw rows, B G R (A), no padding between rows. Pixels are written through a row taken
    // for that write (taking it marks the content changed).
    BYTE *Row(int y) {
        m_hashed = false;
        return m_pixels.data() + static_cast<size_t>(y) * RowBytes();
    }
    const BYTE *Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * RowBytes(); }
    size_t RowBytes() const { return static_cast<size_t>(m_width) * BytesPerPixel(); }

    void Fill(COLORREF c, BYTE alpha = 255);
    // 24 <-> 32 bits per pixel: alpha 255 on the way up, dropped on the way down. False,
    // with the image as it was, when the converted pixels cannot be allocated.
    bool ConvertTo(int bitsPerPixel);
    // A hash of the pixels, worked out once per content: a drawing surface knows an image it
    // has converted before without reading every pixel again.
    size_t ContentHash() const;
    // Bytes of pixels: what the image holds, and what one of that size would hold.
    size_t PixelBytes() const { return m_pixels.size(); }
    static uint64_t PixelBytesFor(int64_t width, int64_t height, int bitsPerPixel);

    // The image turned clockwise by a number of quarter turns (1 = 90, 2 = 180, 3 = 270
    // degrees; others modulo 4).
    Raster RotatedClockwise(int quarterTurns) const;
    // Nearest-neighbour scaling to width x height (both positive). Given a part
    // (destination pixels, clipped to 0..width, 0..height), only that part of the scaled
    // image is made: drawing costs what is visible, never a full-size copy. Invalid when
    // nothing of it is left.
    Raster Stretched(int width, int height, std::optional<CRect> part = std::nullopt) const;
    // Transparent pixels laid over a background colour: a 24-bit image as paper shows it.
    Raster Flattened(COLORREF background = RGB(255, 255, 255)) const;

    // --- loading. On failure the result is invalid and *error (when given) says why.
    // By content, whatever the name says. Only regular files are read: a FIFO or a device
    // is refused without waiting on it. A picture whose pixels, with what its decoder holds
    // of its own on the way (a JPEG's whole-image coefficients), would take more than
    // maxBytes is refused from its header, before anything is allocated for it.
    static Raster LoadFile(const std::string &path, std::string *error = nullptr);
    static Raster FromMemory(std::span<const uint8_t> data, std::string *error = nullptr,
                             size_t maxBytes = kAnySize);
    static Raster FromBmp(std::span<const uint8_t> data, std::string *error = nullptr,
                          size_t maxBytes = kAnySize);
    static Raster FromPng(std::span<const uint8_t> data, std::string *error = nullptr,
                          size_t maxBytes = kAnySize);
    static Raster FromJpeg(std::span<const uint8_t> data, std::string *error = nullptr,
                           size_t maxBytes = kAnySize);
    // The largest picture file the loaders read: a BMP of the largest picture allowed.
    static constexpr size_t kMaxFileBytes = size_t(kMaxPixels) * 4 + (1 << 16);

    // --- the 1-bit BMP for the printer: 14 + 40 header bytes, colour 0 black and colour 1
    // white, rows bottom-up, each padded to 4 bytes. A pixel becomes white when its
    // brightness is at least half (IsDarkPixel), black otherwise; alpha is not looked at.
    std::vector<uint8_t> EncodeMonoBmp() const;
    bool SaveMonoBmp(const std::string &path, std::string *error = nullptr) const;

private:
    // Sizes the pixels for width x height; false, leaving an invalid raster, when they
    // cannot be had.
    bool Allocate(int width, int height, int bitsPerPixel);

    int m_width = 0;
    int m_height = 0;
    int m_bpp = 24;
    std::vector<BYTE> m_pixels;
    mutable size_t m_hash = 0;
    mutable bool m_hashed = false;
};

// A decoded picture shared, never changed, by the objects that show it: copies, clones
// and undo snapshots hold the same pixels instead of decoding again.
using SharedRaster = std::shared_ptr<const Raster>;

// The rule that reduces a colour to the two-entry table: dark pixels print.
bool IsDarkPixel(COLORREF c);

// Width of a printer bitmap for w pixels of content: w rounded up to whole bytes, plus 1 to
// 4 spare white bytes so that each row ends on a 4-byte boundary.
int MonoBmpWidth(int w);
// Height rounded up to a multiple of 8.
int MonoBmpHeight(int h);

// A progressive JPEG may hold any number of scans; decoding stops after this many.
constexpr int kMaxJpegScans = 500;

} // namespace platform
