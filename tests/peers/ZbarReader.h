// zbar as the scanner of the tests: decodes every barcode and QR symbol in an image, with
// the symbologies a label can carry enabled (UPC-A and UPC-E reported as themselves, short
// Interleaved 2 of 5 and Codabar accepted).
#pragma once

#include <string>
#include <vector>

#include "platform/Raster.h"

namespace peers {

struct Decoded {
    std::string type; // zbar's name: "EAN-13", "UPC-A", "CODE-39", "QR-Code"...
    std::string data;
    bool operator==(const Decoded &) const = default;
};

// White margin of `quiet` pixels is put around the image first: a scanner needs its quiet
// zone, and bitmaps end at their last bar.
std::vector<Decoded> DecodeRaster(const platform::Raster &image, int quiet = 20);
std::vector<Decoded> DecodeFile(const std::string &path, int quiet = 20);

std::string ToString(const std::vector<Decoded> &decoded);

} // namespace peers
