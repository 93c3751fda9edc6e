/*
 * Turns the Raster into an 8-bit grey picture with a white margin of `quiet` pixels, configures
 * zbar for the symbologies a label can carry, and returns every symbol found as zbar's name for
 * its type plus its raw data. The scanner and image are held in unique_ptrs with zbar's destroy
 * functions, so both are freed on every path out. DecodeFile loads a file first, and ToString
 * joins the results for test messages.
 */
#include "peers/ZbarReader.h"

#include <zbar.h>

#include <memory>

namespace peers {

std::vector<Decoded> DecodeRaster(const platform::Raster &image, int quiet) {
    std::vector<Decoded> out;
    if (!image.IsValid())
        return out;
    const int w = image.Width() + 2 * quiet;
    const int h = image.Height() + 2 * quiet;
    // White fill gives the margin: a 100-pixel-wide image with quiet 20 becomes 140 wide, the
    // image placed 20 in from each edge.
    std::vector<unsigned char> gray(static_cast<size_t>(w) * h, 0xFF);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const COLORREF c = image.GetPixel(x, y);
            // Only colour is read, not alpha; the weights sum to 1000, so white stays 255.
            const int v = (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
            gray[static_cast<size_t>(y + quiet) * w + x + quiet] = static_cast<unsigned char>(v);
        }

    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t *)> scanner(
        zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    // ZBAR_NONE applies the setting to every symbology.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    // UPC-A and UPC-E are enabled by name so they are reported under their own names.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_UPCA, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_UPCE, zbar::ZBAR_CFG_ENABLE, 1);
    // Lower minimum lengths, so short Interleaved 2 of 5 (2 characters) and one-character codes of
    // the others are accepted.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_I25, zbar::ZBAR_CFG_MIN_LEN, 2);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_CODABAR, zbar::ZBAR_CFG_MIN_LEN, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_CODE39, zbar::ZBAR_CFG_MIN_LEN, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_CODE93, zbar::ZBAR_CFG_MIN_LEN, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_CODE128, zbar::ZBAR_CFG_MIN_LEN, 1);

    // Declared after `gray`, so the image is destroyed before the buffer it points into.
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t *)> img(zbar::zbar_image_create(),
                                                                            zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(img.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(img.get(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    zbar::zbar_image_set_data(img.get(), gray.data(), gray.size(), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), img.get()) > 0) {
        for (const zbar::zbar_symbol_t *s = zbar::zbar_image_first_symbol(img.get()); s;
             s = zbar::zbar_symbol_next(s))
            out.push_back({zbar::zbar_get_symbol_name(zbar::zbar_symbol_get_type(s)),
                           std::string(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s))});
    }
    return out;
}

std::vector<Decoded> DecodeFile(const std::string &path, int quiet) {
    return DecodeRaster(platform::Raster::LoadFile(path), quiet);
}

std::string ToString(const std::vector<Decoded> &decoded) {
    std::string s;
    for (const Decoded &d : decoded)
        s += "[" + d.type + " " + d.data + "]";
    // A placeholder, so an empty result still reads clearly in a failed assertion message.
    return s.empty() ? "(nothing decoded)" : s;
}

} // namespace peers
