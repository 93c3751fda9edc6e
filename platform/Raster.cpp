/*
 * Implements the Raster image holder: size-checked allocation, pixel access in B, G, R (A) byte
 * order, quarter turns, nearest-neighbour stretching, alpha flattening and the 1-bit printer BMP.
 * FromMemory sniffs the leading bytes and hands the data to a BMP parser written here, libpng's
 * simplified API or libjpeg. Each loader checks the declared size against kMaxSide, kMaxPixels and
 * the caller's byte limit before anything is allocated. Pixel writes go through the non-const Row
 * or a reallocation, both of which clear m_hashed, so ContentHash recomputes lazily. Failures
 * return a default, invalid Raster, and Fail stores the reason.
 */
#include "platform/Raster.h"

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string_view>

#include "platform/BmpFormat.h"
#include "platform/RegularFile.h"

namespace platform {

namespace {

// The product is taken in 64 bits because two sides of 32767 overflow int. So 32767 x 2048
// (67,106,816 pixels) passes, while 32767 x 2049 (67,139,583) exceeds 2^26 and is refused.
bool SizeAllowed(int width, int height) {
    return width > 0 && height > 0 && width <= Raster::kMaxSide && height <= Raster::kMaxSide &&
           int64_t(width) * height <= Raster::kMaxPixels;
}

} // namespace

// The raster is reset to empty before any check, so a refused size or a failed resize never leaves
// the old pixels behind. Only 24 and 32 bits are accepted, and the new bytes start at zero.
bool Raster::Allocate(int width, int height, int bitsPerPixel) {
    m_width = m_height = 0;
    m_pixels = std::vector<BYTE>();
    m_hashed = false;
    if (!SizeAllowed(width, height) || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    try {
        m_pixels.resize(PixelBytesFor(width, height, bitsPerPixel));
    } catch (const std::bad_alloc &) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_bpp = bitsPerPixel;
    return true;
}

// Works in 64 bits so that the largest allowed sizes cannot overflow. For example, 1000 x 500 at
// 24 bits gives 1,500,000 bytes. A side that is not positive gives 0.
uint64_t Raster::PixelBytesFor(int64_t width, int64_t height, int bitsPerPixel) {
    if (width <= 0 || height <= 0)
        return 0;
    return uint64_t(width) * uint64_t(height) * uint64_t(bitsPerPixel / 8);
}

// When Allocate refuses, nothing is filled and the raster stays invalid.
Raster::Raster(int width, int height, int bitsPerPixel, COLORREF fill) {
    if (Allocate(width, height, bitsPerPixel))
        Fill(fill);
}

// Delegates to the assignment below. The members already hold their defaults, so that operator
// starts from an empty raster.
Raster::Raster(const Raster &other) noexcept {
    *this = other;
}

// Copies by allocating the same shape and copying the bytes in one go. The cached hash is carried
// over because the pixels are identical. An invalid source, or a failed allocation, gives an empty
// raster instead of throwing.
Raster &Raster::operator=(const Raster &other) noexcept {
    if (this == &other)
        return *this;
    if (!other.IsValid() || !Allocate(other.m_width, other.m_height, other.m_bpp)) {
        m_width = m_height = 0;
        m_pixels = std::vector<BYTE>();
        return *this;
    }
    std::memcpy(m_pixels.data(), other.m_pixels.data(), m_pixels.size());
    m_hash = other.m_hash;
    m_hashed = other.m_hashed;
    return *this;
}

// Hashes only the raw pixel bytes, not the width or the depth. The mutable cache lets const
// callers fill it, and Row, Fill, ConvertTo and Allocate reset it.
size_t Raster::ContentHash() const {
    if (!m_hashed) {
        m_hash = std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char *>(m_pixels.data()), m_pixels.size()));
        m_hashed = true;
    }
    return m_hash;
}

COLORREF Raster::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return RGB(0, 0, 0);
    const BYTE *p = Row(y) + static_cast<size_t>(x) * BytesPerPixel();
    // Memory holds B, G, R, so the red channel is read from the third byte.
    return RGB(p[2], p[1], p[0]);
}

BYTE Raster::GetAlpha(int x, int y) const {
    // A 24-bit image has no alpha byte, so every pixel counts as opaque there.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_bpp != 32)
        return 255;
    return Row(y)[static_cast<size_t>(x) * 4 + 3];
}

