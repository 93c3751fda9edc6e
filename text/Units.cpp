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

int PointTenthsToPixels(int tenths) {
    return platform::RoundHalfUp(tenths / 10.0 * (g_screenDpi / 72.0));
}

double RoundTo2Decimals(double x) {
    return static_cast<double>(platform::RoundHalfUp(x * 100.0)) / 100.0;
}
