/*
 * Rebuilds the Raster as an 8-bit grey picture, enlarged by `scale` and framed by `border` white
 * pixels, and gives it to zbar with only QR enabled in binary mode. Each QR symbol found becomes
 * one byte string. An invalid image, a scale below 1 or a negative border gives an empty result,
 * and DecodeQrFile only loads a file and passes it on.
 */
#include "peers/QrReader.h"

#include <zbar.h>

#include <cstring>

namespace peers {
using namespace zbar;

std::vector<std::string> DecodeQrSymbols(const platform::Raster &image, int scale, int border) {
    std::vector<std::string> found;
    if (!image.IsValid() || scale < 1 || border < 0)
        return found;
    const int w = image.Width() * scale + 2 * border;
    const int h = image.Height() * scale + 2 * border;
    // Starts all white (255), so the border needs no writing of its own.
    std::vector<unsigned char> grey(static_cast<size_t>(w) * static_cast<size_t>(h), 255);
    for (int y = 0; y < image.Height() * scale; ++y) {
        for (int x = 0; x < image.Width() * scale; ++x) {
            // Nearest neighbour: with scale 3, output pixels 0 to 2 all take source pixel 0.
            const COLORREF c = image.GetPixel(x / scale, y / scale);
            const int a = image.GetAlpha(x / scale, y / scale);
            // The weights sum to 1000, so white (255,255,255) stays 255.
            const int luma = (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
            // Transparent pixels read as the white paper under them.
            grey[static_cast<size_t>(y + border) * static_cast<size_t>(w) + static_cast<size_t>(x + border)] =
                static_cast<unsigned char>((luma * a + 255 * (255 - a)) / 255);
        }
    }
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    // Every symbology is switched off first, then QR alone is switched back on.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t *zi = zbar_image_create();
    // Y800 is one grey byte per pixel, row after row, which matches the layout of `grey` with
    // width w.
    zbar_image_set_format(zi, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zi, static_cast<unsigned>(w), static_cast<unsigned>(h));
    // No cleanup handler: the vector owns the bytes and outlives the zbar image, which is
    // destroyed before return.
    zbar_image_set_data(zi, grey.data(), grey.size(), nullptr);
    if (zbar_scan_image(scanner, zi) > 0) {
        for (const zbar_symbol_t *s = zbar_image_first_symbol(zi); s; s = zbar_symbol_next(s)) {
            if (zbar_symbol_get_type(s) != ZBAR_QRCODE)
                continue;
            // Built with the length, so zero bytes inside binary data are kept.
            found.emplace_back(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
        }
    }
    zbar_image_destroy(zi);
    zbar_image_scanner_destroy(scanner);
    return found;
}

std::vector<std::string> DecodeQrFile(const std::string &path, int scale, int border) {
    return DecodeQrSymbols(platform::Raster::LoadFile(path), scale, border);
}

} // namespace peers
