// Font sizes between the points a user types and the pixel height a LOGFONT stores at the
// screen's resolution. The height is whole pixels, so several sizes share one height; the
// size shown for a height is the plainest one that turns back into that very height, so a
// size typed as 20 comes back as 20 and the stored height never moves by a pixel.
#pragma once

#include <string>

#include "platform/Types.h"

namespace app {

// The pixel height (without its sign) of a size in points, rounded to the nearest pixel;
// at least 1.
LONG PixelsOfPoints(double points, int dpi);

// The size to show for a LOGFONT height (its sign ignored, 0 taken as 1): whole points when
// one of them makes this height, else half points, else tenths. PixelsOfPoints of the text
// read back gives the height again (a height under one point shows as less than 1).
std::wstring PointsTextOfHeight(LONG height, int dpi);

} // namespace app
