// CPngBitmap: a PNG file decoded into a 24-bit BMP image in memory and a picture made from
// it. It also cuts the picture into equal frames (columns x rows) and draws one frame at a
// time. Transparent pixels are laid on white paper, as every picture of the program is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Raster.h"

class CDC;

class CPngBitmap {
public:
    explicit CPngBitmap(const char *fileName);
    // Frames of the given size; the columns and rows follow from the picture's size.
    CPngBitmap(const char *fileName, int frameWidth, int frameHeight);

    // Why a file gives no picture, the number the debug line "decodeWithState: %u" names.
    enum DecodeError : unsigned {
        kFileUnreadable = 1, // missing, not a regular file, or unreadable
        kNotPng = 2,         // no PNG signature
        kTooLarge = 3,       // beyond the BMP image's 16-bit sizes, the picture limit or the
                             // memory left for pictures
        kDamaged = 4,        // a PNG whose header or pixel data does not decode
        kOutOfMemory = 5,    // the pixels could not be had
    };

    // The picture, decoded again from the file; null when it does not decode or does not fit
    // the BMP image's 16-bit sizes. Failures are written to the debug output.
    platform::SharedRaster Load();
    platform::SharedRaster GetBitmap() const { return m_bitmap; }

    // Appends the BMP file image of 3-byte red, green, blue pixels (rows from the top).
    static void BuildBmpImage(std::vector<uint8_t> &out, const unsigned char *pixels, int width, int height);
    // The picture a BMP file image holds; null when it does not read.
    static platform::SharedRaster CreateHBitmap(const std::vector<uint8_t> &bmpImage);

    // One frame copied 1:1 to (x, y). False, with nothing drawn and a debug line, when there
    // is no picture or no such frame (a frame wider or higher than the picture has no
    // columns or rows).
    bool DrawFirstFrame(CDC *dc, int x, int y) const;
    bool DrawFrame(CDC *dc, int x, int y, int column, int row) const;
    bool DrawFrameByIndex(CDC *dc, int x, int y, int index) const;

    const std::vector<uint8_t> &BmpImage() const { return m_bmpImage; }
    const std::vector<uint8_t> &Pixels() const { return m_pixels; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int FrameWidth() const { return m_frameWidth; }
    int FrameHeight() const { return m_frameHeight; }

private:
    std::vector<uint8_t> m_bmpImage;
    std::vector<uint8_t> m_pixels;
    std::string m_fileName;
    platform::SharedRaster m_bitmap;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_columns = 1;
    int m_rows = 1;
};
