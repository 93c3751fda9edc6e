/*
 * Keeps a whole BMP-style picture in one byte vector: a 40-byte info header, then four-byte
 * palette entries, then rows stored bottom-up, each padded to a four-byte stride. CreateFromHeader
 * is the one place that sizes the block and sets width, height, stride, bit count and palette
 * size, and Row and Palette compute their offsets from those fields. The loaders build a fresh
 * object through it and move it in only on success. The nearest-colour cache names palette
 * indices, so it is cleared whenever the palette is set or the block is rebuilt.
 */
#include "app/controls/DIB.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "platform/DC.h"
#include "platform/Raster.h"
#include "platform/RegularFile.h"

namespace {

constexpr int kMaxSide = 32767;
// Upper bound on the whole block, 2^28 bytes (256 MiB); LoadBmpFile also uses it to cap the file
// it reads.
constexpr int64_t kMaxBytes = int64_t(1) << 28;

// Palette sizes for the indexed depths; 24-bit pictures carry no palette.
int PaletteEntries(int bitCount) {
    return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
}

// Squared distance weighted 3:4:2 for red, green and blue, so green differences count most. The
// largest possible value, 9 × 255², stays far under NearestIndex's starting bound.
int Distance(int r1, int g1, int b1, int r2, int g2, int b2) {
    return 3 * (r1 - r2) * (r1 - r2) + 4 * (g1 - g2) * (g1 - g2) + 2 * (b1 - b2) * (b1 - b2);
}

} // namespace

// A failed load leaves the object empty.
CDIB::CDIB(std::span<const uint8_t> packed) {
    LoadPackedDIB(packed);
}

// Empties the block and zeroes the geometry, so an empty m_block marks a picture with no bitmap;
// the gamma settings are kept.
void CDIB::Destroy() {
    m_block.clear();
    m_width = m_height = m_stride = m_bitCount = m_paletteSize = 0;
    m_cacheUsed.fill(false);
}

BOOL CDIB::Create(int width, int height, int bitCount) {
    BITMAPINFOHEADER h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = static_cast<uint16_t>(bitCount);
    return CreateFromHeader(h);
}

BOOL CDIB::CreateFromHeader(const BITMAPINFOHEADER &header) {
    const int bits = header.biBitCount;
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biWidth > kMaxSide ||
        header.biHeight > kMaxSide || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return FALSE;
    // Each row is padded to whole 32-bit words: 10 pixels at 24 bits give (240 + 31) / 32 × 4 = 32
    // bytes.
    const int64_t stride = (int64_t(bits) * header.biWidth + 31) / 32 * 4;
    const int entries = PaletteEntries(bits);
    // Computed in 64 bits so the limit check comes before any overflow; 32767 × 32767 at 24 bits
    // is far above kMaxBytes and is refused.
    const int64_t size = 40 + int64_t(entries) * 4 + stride * header.biHeight;
    if (size > kMaxBytes)
        return FALSE;
    // Destroy runs only after every check passes, so a refused size leaves the old picture intact.
    Destroy();
    m_block.assign(static_cast<size_t>(size), 0);
    BITMAPINFOHEADER h = header;
    h.biSize = 40;
    h.biPlanes = 1;
    h.biCompression = 0;
    // The header is written with the forced fields, and the palette and bits stay zero until they
    // are filled.
    platform::WriteBmpInfoHeader(m_block.data(), h);
    m_width = header.biWidth;
    m_height = header.biHeight;
    m_stride = static_cast<int>(stride);
    m_bitCount = bits;
    m_paletteSize = entries;
    return TRUE;
}

void CDIB::SetPaletteRGB(const BYTE *triples, int count) {
    if (!triples)
        return;
    // count is clamped to the palette size, so extra triples are ignored and a 24-bit picture
    // takes none.
    for (int i = 0; i < count && i < m_paletteSize; ++i) {
        RGBQUAD &q = Palette()[i];
        const BYTE *t = triples + 3 * i;
        // Gamma, when on, is applied only here; SetPalette copies entries unchanged.
        q.rgbRed = m_useGamma ? m_gammaTable[t[0]] : t[0];
        q.rgbGreen = m_useGamma ? m_gammaTable[t[1]] : t[1];
        q.rgbBlue = m_useGamma ? m_gammaTable[t[2]] : t[2];
        q.rgbReserved = 0;
    }
    m_cacheUsed.fill(false);
}

