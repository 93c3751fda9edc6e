// Reads QR symbols back with libzbar, the way a scanner would, so tests check that what we
// draw is a symbol and not only a picture.
#pragma once

#include <string>
#include <vector>

#include "platform/Raster.h"

namespace peers {

// The data of every QR symbol zbar finds in the picture, as raw bytes (binary mode: no
// text decoding). zbar cannot read modules of one or two pixels: `scale` enlarges the
// picture by a whole factor first, and `border` adds that many white pixels (after
// scaling) all round, for symbols drawn without their quiet zone.
std::vector<std::string> DecodeQrSymbols(const platform::Raster &image, int scale = 1, int border = 0);

// The same for a picture file (BMP, PNG or JPEG); nothing when it does not load.
std::vector<std::string> DecodeQrFile(const std::string &path, int scale = 1, int border = 0);

} // namespace peers
