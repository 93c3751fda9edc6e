// CDIB: a device-independent bitmap of 1, 4, 8 or 24 bits per pixel in one memory block
// (header, palette, bits, rows bottom-up as BMP files hold them): BMP files, packed blocks,
// drawing, pixels and palette, nearest-neighbour scaling, and reduction to 8 bits on a
// palette with an optional gamma table. Nothing in the program creates one: the class is
// kept whole and stays idle.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/BmpFormat.h"
#include "platform/Types.h"

class CDC;

class CDIB {
public:
    CDIB() = default;
    // Loaded from a packed block (header, palette, bits).
    explicit CDIB(std::span<const uint8_t> packed);
    CDIB(const CDIB &other) = default;
    CDIB &operator=(const CDIB &other) = default;

    void Destroy();
    // Sizes that are not positive, too large, or bit counts other than 1, 4, 8 and 24 are
    // refused (FALSE) before anything is allocated.
    BOOL Create(int width, int height, int bitCount);
    BOOL CreateFromHeader(const BITMAPINFOHEADER &header);

    void SetPaletteRGB(const BYTE *triples, int count);
    void SetPalette(const RGBQUAD *entries, int count);
    COLORREF PaletteColor(int index) const;
    int PaletteSize() const { return m_paletteSize; }

    void SetPixel24(int x, int y, COLORREF c);
    COLORREF GetPixel24(int x, int y) const; // 0 outside the picture
    void SetPixel8(int x, int y, BYTE index);
    // The index, or the width (x out of range) or the height (y out of range).
    int GetPixel8(int x, int y) const;
    void CopyRow(int from, int to);
    void Fill(COLORREF colourOrIndex);
    void ReplaceIndex(BYTE from, BYTE to);
    int CountColors(std::array<bool, 256> *used = nullptr) const;

    // Drawing 1:1 at (x, y), and stretched into a rectangle.
    void Draw(CDC *dc, int x, int y) const;
    void StretchDraw(CDC *dc, const CRect &rect) const;

    // Nearest-neighbour copies into target (already created): whole factors repeat each
    // pixel n times across and m times down, clipped to the target; any other size carries
    // the error across and down.
    void ScaledCopyWhole(CDIB &target, int n, int m) const;
    void ScaledCopy(CDIB &target) const;
    // From another 8-bit picture: rect of source to (x, y) here, skipping index `skip`.
    void CopyTransparent(const CDIB &source, const CRect &rect, int x, int y, BYTE skip);

    // The packed block; eightBit first reduces a copy to 8 bits on this palette.
    std::vector<uint8_t> PackedDIB(bool eightBit = false) const;
    // Refuses compressed pictures and bit counts of 15 and more other than 24.
    BOOL LoadPackedDIB(std::span<const uint8_t> packed);

    // table[i] = (int)(pow(i / 255, gamma) * 255 + 0.5); on: palettes set from triples pass
    // through it.
    void SetGamma(double gamma, bool on);
    // This picture (8 bits, its palette set) from another of 1, 4, 8 or 24 bits.
    BOOL ToEightBit(const CDIB &source);

    BOOL LoadBmpFile(const std::string &path);
    BOOL SaveBmpFile(const std::string &path) const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitCount() const { return m_bitCount; }
    int Stride() const { return m_stride; }
    // Row y from the top.
    BYTE *Row(int y) { return m_bits() + size_t(m_height - 1 - y) * size_t(m_stride); }
    const BYTE *Row(int y) const { return m_bitsConst() + size_t(m_height - 1 - y) * size_t(m_stride); }

    // The palette entry nearest a colour (cached).
    int NearestIndex(COLORREF c);

private:
    BYTE *m_bits() { return m_block.data() + 40 + size_t(m_paletteSize) * 4; }
    const BYTE *m_bitsConst() const { return m_block.data() + 40 + size_t(m_paletteSize) * 4; }
    RGBQUAD *Palette() { return reinterpret_cast<RGBQUAD *>(m_block.data() + 40); }
    const RGBQUAD *Palette() const { return reinterpret_cast<const RGBQUAD *>(m_block.data() + 40); }
    int Index(int x, int y) const;

    std::vector<uint8_t> m_block; // header, palette, bits
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    int m_bitCount = 0;
    int m_paletteSize = 0;
    bool m_useGamma = false;
    double m_gamma = 1.0;
    double m_oldGamma = 0.0;
    std::array<BYTE, 256> m_gammaTable{};
    std::array<RGBQUAD, 256> m_cache{};
    std::array<bool, 256> m_cacheUsed{};
};
