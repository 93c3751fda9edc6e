/*
 * Makes a picture file into the printer's 1-bit BMP. ConvertPictureToBmp loads the file through
 * the shared picture store, turns it by the converter's rotation and hands it to
 * WriteImageAsPrinterBmp. That function removes the old output first, then stretches the picture
 * onto a white canvas sized from the requested width and height. It writes the canvas to a ".part"
 * file beside the target and renames it over the target.
 */
#include "objects/PictureFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "platform/MfcString.h"
#include "platform/SharedPictures.h"

platform::SharedRaster LoadPictureFile(const char *path, std::string *error) {
    // A null path is passed on as an empty one, so it fails as a file that does not load rather
    // than being dereferenced.
    return platform::LoadSharedPicture(path ? path : "", error);
}

namespace objects {

// Values 1 to 3 are quarter turns and 180 or 270 are degrees. Any other value, 90 included, gives
// one quarter turn through the default case.
int ConverterQuarterTurns(int rotation) {
    switch (rotation) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
    case 180:
        return 2;
    case 3:
    case 270:
        return 3;
    default:
        return 1;
    }
}

bool WriteImageAsPrinterBmp(const platform::Raster &image, int width, int height,
                            const std::string &outputPath, std::string *error) {
    auto fail = [&](const std::string &why) {
        if (error)
            *error = why;
        return false;
    };
    if (outputPath.empty())
        return fail("no output path");
    // Removing the target before any check means each failure below leaves no file at all; a
    // target that is already missing (ENOENT) is not a failure.
    if (::unlink(outputPath.c_str()) != 0 && errno != ENOENT)
        return fail(outputPath + ": " + std::strerror(errno));
    if (!image.IsValid())
        return fail("no picture");
    // Sizes are checked before any arithmetic on them.
    if (width < 0 || height < 0 || width > platform::Raster::kMaxSide || height > platform::Raster::kMaxSide)
        return fail("picture size out of range");
    // A zero width or height stands for the picture's own size in that direction.
    const int w = width ? width : image.Width();
    const int h = height ? height : image.Height();
    // The bitmap's size follows the size asked for, as it was given.
    const int outW = platform::MonoBmpWidth(width);
    const int outH = platform::MonoBmpHeight(height);
    if (outH == 0)
        return fail("picture has no height");
    platform::Raster canvas(outW, outH, 24, RGB(255, 255, 255));
    if (!canvas.IsValid())
        return fail("picture size out of range");
    // The stretched picture is clipped to the canvas, so a picture larger than the canvas loses
    // its right and bottom edges.
    const CRect part(0, 0, std::min(w, outW), std::min(h, outH));
    const platform::Raster drawn = image.Stretched(w, h, part);
    // Each row copies three bytes per pixel of the drawn part; the canvas pixels past it keep
    // their white fill.
    for (int y = 0; y < drawn.Height(); ++y)
        std::memcpy(canvas.Row(y), drawn.Row(y), static_cast<size_t>(drawn.Width()) * 3);

    // Written beside the target and renamed over it: a reader sees a whole file or none.
    const std::string temp = outputPath + ".part";
    std::string why;
    if (!canvas.SaveMonoBmp(temp, &why))
        return fail(why);
    // When the rename fails, the ".part" file is removed too, and errno is saved first so that
    // unlink cannot change the reported reason.
    if (std::rename(temp.c_str(), outputPath.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return fail(outputPath + ": " + std::strerror(e));
    }
    return true;
}

} // namespace objects

BOOL ConvertPictureToBmp(const wchar_t *outputPath, int width, int height, const wchar_t *picturePath,
                         int rotation, DWORD rasterOperation) {
    // On a white start both SRCAND and SRCCOPY leave the picture's own pixels.
    (void)rasterOperation;
    if (!outputPath)
        return FALSE;
    const std::string out = CString(outputPath).ToUtf8();
    platform::SharedRaster image;
    if (picturePath)
        image = platform::TurnSharedPicture(LoadPictureFile(CString(picturePath).ToUtf8().c_str()),
                                            objects::ConverterQuarterTurns(rotation));
    // A picture that did not load reaches the writer as an empty Raster, which fails as "no
    // picture" after the output has been removed.
    return objects::WriteImageAsPrinterBmp(image ? *image : platform::Raster(), width, height, out) ? TRUE
                                                                                                    : FALSE;
}
