// Units of a label: screen pixels at zoom 1.0 in memory, inches in the file, tenths of a
// point for fonts.
#pragma once

#include "platform/Types.h"

// Screen pixels per inch. The view sets the real value when it first shows; 96 until then
// so that the conversions are defined from the start.
extern int g_screenDpi;

// Millimetres per inch as the label program has always counted them (not 25.4): paper sizes
// and the millimetre fields convert with it, so a paper entered in millimetres comes back
// as the same number.
inline constexpr double kMillimetresPerInch = 25.399;

double PixelsToInches(int pixels);
// To the nearest pixel (halves upward, negatives too), saturating: inches written from
// whole pixels read back as the same pixels.
int InchesToPixels(double inches);
// Adds 0.5 and truncates toward zero (nothing in the program converts point sizes with it).
int PointTenthsToPixels(int tenths);
// To the nearest hundredth, halves upward on both sides of zero.
double RoundTo2Decimals(double x);

namespace text {

// A paper in whole millimetres at dpi, each edge to the nearest millimetre (halves upward,
// saturating): the one number the paper dialog shows and a direct job sends the printer, so
// a paper typed as 80 x 107 reaches the printer's bounds as 80 x 107. Back in pixels to the
// nearest pixel; a pixel is less than half a millimetre at any dpi a screen has, so a size
// typed, set and read back is the size typed.
CSize PaperMmFromPixels(CSize pixels, int dpi);
CSize PaperPixelsFromMm(CSize mm, int dpi);

} // namespace text
