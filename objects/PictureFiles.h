// Picture files for the label printer: any picture the program shows (BMP, PNG or JPEG,
// known by content) made into the 1-bit BMP the printer takes as a graphic, at the size the
// object has on the label.
#pragma once

#include <string>

#include "platform/Raster.h"
#include "platform/Types.h"

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCAND = 0x008800C6;

// The picture file as shown: decoded by content, transparency laid on white paper, shared
// with everything else that shows the same file. Null when it does not load (missing,
// unreadable, not a regular file, broken, or past the memory for pictures); *error says why.
platform::SharedRaster LoadPictureFile(const char *path, std::string *error = nullptr);

// Loads the picture, turns it clockwise by the rotation (0-3 quarter turns; 180 and 270 as
// degrees; anything else one quarter turn) and writes it at width x height pixels (0: the
// picture's own) into a 1-bit BMP W' x H' wide and high, W' the next multiple of 32 above
// the width in whole bytes and H' the height in whole bytes, the rest white. The output is
// removed before anything else, so a failure never leaves an older file there. TRUE when
// this call wrote the file.
BOOL ConvertPictureToBmp(const wchar_t *outputPath, int width, int height, const wchar_t *picturePath,
                         int rotation, DWORD rasterOperation);

namespace objects {

// Quarter turns clockwise for a converter rotation value.
int ConverterQuarterTurns(int rotation);

// The image (already turned) written as the converter writes a picture. False, with the
// output removed, when the sizes are out of range or the file cannot be written.
bool WriteImageAsPrinterBmp(const platform::Raster &image, int width, int height,
                            const std::string &outputPath, std::string *error = nullptr);

} // namespace objects