void Raster::SetPixel(int x, int y, COLORREF c, BYTE alpha) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // Taking the non-const Row clears the cached hash. On a 24-bit image the alpha argument is
    // ignored.
    BYTE *p = Row(y) + static_cast<size_t>(x) * BytesPerPixel();
    p[0] = static_cast<BYTE>(GetBValue(c));
    p[1] = static_cast<BYTE>(GetGValue(c));
    p[2] = static_cast<BYTE>(GetRValue(c));
    if (m_bpp == 32)
        p[3] = alpha;
}

void Raster::Fill(COLORREF c, BYTE alpha) {
    m_hashed = false;
    const size_t bpp = static_cast<size_t>(BytesPerPixel());
    // Steps one whole pixel at a time. On an empty raster the size is 0, so the loop body never
    // runs.
    for (size_t i = 0; i + bpp <= m_pixels.size(); i += bpp) {
        m_pixels[i] = static_cast<BYTE>(GetBValue(c));
        m_pixels[i + 1] = static_cast<BYTE>(GetGValue(c));
        m_pixels[i + 2] = static_cast<BYTE>(GetRValue(c));
        if (bpp == 4)
            m_pixels[i + 3] = alpha;
    }
}

// The new buffer is fully built before the swap, so a failed allocation leaves the image as it
// was. Each pixel keeps its first three bytes. Going down drops alpha without blending. For
// example, a 2 x 1 image grows from 6 to 8 bytes, with bytes 3 and 7 set to 255.
bool Raster::ConvertTo(int bitsPerPixel) {
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    if (bitsPerPixel == m_bpp)
        return true;
    const size_t from = static_cast<size_t>(BytesPerPixel());
    const size_t to = static_cast<size_t>(bitsPerPixel / 8);
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    std::vector<BYTE> out;
    try {
        out.resize(count * to);
    } catch (const std::bad_alloc &) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&out[i * to], &m_pixels[i * from], 3);
        if (to == 4)
            out[i * to + 3] = 255;
    }
    m_pixels.swap(out);
    m_bpp = bitsPerPixel;
    m_hashed = false;
    return true;
}

Raster Raster::RotatedClockwise(int quarterTurns) const {
    // Brings any count into 0..3, negative ones included: -1 gives ((-1 % 4) + 4) % 4 = 3, a
    // 270-degree turn.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (!IsValid() || turns == 0)
        return *this;
    // One or three quarter turns swap the width and the height.
    const bool swap = turns != 2;
    Raster out;
    if (!out.Allocate(swap ? m_height : m_width, swap ? m_width : m_height, m_bpp))
        return out;
    const size_t bpp = static_cast<size_t>(BytesPerPixel());
    for (int y = 0; y < m_height; ++y) {
        const BYTE *src = Row(y);
        for (int x = 0; x < m_width; ++x) {
            int nx, ny;
            switch (turns) {
            case 1:
                // Source (x, y) of a W x H picture lands at column H-1-y, row x. In a 4 x 2
                // picture, the top-left pixel (0, 0) goes to (1, 0), the top-right corner of the 2
                // x 4 result.
                nx = m_height - 1 - y;
                ny = x;
                break; // 90 clockwise
            case 2:
                nx = m_width - 1 - x;
                ny = m_height - 1 - y;
                break;
            default:
                // The reverse mapping: (0, 0) of a 4 x 2 picture goes to (0, 3), the bottom-left
                // corner.
                nx = y;
                ny = m_width - 1 - x;
                break; // 270 clockwise
            }
            std::memcpy(out.Row(ny) + static_cast<size_t>(nx) * bpp, src + static_cast<size_t>(x) * bpp, bpp);
        }
    }
    return out;
}