void CDIB::SetPalette(const RGBQUAD *entries, int count) {
    if (!entries)
        return;
    for (int i = 0; i < count && i < m_paletteSize; ++i)
        Palette()[i] = entries[i];
    m_cacheUsed.fill(false);
}

// An index out of range, which includes any index on a 24-bit picture, gives black.
COLORREF CDIB::PaletteColor(int index) const {
    if (index < 0 || index >= m_paletteSize)
        return 0;
    const RGBQUAD &q = Palette()[index];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

void CDIB::SetPixel24(int x, int y, COLORREF c) {
    if (m_bitCount != 24 || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // The colour's bytes in memory order.
    BYTE *p = Row(y) + size_t(x) * 3;
    p[0] = static_cast<BYTE>(c);
    p[1] = static_cast<BYTE>(c >> 8);
    p[2] = static_cast<BYTE>(c >> 16);
}

COLORREF CDIB::GetPixel24(int x, int y) const {
    if (m_bitCount != 24 || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const BYTE *p = Row(y) + size_t(x) * 3;
    // Reverses SetPixel24 exactly, so a value that was written reads back unchanged.
    return COLORREF(p[0]) | COLORREF(p[1]) << 8 | COLORREF(p[2]) << 16;
}

void CDIB::SetPixel8(int x, int y, BYTE index) {
    if (m_bitCount != 8 || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    Row(y)[x] = index;
}

// x is checked first, so (-1, -1) answers the width. Inside the picture, any depth other than 8
// bits answers 0.
int CDIB::GetPixel8(int x, int y) const {
    if (x < 0 || x >= m_width)
        return m_width;
    if (y < 0 || y >= m_height)
        return m_height;
    return m_bitCount == 8 ? Row(y)[x] : 0;
}

// Unchecked, so callers pass points inside the picture. In 1-bit rows the leftmost pixel is the
// top bit of its byte (x = 9 is byte 1, shift 6); in 4-bit rows an even x takes the high nibble.
int CDIB::Index(int x, int y) const {
    const BYTE *row = Row(y);
    switch (m_bitCount) {
    case 1:
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    default:
        return row[x];
    }
}

// Copies whole padded rows; equal or out-of-range rows do nothing.
void CDIB::CopyRow(int from, int to) {
    if (from < 0 || to < 0 || from >= m_height || to >= m_height || from == to)
        return;
    std::memcpy(Row(to), Row(from), size_t(m_stride));
}

// An 8-bit picture takes the low byte as an index across the whole stride, padding included. A
// 24-bit picture takes the value as a colour per pixel, and 1- and 4-bit pictures are left
// unchanged.
void CDIB::Fill(COLORREF colourOrIndex) {
    for (int y = 0; y < m_height; ++y) {
        if (m_bitCount == 8)
            std::memset(Row(y), static_cast<BYTE>(colourOrIndex), size_t(m_stride));
        else if (m_bitCount == 24)
            for (int x = 0; x < m_width; ++x)
                SetPixel24(x, y, colourOrIndex);
    }
}

void CDIB::ReplaceIndex(BYTE from, BYTE to) {
    if (m_bitCount != 8)
        return;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (Row(y)[x] == from)
                Row(y)[x] = to;
}

// Counts distinct indices in 8-bit pictures only; other depths answer 0 and an all-false used
// array.
int CDIB::CountColors(std::array<bool, 256> *used) const {
    std::array<bool, 256> seen{};
    int count = 0;
    if (m_bitCount == 8)
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (!seen[Row(y)[x]]) {
                    seen[Row(y)[x]] = true;
                    ++count;
                }
    if (used)
        *used = seen;
    return count;
}

namespace {
// Expands any depth to one colour per pixel for drawing; a raster the platform marks invalid is
// returned unfilled.
platform::Raster ToRaster(const CDIB &dib) {
    platform::Raster r(dib.Width(), dib.Height());
    if (!r.IsValid())
        return r;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            if (dib.BitCount() == 24) {
                const COLORREF c = dib.GetPixel24(x, y);
                // Stored blue, green, red: the COLORREF's bytes read as a BMP pixel.
                r.SetPixel(x, y, RGB(GetBValue(c), GetGValue(c), GetRValue(c)));
            } else {
                const BYTE *row = dib.Row(y);
                int index = 0;
                switch (dib.BitCount()) {
                case 1:
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                    break;
                case 4:
                    index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
                    break;
                default:
                    index = row[x];
                    break;
                }
                r.SetPixel(x, y, dib.PaletteColor(index));
            }
        }
    return r;
}
} // namespace

// Both draws rebuild the raster on every call, and nothing is drawn when there is no block.
void CDIB::Draw(CDC *dc, int x, int y) const {
    if (!dc || m_block.empty())
        return;
    dc->StretchImage(ToRaster(*this), CRect(x, y, x + m_width, y + m_height));
}

void CDIB::StretchDraw(CDC *dc, const CRect &rect) const {
    if (!dc || m_block.empty())
        return;
    dc->StretchImage(ToRaster(*this), rect);
}

// Target pixel (tx, ty) copies source (tx / n, ty / m). With n = 2, a 3-pixel row fills target
// columns 0 to 5, and any column from 6 on is left alone. Only pairs of the same depth, 8 or 24
// bits, are copied.
void CDIB::ScaledCopyWhole(CDIB &target, int n, int m) const {
    if (m_block.empty() || target.m_block.empty() || n <= 0 || m <= 0 || target.m_bitCount != m_bitCount ||
        (m_bitCount != 8 && m_bitCount != 24))
        return;
    const int bpp = m_bitCount / 8;
    for (int ty = 0; ty < target.m_height; ++ty) {
        const int sy = ty / m;
        if (sy >= m_height)
            break;
        for (int tx = 0; tx < target.m_width; ++tx) {
            const int sx = tx / n;
            if (sx >= m_width)
                break;
            std::memcpy(target.Row(ty) + size_t(tx) * size_t(bpp), Row(sy) + size_t(sx) * size_t(bpp),
                        size_t(bpp));
        }
    }
}

void CDIB::ScaledCopy(CDIB &target) const {
    if (m_block.empty() || target.m_block.empty() || target.m_bitCount != m_bitCount ||
        (m_bitCount != 8 && m_bitCount != 24))
        return;
    // Exact multiples take the whole-factor path: 4×3 into 8×9 uses n = 2 and m = 3.
    if (target.m_width % m_width == 0 && target.m_height % m_height == 0) {
        ScaledCopyWhole(target, target.m_width / m_width, target.m_height / m_height);
        return;
    }
    const int bpp = m_bitCount / 8;
    // Nearest neighbour with the error carried: the source steps when the sum passes the
    // target's size.
    int sy = 0, ey = 0;
    for (int ty = 0; ty < target.m_height; ++ty) {
        int sx = 0, ex = 0;
        for (int tx = 0; tx < target.m_width; ++tx) {
            std::memcpy(target.Row(ty) + size_t(tx) * size_t(bpp), Row(sy) + size_t(sx) * size_t(bpp),
                        size_t(bpp));
            // Worked case, 3 columns into 5: ex runs 3, 6→1, 4, 7→2, so the target columns read
            // source 0, 0, 1, 1, 2. Shrinking 5 columns into 3 reads 0, 1, 3.
            ex += m_width;
            // The sx < m_width - 1 bound keeps the source index inside the row when the sum would
            // step past the last pixel.
            while (ex >= target.m_width && sx < m_width - 1) {
                ex -= target.m_width;
                ++sx;
            }
        }
        ey += m_height;
        while (ey >= target.m_height && sy < m_height - 1) {
            ey -= target.m_height;
            ++sy;
        }
    }
}

// The source is clipped per pixel here; SetPixel8 drops any point that falls outside this picture.
void CDIB::CopyTransparent(const CDIB &source, const CRect &rect, int x, int y, BYTE skip) {
    if (m_bitCount != 8 || source.m_bitCount != 8)
        return;
    for (LONG sy = rect.top; sy < rect.bottom; ++sy)
        for (LONG sx = rect.left; sx < rect.right; ++sx) {
            if (sx < 0 || sy < 0 || sx >= source.m_width || sy >= source.m_height)
                continue;
            const BYTE v = source.Row(sy)[sx];
            if (v != skip)
                SetPixel8(x + (sx - rect.left), y + (sy - rect.top), v);
        }
}

// Without eightBit, or when the picture already has 8 bits, the block is returned as it stands.
std::vector<uint8_t> CDIB::PackedDIB(bool eightBit) const {
    if (!eightBit || m_bitCount == 8)
        return m_block;
    CDIB reduced;
    if (!reduced.Create(m_width, m_height, 8))
        return {};
    // The 8-bit copy takes a grey palette when this picture has none of 256 entries.
    std::vector<BYTE> grey(256 * 3);
    for (int i = 0; i < 256; ++i)
        grey[size_t(i) * 3] = grey[size_t(i) * 3 + 1] = grey[size_t(i) * 3 + 2] = static_cast<BYTE>(i);
    // Set before ToEightBit so NearestIndex has a palette to match against.
    reduced.SetPaletteRGB(grey.data(), 256);
    reduced.ToEightBit(*this);
    // An empty result means the 8-bit copy could not be created.
    return reduced.m_block;
}

// Accepts larger info headers by starting the palette at biSize, and the stored header takes the
// 40-byte form. Bit counts such as 2 pass this test, but CreateFromHeader refuses them.
BOOL CDIB::LoadPackedDIB(std::span<const uint8_t> packed) {
    if (packed.size() < 40)
        return FALSE;
    BITMAPINFOHEADER h = platform::ReadBmpInfoHeader(packed);
    if (h.biSize < 40 || h.biCompression != 0 || (h.biBitCount >= 15 && h.biBitCount != 24))
        return FALSE;
    const size_t offset = h.biSize;
    h.biSize = 40;
    CDIB loaded;
    if (!loaded.CreateFromHeader(h))
        return FALSE;
    // The data must hold the header, a full palette and every padded row; a shorter block is
    // refused before anything is copied.
    const size_t need =
        offset + size_t(loaded.m_paletteSize) * 4 + size_t(loaded.m_stride) * size_t(loaded.m_height);
    if (packed.size() < need)
        return FALSE;
    std::memcpy(loaded.m_block.data() + 40, packed.data() + offset, loaded.m_block.size() - 40);
    *this = std::move(loaded);
    return TRUE;
}

// on is stored on every call, but the table is rebuilt only when gamma changes. Example, gamma 2:
// i = 128 gives (128/255)² × 255 + 0.5 ≈ 64.75, stored as 64.
void CDIB::SetGamma(double gamma, bool on) {
    m_useGamma = on;
    if (gamma == m_oldGamma)
        return;
    m_oldGamma = m_gamma = gamma;
    for (int i = 0; i < 256; ++i) {
        const double v = std::pow(i / 255.0, gamma) * 255.0 + 0.5;
        m_gammaTable[size_t(i)] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

// Looks in the cache first, then scans the whole palette, stopping early on an exact match; ties
// keep the lower index. The result goes into the first free cache slot, and once all 256 are
// taken, new colours are still answered but no longer kept. An empty palette answers 0.
int CDIB::NearestIndex(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    for (int i = 0; i < 256; ++i)
        if (m_cacheUsed[size_t(i)] && m_cache[size_t(i)].rgbRed == r && m_cache[size_t(i)].rgbGreen == g &&
            m_cache[size_t(i)].rgbBlue == b)
            return m_cache[size_t(i)].rgbReserved;
    int best = 0, bestDistance = 10000000;
    for (int i = 0; i < m_paletteSize; ++i) {
        const RGBQUAD &q = Palette()[i];
        const int d = Distance(r, g, b, q.rgbRed, q.rgbGreen, q.rgbBlue);
        if (d == 0) {
            best = i;
            break;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    for (size_t i = 0; i < 256; ++i)
        if (!m_cacheUsed[i]) {
            m_cacheUsed[i] = true;
            // Stored in the cache's own byte order, with the chosen index in the reserved byte.
            m_cache[i] = RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r),
                                 static_cast<BYTE>(best)};
            break;
        }
    return best;
}

BOOL CDIB::ToEightBit(const CDIB &source) {
    if (m_bitCount != 8 || source.m_block.empty() || source.m_width != m_width || source.m_height != m_height)
        return FALSE;
    if (source.m_bitCount == 24) {
        // One lookup entry per 15-bit colour, five bits each of red, green and blue, matched at
        // the upper corner of its cell: index 0x7FFF gives red 0xF8 | 7 = 255.
        std::vector<BYTE> table(32768);
        for (int i = 0; i < 32768; ++i) {
            const int r = ((i & 0x7C00) >> 7) | 7, g = ((i & 0x3E0) >> 2) | 7, b = (i & 31) * 8 | 7;
            table[size_t(i)] = static_cast<BYTE>(NearestIndex(RGB(r, g, b)));
        }
        for (int y = 0; y < m_height; ++y) {
            const BYTE *s = source.Row(y);
            for (int x = 0; x < m_width; ++x) {
                const int blue = s[x * 3], green = s[x * 3 + 1], red = s[x * 3 + 2];
                // The pixel's bytes are blue, green, red, and their top five bits form the same
                // index: blue 200 puts 25 in the low bits.
                Row(y)[x] = table[size_t((blue >> 3) | (green & 0xF8) << 2 | (red & 0xF8) << 7)];
            }
        }
        return TRUE;
    }
    // Indexed sources match each source palette entry once, then send every pixel through that
    // map.
    std::array<BYTE, 256> map{};
    for (int i = 0; i < source.m_paletteSize; ++i)
        map[size_t(i)] = static_cast<BYTE>(NearestIndex(source.PaletteColor(i)));
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            Row(y)[x] = map[size_t(source.Index(x, y))];
    return TRUE;
}

// Reads at most kMaxBytes from a regular file, and accepts only uncompressed files with a 40-byte
// info header.
BOOL CDIB::LoadBmpFile(const std::string &path) {
    std::vector<uint8_t> file;
    if (!platform::ReadCountedRegularFile(path, file, size_t(kMaxBytes)))
        return FALSE;
    const std::span<const uint8_t> bytes(file);
    if (bytes.size() < platform::kBmpFileHeaderBytes + platform::kBmpInfoHeaderBytes ||
        !platform::HasBmpMagic(bytes))
        return FALSE;
    BITMAPINFOHEADER h = platform::ReadBmpInfoHeader(bytes.subspan(platform::kBmpFileHeaderBytes));
    if (h.biSize != platform::kBmpInfoHeaderBytes || h.biCompression != 0)
        return FALSE;
    const uint32_t bitsOffset = platform::ReadBmpFileHeader(bytes).offBits;
    CDIB loaded;
    if (!loaded.CreateFromHeader(h))
        return FALSE;
    const size_t paletteBytes = size_t(loaded.m_paletteSize) * 4;
    const size_t bitsBytes = size_t(loaded.m_stride) * size_t(loaded.m_height);
    // The palette is read right after the two headers at byte 54, and the bits from the file's own
    // offset; both ranges must lie inside the file.
    if (file.size() < 54 + paletteBytes || bitsOffset > file.size() || file.size() - bitsOffset < bitsBytes)
        return FALSE;
    std::memcpy(loaded.m_block.data() + 40, file.data() + 54, paletteBytes);
    std::memcpy(loaded.m_block.data() + 40 + paletteBytes, file.data() + bitsOffset, bitsBytes);
    *this = std::move(loaded);
    return TRUE;
}

// Writes the 14-byte file header, then the block unchanged; the bits offset counts both headers
// and the palette.
BOOL CDIB::SaveBmpFile(const std::string &path) const {
    if (m_block.empty())
        return FALSE;
    uint8_t header[platform::kBmpFileHeaderBytes];
    platform::WriteBmpFileHeader(header, {static_cast<uint32_t>(m_block.size() + sizeof header),
                                          static_cast<uint32_t>(sizeof header + 40 + 4 * m_paletteSize)});
    // A fresh file: a longer old one must leave nothing behind.
    ::unlink(path.c_str());
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return FALSE;
    const bool ok = std::fwrite(header, 1, 14, f) == 14 &&
                    std::fwrite(m_block.data(), 1, m_block.size(), f) == m_block.size();
    // Answers FALSE if either write or the close fails.
    return std::fclose(f) == 0 && ok ? TRUE : FALSE;
}
