// The EAN and UPC symbols the digit tests lay on a label: each symbology upright, then each
// turned once, every quarter turn among them, on the default 78 x 100 mm paper with room for
// their digits between them.
#pragma once

#include <algorithm>

#include "objects/DiagramBarcode.h"

namespace support {

struct EanUpcSymbol {
    int symbology;
    const wchar_t *data;
    const char *decoded; // what a scanner reads: the data and its check digit
    int rotation;
    double left, top;
};

inline constexpr EanUpcSymbol kEanUpcLabel[] = {
    // clang-format off
    {BARCODE_EAN13, L"880123456789", "8801234567893", 0, 25, 25},
    {BARCODE_EAN8,  L"9638507",      "96385074",      0, 170, 25},
    {BARCODE_UPCA,  L"03600029145",  "036000291452",  0, 25, 95},
    {BARCODE_UPCE,  L"0654321",      "06543217",      0, 170, 95},
    {BARCODE_EAN13, L"880123456789", "8801234567893", 1, 40, 170},
    {BARCODE_EAN8,  L"9638507",      "96385074",      2, 125, 180},
    {BARCODE_UPCA,  L"03600029145",  "036000291452",  3, 235, 165},
    {BARCODE_UPCE,  L"0654321",      "06543217",      1, 125, 255},
    // clang-format on
};

// The barcode object of a symbol at its place and turn: as long as its symbol at zoom 2 and
// 40 pixels across. The caller owns it.
inline CDiagramBarcode *MakeEanUpcBarcode(const EanUpcSymbol &s) {
    auto *bc = new CDiagramBarcode;
    bc->SetSymbology(s.symbology);
    bc->SetData(s.data);
    bc->BuildBitmap(bc->GetBitmapFile());
    bc->SetRotation(s.rotation);
    const int length = bc->GetImage() ? std::max(bc->GetImage()->Width(), bc->GetImage()->Height()) / 2 : 0;
    if (s.rotation % 2 == 0)
        bc->SetRect(s.left, s.top, s.left + length, s.top + 40);
    else
        bc->SetRect(s.left, s.top, s.left + 40, s.top + length);
    return bc;
}

// The object's rectangle with room for its digits and nothing of its neighbours on the label
// above, in object pixels.
inline CRect DigitsArea(const CDiagramEntity &barcode) {
    CRect area = barcode.GetRect();
    area.InflateRect(15, 15);
    return area;
}

} // namespace support
