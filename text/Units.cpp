#include "text/Units.h"

#include <cmath>

#include "platform/Numbers.h"

int g_screenDpi = 96;

double PixelsToInches(int pixels) {
    return static_cast<double>(pixels) / g_screenDpi;
}

int InchesToPixels(double inches) {
    return platform::RoundHalfUp(g_screenDpi * inches);
}

// Adds 0.5 and truncates toward zero, so below zero it rounds toward zero.
int PointTenthsToPixels(int tenths) {
    return platform::SaturatingTrunc(tenths / 10.0 * (g_screenDpi / 72.0) + 0.5);
}

// To the nearest hundredth on both sides of zero, not by adding 0.5 and truncating: the
// property dialogs show a stored length through this and store a typed one through it, and
// with truncation a typed -20.00 mm would show again as -19.99 mm.
double RoundTo2Decimals(double x) {
    return static_cast<double>(platform::RoundHalfUp(x * 100.0)) / 100.0;
}

namespace text {

CSize PaperMmFromPixels(CSize pixels, int dpi) {
    if (dpi <= 0)
        return CSize(0, 0);
    return CSize(platform::RoundHalfUp(pixels.cx * kMillimetresPerInch / dpi),
                 platform::RoundHalfUp(pixels.cy * kMillimetresPerInch / dpi));
}

CSize PaperPixelsFromMm(CSize mm, int dpi) {
    return CSize(platform::RoundHalfUp(mm.cx * double(dpi) / kMillimetresPerInch),
                 platform::RoundHalfUp(mm.cy * double(dpi) / kMillimetresPerInch));
}

} // namespace text
