#include "platform/Raster.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

bool SizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && width <= Raster::kMaxSide && height <= Raster::kMaxSide &&
           int64_t(width) * height <= Raster::kMaxPixels;
}

void Put16(std::vector<uint8_t> &v, size_t at, uint32_t x)
{
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}

void Put32(std::vector<uint8_t> &v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

} // namespace

Raster::Raster(int width, int height, int bitsPerPixel, COLORREF fill)
{
    if (!SizeAllowed(width, height) || (bitsPerPixel != 24 && bitsPerPixel != 32)) return;
    m_width = width;
    m_height = height;
    m_bpp = bitsPerPixel;
    m_pixels.resize(RowBytes() * static_cast<size_t>(height));
    Fill(fill);
}

COLORREF Raster::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return RGB(0, 0, 0);
    const BYTE *p = Row(y) + static_cast<size_t>(x) * BytesPerPixel();
    return RGB(p[2], p[1], p[0]);
}

BYTE Raster::GetAlpha(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_bpp != 32) return 255;
    return Row(y)[static_cast<size_t>(x) * 4 + 3];
}

void Raster::SetPixel(int x, int y, COLORREF c, BYTE alpha)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    BYTE *p = Row(y) + static_cast<size_t>(x) * BytesPerPixel();
    p[0] = static_cast<BYTE>(GetBValue(c));
    p[1] = static_cast<BYTE>(GetGValue(c));
    p[2] = static_cast<BYTE>(GetRValue(c));
    if (m_bpp == 32) p[3] = alpha;
}

void Raster::Fill(COLORREF c, BYTE alpha)
{
    const size_t bpp = static_cast<size_t>(BytesPerPixel());
    for (size_t i = 0; i + bpp <= m_pixels.size(); i += bpp) {
        m_pixels[i] = static_cast<BYTE>(GetBValue(c));
        m_pixels[i + 1] = static_cast<BYTE>(GetGValue(c));
        m_pixels[i + 2] = static_cast<BYTE>(GetRValue(c));
        if (bpp == 4) m_pixels[i + 3] = alpha;
    }
}

void Raster::ConvertTo(int bitsPerPixel)
{
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || bitsPerPixel == m_bpp) return;
    const size_t from = static_cast<size_t>(BytesPerPixel());
    const size_t to = static_cast<size_t>(bitsPerPixel / 8);
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    std::vector<BYTE> out(count * to);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&out[i * to], &m_pixels[i * from], 3);
        if (to == 4) out[i * to + 3] = 255;
    }
    m_pixels.swap(out);
    m_bpp = bitsPerPixel;
}

Raster Raster::RotatedClockwise(int quarterTurns) const
{
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (!IsValid() || turns == 0) return *this;
    const bool swap = turns != 2;
    Raster out;
    out.m_width = swap ? m_height : m_width;
    out.m_height = swap ? m_width : m_height;
    out.m_bpp = m_bpp;
    out.m_pixels.resize(m_pixels.size());
    const size_t bpp = static_cast<size_t>(BytesPerPixel());
    for (int y = 0; y < m_height; ++y) {
        const BYTE *src = Row(y);
        for (int x = 0; x < m_width; ++x) {
            int nx, ny;
            switch (turns) {
            case 1: nx = m_height - 1 - y; ny = x; break;              // 90 clockwise
            case 2: nx = m_width - 1 - x; ny = m_height - 1 - y; break;
            default: nx = y; ny = m_width - 1 - x; break;             // 270 clockwise
            }
            std::memcpy(out.Row(ny) + static_cast<size_t>(nx) * bpp, src + static_cast<size_t>(x) * bpp, bpp);
        }
    }
    return out;
}

Raster Raster::Stretched(int width, int height) const
{
    if (!IsValid() || !SizeAllowed(width, height)) return Raster();
    Raster out;
    out.m_width = width;
    out.m_height = height;
    out.m_bpp = m_bpp;
    out.m_pixels.resize(out.RowBytes() * static_cast<size_t>(height));
    const size_t bpp = static_cast<size_t>(BytesPerPixel());
    // Sample at each target pixel's centre so that shrinking and growing stay symmetric.
    std::vector<int> sx(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        sx[static_cast<size_t>(x)] = static_cast<int>((int64_t(2 * x + 1) * m_width) / (int64_t(2) * width));
    for (int y = 0; y < height; ++y) {
        const int srcY = static_cast<int>((int64_t(2 * y + 1) * m_height) / (int64_t(2) * height));
        const BYTE *src = Row(srcY);
        BYTE *dst = out.Row(y);
        for (int x = 0; x < width; ++x)
            std::memcpy(dst + static_cast<size_t>(x) * bpp, src + static_cast<size_t>(sx[static_cast<size_t>(x)]) * bpp,
                        bpp);
    }
    return out;
}

bool IsDarkPixel(COLORREF c)
{
    // Brightness by the usual luma weights; the nearer of black and white wins.
    const int luma = (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
    return luma < 128;
}

int MonoBmpWidth(int w)
{
    const int w8 = (w + 7) / 8 * 8;
    return (w8 / 32 + 1) * 32;
}

int MonoBmpHeight(int h)
{
    return (h + 7) / 8 * 8;
}

std::vector<uint8_t> Raster::EncodeMonoBmp() const
{
    if (!IsValid()) return {};
    const size_t stride = (static_cast<size_t>(m_width) + 31) / 32 * 4;
    const size_t dataSize = stride * static_cast<size_t>(m_height);
    std::vector<uint8_t> out(62 + dataSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<uint32_t>(out.size()));
    Put32(out, 10, 62);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<uint32_t>(m_width));
    Put32(out, 22, static_cast<uint32_t>(m_height));
    Put16(out, 26, 1);
    Put16(out, 28, 1);
    // Compression, image size, resolutions and colour counts stay 0; colour 0 is black.
    out[58] = out[59] = out[60] = 255;  // colour 1: white
    for (int y = 0; y < m_height; ++y) {
        uint8_t *dst = &out[62 + stride * static_cast<size_t>(m_height - 1 - y)];
        for (int x = 0; x < m_width; ++x)
            if (!IsDarkPixel(GetPixel(x, y))) dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return out;
}

bool Raster::SaveMonoBmp(const std::string &path, std::string *error) const
{
    auto fail = [&](const std::string &why) {
        if (error) *error = why;
        return false;
    };
    if (!IsValid()) return fail("no image to write");
    const std::vector<uint8_t> bytes = EncodeMonoBmp();
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return fail(path + ": " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int werr = errno;
    if (std::fclose(f) != 0 || !written) {
        std::remove(path.c_str());
        return fail(path + ": " + std::strerror(written ? errno : werr));
    }
    return true;
}

} // namespace platform