Raster Raster::Stretched(int width, int height, std::optional<CRect> part) const {
    if (!IsValid() || width <= 0 || height <= 0)
        return Raster();
    const CRect whole(0, 0, width, height);
    const CRect &want = part ? *part : whole;
    // The part is clipped to the full target rectangle in 64 bits, so an out-of-range CRect cannot
    // overflow.
    const int64_t left = std::max<int64_t>(0, want.left), top = std::max<int64_t>(0, want.top);
    const int64_t right = std::min<int64_t>(width, want.right);
    const int64_t bottom = std::min<int64_t>(height, want.bottom);
    if (left >= right || top >= bottom)
        return Raster();
    const int w = static_cast<int>(right - left), h = static_cast<int>(bottom - top);
    Raster out;
    if (!out.Allocate(w, h, m_bpp))
        return out;
    const size_t bpp = static_cast<size_t>(BytesPerPixel());
    // Sampled at each target pixel's centre so that shrinking and growing stay symmetric.
    std::vector<int> sx(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        sx[static_cast<size_t>(x)] =
            static_cast<int>(((2 * (left + x) + 1) * m_width) / (int64_t(2) * width));
    for (int y = 0; y < h; ++y) {
        const int srcY = static_cast<int>(((2 * (top + y) + 1) * m_height) / (int64_t(2) * height));
        const BYTE *src = Row(srcY);
        BYTE *dst = out.Row(y);
        for (int x = 0; x < w; ++x)
            std::memcpy(dst + static_cast<size_t>(x) * bpp,
                        src + static_cast<size_t>(sx[static_cast<size_t>(x)]) * bpp, bpp);
    }
    return out;
}

Raster Raster::Flattened(COLORREF background) const {
    // A 24-bit or invalid image has nothing to blend and is returned as a copy.
    if (!IsValid() || m_bpp == 24)
        return *this;
    // The constructor fills the result with white, but every pixel is overwritten below.
    Raster out(m_width, m_height, 24);
    if (!out.IsValid())
        return Raster();
    const int bg[3] = {static_cast<int>(GetBValue(background)), static_cast<int>(GetGValue(background)),
                       static_cast<int>(GetRValue(background))};
    for (int y = 0; y < m_height; ++y) {
        const BYTE *src = Row(y);
        BYTE *dst = out.Row(y);
        for (int x = 0; x < m_width; ++x) {
            const int a = src[x * 4 + 3];
            for (int c = 0; c < 3; ++c)
                dst[x * 3 + c] = static_cast<BYTE>((src[x * 4 + c] * a + bg[c] * (255 - a) + 127) / 255);
        }
    }
    return out;
}

bool IsDarkPixel(COLORREF c) {
    // Brightness by the usual luma weights; the nearer of black and white wins.
    const int luma = (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
    return luma < 128;
}

int MonoBmpWidth(int w) {
    // Ten pixels round up to 16, then to the next 32 past that: 32. A full 32 still gains a spare
    // word and gives 64.
    const int w8 = (w + 7) / 8 * 8;
    return (w8 / 32 + 1) * 32;
}

int MonoBmpHeight(int h) {
    // For example, 13 becomes 16.
    return (h + 7) / 8 * 8;
}

std::vector<uint8_t> Raster::EncodeMonoBmp() const {
    if (!IsValid())
        return {};
    BmpFile file;
    // A failed allocation inside NewBmpFile gives an empty vector, which SaveMonoBmp reports as
    // out of memory.
    try {
        BITMAPINFOHEADER info;
        info.biWidth = m_width;
        info.biHeight = m_height;
        info.biBitCount = 1;
        // Image size, resolutions and colour counts stay 0.
        file = NewBmpFile(info, kMonoColours);
    } catch (const std::bad_alloc &) {
        return {};
    }
    for (int y = 0; y < m_height; ++y) {
        uint8_t *dst = file.Row(y);
        for (int x = 0; x < m_width; ++x)
            if (!IsDarkPixel(GetPixel(x, y)))
                dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return std::move(file.bytes);
}

bool Raster::SaveMonoBmp(const std::string &path, std::string *error) const {
    auto fail = [&](const std::string &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!IsValid())
        return fail("no image to write");
    const std::vector<uint8_t> bytes = EncodeMonoBmp();
    if (bytes.empty())
        return fail("out of memory");
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return fail(path + ": " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // errno is saved straight after fwrite because fclose may overwrite it. The message reports
    // fclose's error only when the write itself succeeded.
    const int werr = errno;
    if (std::fclose(f) != 0 || !written) {
        // Any failure deletes the partly written file.
        std::remove(path.c_str());
        return fail(path + ": " + std::strerror(written ? errno : werr));
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Loading

namespace {

// Stores the reason only when the caller asked for one, and returns an invalid raster for it to
// hand back.
Raster Fail(std::string *error, const std::string &why) {
    if (error)
        *error = why;
    return Raster();
}

// Whether a picture of that size may be decoded under the limit; *why says why not.
bool WithinLimit(int64_t width, int64_t height, int bitsPerPixel, size_t maxBytes, std::string &why) {
    // The megabyte figures are rounded down: 4000 x 3000 at 24 bits needs 36,000,000 bytes, shown
    // as 34 MB.
    const uint64_t need = Raster::PixelBytesFor(width, height, bitsPerPixel);
    if (need <= maxBytes)
        return true;
    why = std::to_string(width) + " x " + std::to_string(height) + " pixels need " +
          std::to_string(need >> 20) + " MB, more than the " + std::to_string(maxBytes >> 20) +
          " MB left for pictures";
    return false;
}

// One channel of a BI_BITFIELDS pixel scaled to 8 bits.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    // A zero mask gives 0, and the shift loop below would never end on it.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const uint32_t m = mask >> shift;
    const uint32_t v = (pixel >> shift) & m;
    // Scales the field to 0..255 with rounding. Under a 5-bit mask, 31 gives 255 and 16 gives
    // (4080 + 15) / 31 = 132.
    return static_cast<uint8_t>((uint64_t(v) * 255 + m / 2) / m);
}

} // namespace

Raster Raster::FromBmp(std::span<const uint8_t> d, std::string *error, size_t maxBytes) {
    // The data must hold at least the file header and the smallest info header before any field is
    // read.
    if (d.size() < kBmpFileHeaderBytes + kBmpCoreHeaderBytes || !HasBmpMagic(d))
        return Fail(error, "not a BMP file");
    const uint32_t offBits = ReadBmpFileHeader(d).offBits;
    const uint32_t hdrSize = GetLe32(d.data() + kBmpFileHeaderBytes);
    // Only the known BMP header sizes are accepted, so the header length can be trusted for the
    // offsets below.
    if (hdrSize != 12 && hdrSize != 40 && hdrSize != 52 && hdrSize != 56 && hdrSize != 108 && hdrSize != 124)
        return Fail(error, "BMP: unknown header size " + std::to_string(hdrSize));
    if (kBmpFileHeaderBytes + hdrSize > d.size())
        return Fail(error, "BMP: file ends inside its header");

    const std::span<const uint8_t> header = d.subspan(kBmpFileHeaderBytes);
    const BITMAPINFOHEADER info =
        hdrSize == kBmpCoreHeaderBytes ? ReadBmpCoreHeader(header) : ReadBmpInfoHeader(header);
    int64_t width = info.biWidth, height = info.biHeight;
    const uint32_t bpp = info.biBitCount, compression = info.biCompression, clrUsed = info.biClrUsed;
    // A negative height marks rows stored top row first.
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return Fail(error, "BMP: unusable size " + std::to_string(width) + " x " + std::to_string(height));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return Fail(error, "BMP: " + std::to_string(bpp) + " bits per pixel are not supported");
    // The limit is checked at the depth the raster will use: 1-, 4- and 8-bit files expand to 24
    // bits.
    if (std::string why; !WithinLimit(width, height, bpp == 32 ? 32 : 24, maxBytes, why))
        return Fail(error, "BMP: " + why);

    // Channel masks: BI_RGB for every depth, BI_BITFIELDS for 32 bits.
    uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    // Compression 3 (BI_BITFIELDS) is read only at 32 bits. An alpha mask is taken only from
    // headers of 56 bytes or more; otherwise it stays 0.
    if (compression == 3 && bpp == 32) {
        // After a 40-byte header, or inside the larger ones.
        const size_t at = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;
        if (at + 12 > d.size())
            return Fail(error, "BMP: file ends inside its channel masks");
        for (int i = 0; i < 3; ++i)
            masks[i] = GetLe32(d.data() + at + 4 * size_t(i));
        if (hdrSize >= 56 && at + 16 <= d.size())
            masks[3] = GetLe32(d.data() + at + 12);
    } else if (compression != 0) {
        // Run-length and every other compression is refused, and so are bitfields at depths other
        // than 32.
        return Fail(error, "BMP: compression " + std::to_string(compression) + " is not supported");
    }

    // Palette for 1, 4 and 8 bits: 4 bytes an entry (3 with the old 12-byte header).
    std::vector<COLORREF> palette;
    if (bpp <= 8) {
        const uint32_t maxEntries = 1u << bpp;
        // A count of 0, or one above the depth allows, means the full table: 256 entries for 8
        // bits.
        const uint32_t entries = (clrUsed == 0 || clrUsed > maxEntries) ? maxEntries : clrUsed;
        const size_t entrySize = hdrSize == kBmpCoreHeaderBytes ? 3 : 4;
        const size_t at = kBmpFileHeaderBytes + hdrSize;
        // A short palette (some writers cut it) gives black for the missing entries.
        for (uint32_t i = 0; i < entries; ++i) {
            const size_t e = at + i * entrySize;
            // Stops at the end of the data, or where an entry would run into the pixel data when
            // that data starts after the table.
            if (e + 3 > d.size() || (offBits >= at && e + 3 > offBits))
                break;
            palette.push_back(RGB(d[e + 2], d[e + 1], d[e]));
        }
    }

    const uint64_t stride = BmpStride(width, static_cast<int>(bpp));
    // rowBytes is one row without padding: 10 pixels at 4 bits take (40 + 7) / 8 = 5 bytes. Only
    // the last row is checked against that; every earlier row needs the whole stride.
    const uint64_t rowBytes = (uint64_t(width) * bpp + 7) / 8;
    // offBits is checked against the size first, so the subtraction cannot wrap.
    if (offBits < kBmpFileHeaderBytes + hdrSize || offBits > d.size() ||
        uint64_t(d.size()) - offBits < stride * uint64_t(height - 1) + rowBytes)
        return Fail(error, "BMP: pixel data missing or cut short");

    Raster out(static_cast<int>(width), static_cast<int>(height), bpp == 32 ? 32 : 24);
    if (!out.IsValid())
        return Fail(error, "BMP: out of memory");
    bool anyAlpha = false;
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t *src = d.data() + offBits + stride * uint64_t(row);
        // A bottom-up file stores the last picture row first.
        const int y = static_cast<int>(topDown ? row : height - 1 - row);
        BYTE *dst = out.Row(y);
        for (int64_t x = 0; x < width; ++x) {
            if (bpp == 24) {
                std::memcpy(dst + x * 3, src + x * 3, 3);
            } else if (bpp == 32) {
                const uint32_t px = GetLe32(src + x * 4);
                dst[x * 4 + 0] = Channel(px, masks[2]);
                dst[x * 4 + 1] = Channel(px, masks[1]);
                dst[x * 4 + 2] = Channel(px, masks[0]);
                // Bitfields without an alpha mask mean opaque. A BI_RGB file gives its fourth byte
                // raw, and the pass after the loop corrects that case.
                dst[x * 4 + 3] = compression == 3 ? (masks[3] ? Channel(px, masks[3]) : 255) : src[x * 4 + 3];
                if (dst[x * 4 + 3])
                    anyAlpha = true;
            } else {
                const uint64_t bit = uint64_t(x) * bpp;
                // Takes the pixel's bits from its bit offset, most significant first. At 4 bits, x
                // = 2 is the high nibble of byte 1 and x = 3 its low nibble.
                const unsigned idx = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // An index past a short palette gives black.
                const COLORREF c = idx < palette.size() ? palette[idx] : RGB(0, 0, 0);
                dst[x * 3 + 0] = static_cast<BYTE>(GetBValue(c));
                dst[x * 3 + 1] = static_cast<BYTE>(GetGValue(c));
                dst[x * 3 + 2] = static_cast<BYTE>(GetRValue(c));
            }
        }
    }
    // Most 32-bit BI_RGB files leave the fourth byte 0: that means opaque, not invisible.
    if (bpp == 32 && compression == 0 && !anyAlpha)
        for (int y = 0; y < out.Height(); ++y)
            for (int x = 0; x < out.Width(); ++x)
                out.Row(y)[size_t(x) * 4 + 3] = 255;
    return out;
}

Raster Raster::FromPng(std::span<const uint8_t> data, std::string *error, size_t maxBytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Only the header is parsed here; nothing is allocated for the pixels yet.
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        return Fail(error, std::string("PNG: ") + image.message);
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    if (image.width == 0 || image.height == 0 || image.width > uint32_t(kMaxSide) ||
        image.height > uint32_t(kMaxSide) || int64_t(image.width) * image.height > kMaxPixels) {
        // Every exit after a successful begin frees the image state before returning.
        png_image_free(&image);
        return Fail(error, "PNG: unusable size " + std::to_string(image.width) + " x " +
                               std::to_string(image.height));
    }
    if (std::string why; !WithinLimit(image.width, image.height, alpha ? 32 : 24, maxBytes, why)) {
        png_image_free(&image);
        return Fail(error, "PNG: " + why);
    }
    // Asks for 8-bit channels in the raster's own byte order, keeping alpha only when the file has
    // it.
    image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    Raster out(static_cast<int>(image.width), static_cast<int>(image.height), alpha ? 32 : 24);
    if (!out.IsValid()) {
        png_image_free(&image);
        return Fail(error, "PNG: out of memory");
    }
    // Decodes straight into the raster's contiguous rows, using RowBytes as the stride.
    if (!png_image_finish_read(&image, nullptr, out.Row(0), static_cast<png_int_32>(out.RowBytes()),
                               nullptr)) {
        std::string why = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return Fail(error, why);
    }
    return out;
}

namespace {

// The error manager is the first member, so the cinfo->err pointer can be cast back to the whole
// struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg expects error_exit never to return. This one formats the message and jumps back to the
// setjmp in DecodeJpeg.
void JpegFail(j_common_ptr cinfo) {
    JpegError *e = reinterpret_cast<JpegError *>(cinfo->err);
    e->mgr.format_message(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings are discarded.
void JpegQuiet(j_common_ptr) {}

// For example, 13 rounded to a multiple of 2 gives 14. A multiple of 0 or less counts as 1.
uint64_t RoundUp(uint64_t value, int multiple) {
    const uint64_t m = multiple > 0 ? uint64_t(multiple) : 1;
    return (value + m - 1) / m * m;
}

// A hostile progressive file can hold thousands of tiny scans, each costing a full pass.
void JpegScanLimit(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor)
        return;
    // The library calls the monitor as it goes, and decoding is aborted once the scan number
    // passes the limit.
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
        JpegError *e = reinterpret_cast<JpegError *>(cinfo->err);
        std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(e->jump, 1);
    }
}

// What the decoder holds of its own while it decodes a file whose header it has read. A
// progressive file, or one that sends its components in separate scans, keeps a block of 64
// two-byte coefficients for every 8 x 8 pixels of every component until its last scan: for
// four inks that is 8 bytes a pixel, four times the size of the picture it gives. Any file
// also takes a few strips of rows of every component on the way to ours.
uint64_t JpegWorkingBytes(j_decompress_ptr cinfo) {
    uint64_t bytes = 0;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info &comp = cinfo->comp_info[c];
        if (jpeg_has_multiple_scans(cinfo)) {
            // For multi-scan files the block counts are rounded up to the sampling factors. A 1000
            // x 1000 grey progressive file has 125 x 125 blocks of 128 bytes, which is 2,000,000
            // bytes.
            const uint64_t across = RoundUp(comp.width_in_blocks, comp.h_samp_factor);
            const uint64_t down = RoundUp(comp.height_in_blocks, comp.v_samp_factor);
            bytes += across * down * sizeof(JBLOCK);
        }
        // The strip estimate for the same file is 125 · 64 · 1 · 4 = 32,000 bytes.
        bytes += uint64_t(comp.width_in_blocks) * DCTSIZE * DCTSIZE * uint64_t(cinfo->max_v_samp_factor) * 4;
    }
    return bytes + uint64_t(cinfo->image_width) * 4; // the CMYK row we convert from
}

// Runs with plain locals only: the decoder leaves through longjmp on bad data, which must not
// skip a destructor. The raster belongs to the caller.
bool DecodeJpeg(const uint8_t *data, size_t size, size_t maxBytes, Raster &out, char *why, size_t whyLen) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.output_message = JpegQuiet;
    err.message[0] = '\0';
    jpeg_progress_mgr progress;
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = JpegScanLimit;
    // setjmp returns 0 on the first pass. It returns non-zero after a longjmp from JpegFail or
    // JpegScanLimit, and the decoder is then torn down. out may already hold a partly decoded
    // raster, which FromJpeg discards.
    if (setjmp(err.jump)) {
        std::snprintf(why, whyLen, "JPEG: %s", err.message);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    // TRUE makes a stream that holds only tables, with no image, an error.
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > unsigned(Raster::kMaxSide) ||
        cinfo.image_height > unsigned(Raster::kMaxSide) ||
        int64_t(cinfo.image_width) * cinfo.image_height > Raster::kMaxPixels) {
        std::snprintf(why, whyLen, "JPEG: unusable size %u x %u", cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The frame header's size is checked before the decoder or we allocate anything for it,
    // with what the decoder itself will hold besides our pixels.
    const uint64_t pixels = Raster::PixelBytesFor(cinfo.image_width, cinfo.image_height, 24);
    // The budget counts our 24-bit pixels plus the decoder's own share, all worked out from the
    // header alone.
    const uint64_t need = pixels + JpegWorkingBytes(&cinfo);
    if (need > maxBytes) {
        std::snprintf(why, whyLen,
                      "JPEG: %u x %u pixels need %llu MB, more than the %zu MB left for pictures",
                      cinfo.image_width, cinfo.image_height, static_cast<unsigned long long>(need >> 20),
                      maxBytes >> 20);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // And the decoder is held to what is left once our pixels are taken: it refuses to
    // allocate its whole-image buffers past that, whatever our reckoning missed.
    if (maxBytes != Raster::kAnySize)
        cinfo.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(maxBytes - pixels, LONG_MAX));
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // CMYK and YCCK are decoded to CMYK and converted below. Every other colour space is decoded
    // straight into BGR.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    // The output size is known only after jpeg_start_decompress.
    out = Raster(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), 24);
    if (!out.IsValid()) {
        std::snprintf(why, whyLen, "JPEG: out of memory");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The row comes from the image pool, so the library frees it with the decoder and no
    // destructor is left for a longjmp to skip.
    JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                           JPOOL_IMAGE, cinfo.output_width * 4, 1)
                              : nullptr;
    while (cinfo.output_scanline < cinfo.output_height) {
        // output_scanline is the next row to come, so each read lands directly in that row of the
        // raster.
        BYTE *dst = out.Row(static_cast<int>(cinfo.output_scanline));
        if (!cmyk) {
            JSAMPROW row = dst;
            jpeg_read_scanlines(&cinfo, &row, 1);
            continue;
        }
        jpeg_read_scanlines(&cinfo, cmykRow, 1);
        // Adobe writes CMYK inverted (0 = full ink), which is what nearly every file does.
        const bool inverted = cinfo.saw_Adobe_marker;
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
            int c = cmykRow[0][x * 4], m = cmykRow[0][x * 4 + 1], yy = cmykRow[0][x * 4 + 2],
                k = cmykRow[0][x * 4 + 3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yy = 255 - yy;
                k = 255 - k;
            }
            // Each channel is the ink's remaining light times the light left by black. An inverted
            // pixel with C = 255, M = 0, Y = 255, K = 255 gives B = 255, G = 0 and R = 255:
            // magenta.
            dst[x * 3 + 0] = static_cast<BYTE>(yy * k / 255);
            dst[x * 3 + 1] = static_cast<BYTE>(m * k / 255);
            dst[x * 3 + 2] = static_cast<BYTE>(c * k / 255);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

Raster Raster::FromJpeg(std::span<const uint8_t> data, std::string *error, size_t maxBytes) {
    // Requires the start-of-image marker FF D8 before the decoder is set up.
    if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8)
        return Fail(error, "not a JPEG file");
    Raster out;
    // Sized for the library's message plus the prefix and size text. It starts zeroed, so it is
    // terminated even when no reason is written.
    char why[JMSG_LENGTH_MAX + 96] = {};
    if (!DecodeJpeg(data.data(), data.size(), maxBytes, out, why, sizeof why))
        return Fail(error, why);
    return out;
}

Raster Raster::FromMemory(std::span<const uint8_t> data, std::string *error, size_t maxBytes) {
    // The format is chosen only from the leading bytes: "BM", the 8-byte PNG signature, or FF D8.
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return FromBmp(data, error, maxBytes);
    if (data.size() >= 8 && std::memcmp(data.data(), kPng, 8) == 0)
        return FromPng(data, error, maxBytes);
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return FromJpeg(data, error, maxBytes);
    return Fail(error, "not a BMP, PNG or JPEG picture");
}

Raster Raster::LoadFile(const std::string &path, std::string *error) {
    std::vector<uint8_t> bytes;
    std::string why;
    // Reads at most kMaxFileBytes. A read failure keeps its own message, while a decode failure
    // gets the path as a prefix.
    if (!ReadCountedRegularFile(path, bytes, kMaxFileBytes, &why))
        return Fail(error, why);
    // No byte limit is passed here, so only the side and pixel-count limits apply.
    Raster r = FromMemory(bytes, &why);
    if (!r.IsValid())
        return Fail(error, path + ": " + why);
    return r;
}

} // namespace platform
