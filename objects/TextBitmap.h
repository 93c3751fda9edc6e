// Text rendered for the label printer: a 1-bit BMP of the text in a Windows font, black on
// white, sent to the printer as a graphic.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace objects {

// The bitmap for text of extent (cx, cy) in a font turned by `escapement`: the text's box
// (w, h), the bitmap's padded size (W, H) and the point the text is drawn from. A text
// turned a quarter either way is as wide as its whole height, so nothing of it is cut.
struct TextBitmapLayout {
    int w = 0, h = 0;
    int W = 0, H = 0;
    CPoint origin;
    bool draws = true; // false for turns other than the four quarter turns
};
TextBitmapLayout LayoutTextBitmap(int escapement, int cx, int cy);

// Bytes of the file RenderTextBitmap writes for that text, known before anything is drawn.
uint64_t TextBitmapFileBytes(int escapement, int cx, int cy);

// "texttemp.bmp" in the program's temporary folder (UTF-8 path).
std::string TextBitmapPath();

// Draws the text with the font into a W x H bitmap, thresholds it to black and white and
// writes it as a 1-bit BMP (bit 1 white, bit 0 black). False when no surface could be made
// or the file could not be written.
bool RenderTextBitmap(const wchar_t *path, const LOGFONT *font, const wchar_t *text, int cx, int cy);

} // namespace objects
