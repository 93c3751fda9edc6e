/*
 * Copies a rectangle of a memory DC into a new raster scaled by factor, taking for each pixel the
 * source pixel it falls on, and saves the result as a monochrome BMP. It answers FALSE at the
 * first check that fails.
 */
#include "app/controls/SaveAreaBitmap.h"

#include <algorithm>
#include <cmath>

#include "platform/Raster.h"

BOOL SaveDCAreaAsBitmap(platform::MemoryDC &dc, const CRect &area, double factor, const CString &path) {
    if (path.IsEmpty() || !std::isfinite(factor) || factor <= 0)
        return FALSE;
    const CSize surface = dc.GetSize();
    CRect source = area;
    source.NormalizeRect();
    // The area is clipped to the surface, and an area wholly outside it fails.
    if (!source.IntersectRect(source, CRect(0, 0, surface.cx, surface.cy)))
        return FALSE;
    const double width = std::floor(source.Width() * factor), height = std::floor(source.Height() * factor);
    if (width < 1 || height < 1 || width > platform::Raster::kMaxSide || height > platform::Raster::kMaxSide)
        return FALSE;
    platform::Raster copy(static_cast<int>(width), static_cast<int>(height));
    if (!copy.IsValid())
        return FALSE;
    const std::vector<uint8_t> pixels = dc.ReadPixels();
    // Three bytes per pixel, row after row, with no padding between rows.
    if (pixels.size() < static_cast<size_t>(surface.cx) * surface.cy * 3)
        return FALSE;
    // Each target pixel takes the source pixel it falls on (a stretched copy).
    for (int y = 0; y < copy.Height(); ++y) {
        // Example: with factor 2, target rows 0 and 1 both read source row 0. The min keeps a
        // rounding result from stepping past the last source row.
        const int sy = source.top + std::min(static_cast<int>(y / factor), source.Height() - 1);
        for (int x = 0; x < copy.Width(); ++x) {
            const int sx = source.left + std::min(static_cast<int>(x / factor), source.Width() - 1);
            const uint8_t *p = &pixels[(static_cast<size_t>(sy) * surface.cx + sx) * 3];
            copy.SetPixel(x, y, RGB(p[0], p[1], p[2]));
        }
    }
    return copy.SaveMonoBmp(path.ToUtf8()) ? TRUE : FALSE;
}
