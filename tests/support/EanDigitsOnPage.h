// Where the human-readable digits of an EAN or UPC symbol stand, read from a picture of it
// alone, as a person checks a printed label: the bars along a row across them, each digit
// group's stretch of bars between the guards (or the quiet zone beside the bars), and the ink
// of the group below the bars' ends.
#pragma once

#include <string>
#include <vector>

#include "platform/Raster.h"

namespace support {

struct DigitGroupOnPage {
    // Whether the group stands under bars; otherwise in a quiet zone beside them.
    bool underBars = false;
    // The stretch the group names, in pixels along the symbol: from the end of the bar before
    // it to the start of the bar after it (a quiet zone ends at the picture's edge).
    double from = 0, to = 0;
    // The bounding box of the group's ink; empty when it has none.
    CRect ink;
    // Under bars: the rows from the last row that shows only the bars over the group to the
    // first row of its ink, all white across its stretch. None when the bars run on into the
    // digits.
    int clearRows = 0;
    // Whether the ink keeps a white column to each bar beside it.
    bool clearOfSides = false;

    // Middles of pixel columns: the stretch's white columns run from `from` to `to` - 1.
    double Middle() const { return (from + to - 1) / 2; }
    double InkMiddle() const { return (ink.left + ink.right - 1) / 2.0; }
};

struct EanDigitsOnPage {
    std::string error; // what could not be found; empty when all was
    double module = 0; // pixels a module
    std::vector<DigitGroupOnPage> groups;
};

// `picture` shows one symbol with its digits, on white, with nothing else on it, turned by
// `quarterTurns` clockwise quarter turns from upright (its label's rotation); `symbology` is
// the editor's index (BARCODE_UPCA .. BARCODE_EAN8).
EanDigitsOnPage MeasureEanDigits(const platform::Raster &picture, int symbology, int quarterTurns = 0);

// What a person expects of the digits of the symbol in `picture` (as above): every group has
// ink, and its ink touches no bar beside it; a group under bars stands within about a module of
// its stretch's middle (a pixel more for the glyphs' own sides), with white rows between the
// bars' ends and its digits.
void ExpectDigitsUnderTheirBars(const platform::Raster &picture, int symbology, int quarterTurns = 0);

} // namespace support
