#include "app/controls/FontPoints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

namespace app {

namespace {

// The steps tried, plainest first: whole points, halves, tenths.
constexpr int kStepsInTenths[] = {10, 5, 1};

std::wstring TenthsText(long long tenths) {
    wchar_t text[32];
    if (tenths % 10 == 0)
        std::swprintf(text, 32, L"%lld", tenths / 10);
    else
        std::swprintf(text, 32, L"%lld.%lld", tenths / 10, tenths % 10);
    return text;
}

} // namespace

LONG PixelsOfPoints(double points, int dpi) {
    const double pixels = std::floor(points * dpi / 72.0 + 0.5);
    if (!(pixels >= 1.0))
        return 1;
    return pixels >= 1e9 ? 1000000000 : static_cast<LONG>(pixels);
}

std::wstring PointsTextOfHeight(LONG height, int dpi) {
    const long long pixels = std::max(1LL, std::llabs(static_cast<long long>(height)));
    const double exact = static_cast<double>(pixels) * 72.0 / dpi;
    for (const int step : kStepsInTenths) {
        // The multiples of the step next to the exact size; the nearer one that makes this
        // height wins.
        const long long below = static_cast<long long>(std::floor(exact * 10.0 / step)) * step;
        long long best = -1;
        for (const long long tenths : {below, below + step}) {
            if (tenths <= 0 || PixelsOfPoints(static_cast<double>(tenths) / 10.0, dpi) != pixels)
                continue;
            if (best < 0 || std::fabs(static_cast<double>(tenths) / 10.0 - exact) <
                                std::fabs(static_cast<double>(best) / 10.0 - exact))
                best = tenths;
        }
        if (best >= 0)
            return TenthsText(best);
    }
    // A resolution so coarse that no tenth makes the height: the size to a tenth, as near
    // as it goes.
    return TenthsText(std::max(1LL, std::llround(exact * 10.0)));
}

} // namespace app
