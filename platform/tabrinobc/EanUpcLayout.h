// Where the parts of the EAN and UPC symbols stand, in modules: the quiet zones the library
// draws beside the bars, and the guards and digit bars of the symbols. Every bar and space of
// these symbols is a whole number of modules of one width, so a module's place along a drawn
// symbol is the same fraction of its length at any module width, zoom or turn. The library
// draws its quiet zones from here; the editor stands the human-readable digits by it.
#pragma once

namespace tabrinobc {

// Modules [first, end), counted from the drawn symbol's left edge, its quiet zone included.
struct ModuleSpan {
    int first;
    int end;
    constexpr double Middle() const { return (first + end) / 2.0; }
};

struct EanUpcLayout {
    int quietLeft;  // white modules before the first bar
    int bars;       // from the first bar to the end of the last
    int quietRight; // white modules after the last bar

    constexpr int Total() const { return quietLeft + bars + quietRight; }
    // Modules [from, to) of the bars, counted from the first bar.
    constexpr ModuleSpan Bars(int from, int to) const { return {quietLeft + from, quietLeft + to}; }
    constexpr ModuleSpan LeftQuiet() const { return {0, quietLeft}; }
    constexpr ModuleSpan RightQuiet() const { return {quietLeft + bars, Total()}; }
    constexpr bool UnderBars(ModuleSpan s) const { return s.first >= quietLeft && s.end <= quietLeft + bars; }
};

// Each: a 3-module guard, 7 modules a digit, a 5-module centre guard between the halves and a
// 3-module guard at the end; UPC-E has one half and a 6-module end guard. The quiet zones are
// zint's.
inline constexpr EanUpcLayout kUpcALayout{9, 3 + 42 + 5 + 42 + 3, 9};
inline constexpr EanUpcLayout kUpcELayout{9, 3 + 42 + 6, 7};
inline constexpr EanUpcLayout kEan13Layout{11, 3 + 42 + 5 + 42 + 3, 7};
inline constexpr EanUpcLayout kEan8Layout{7, 3 + 28 + 5 + 28 + 3, 7};

} // namespace tabrinobc
