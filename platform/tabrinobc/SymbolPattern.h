// The bars of a 1-D symbol in printer dots: the data is checked first (so the bars always
// encode the text the label shows), zint gives the module pattern, and the widths come from
// the ratio table. Internal to the barcode library; tests reach it through the static build.
#pragma once

#include <string>
#include <vector>

namespace tabrinobc {

enum class Symbology { UpcA, UpcE, Ean13, Ean8, Code39, I2of5, Codabar, Code93, Code128 };

struct Pattern {
    // Alternating bar and space widths in dots, starting with a bar.
    std::vector<int> runs;
    int leftQuiet = 0;  // white dots before the first bar (EAN/UPC keep zint's quiet zones)
    int rightQuiet = 0; // and after the last
    int Width() const;
};

// The data as the symbol encodes it: cut at the first character above 255, Code 39 upper
// case, Codabar wrapped in A...A when it carries no start and stop characters. Answers false
// with a reason when the symbology cannot take the data (EAN/UPC: digits only, at their exact
// length; UPC-E: number system 0 or 1).
bool PrepareData(Symbology symbology, const std::wstring &text, std::string &data, std::string *error);

// The symbol's bars for prepared data.
bool BuildPattern(Symbology symbology, const std::string &data, double ratio, Pattern &pattern,
                  std::string *error);

// A 1-bit BMP of the pattern, one pixel a dot, `height` rows: black bars on white, colour 0
// black and colour 1 white, rows bottom-up.
std::vector<unsigned char> EncodePatternBmp(const Pattern &pattern, int height);

} // namespace tabrinobc
