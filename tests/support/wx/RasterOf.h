// A toolkit image (a screen grab, a drawn bitmap, a rasterised page) or a memory surface as
// the program's own image, for the readers that look at pixels (zbar, the EAN/UPC digit
// reader).
#pragma once

#include <wx/image.h>

#include "platform/MemoryDC.h"
#include "platform/Raster.h"

namespace support {

// The part is clipped to the image.
inline platform::Raster RasterOf(const wxImage &image, CRect part) {
    part.IntersectRect(part, CRect(0, 0, image.GetWidth(), image.GetHeight()));
    platform::Raster raster(part.Width(), part.Height());
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x) {
            const int ix = part.left + x, iy = part.top + y;
            raster.SetPixel(x, y, RGB(image.GetRed(ix, iy), image.GetGreen(ix, iy), image.GetBlue(ix, iy)));
        }
    return raster;
}

inline platform::Raster RasterOf(const wxImage &image) {
    return RasterOf(image, CRect(0, 0, image.GetWidth(), image.GetHeight()));
}

// What a memory surface holds so far.
inline platform::Raster RasterOf(platform::MemoryDC &memory) {
    const CSize size = memory.GetSize();
    const std::vector<uint8_t> pixels = memory.ReadPixels();
    platform::Raster raster(size.cx, size.cy);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const uint8_t *p = &pixels[(static_cast<size_t>(y) * size.cx + x) * 3];
            raster.SetPixel(x, y, RGB(p[0], p[1], p[2]));
        }
    return raster;
}

} // namespace support
