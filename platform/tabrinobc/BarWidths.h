// Bar widths in printer dots for a wide-to-narrow ratio. The barcode library draws its
// bitmaps with these widths and the barcode printer command sends them, so one bitmap pixel
// is one printer dot at zoom 2 and the screen shows what the printer prints.
#pragma once

namespace tabrinobc {

struct BarWidths {
    int narrow;
    int wide;
};

// Exact comparison: these are the three values the property dialog stores.
constexpr BarWidths WidthsForRatio(double ratio) {
    if (ratio == 1.5)
        return {2, 4};
    if (ratio == 2.0)
        return {2, 5};
    if (ratio == 3.8)
        return {3, 6};
    return {2, 6};
}

// Code 93 and Code 128 have no ratio: every module is this wide.
constexpr int kFixedModuleDots = 2;

// The bars are drawn this many pixels tall (rounded) a unit of the bar height a symbol is
// loaded with.
constexpr double kBarPixelsPerHeightUnit = 64.0;

} // namespace tabrinobc
