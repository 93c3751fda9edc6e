#include "objects/Symbologies.h"

#include "objects/EanUpcDigits.h"

namespace objects {

namespace {

// The preview measures and draws Code 128 in code set 0; a saved symbol takes the code set
// its first characters call for.
constexpr long kPreviewCodeSet = 0;

constexpr SymbolMembers kUpc = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double ratio, int type) {
        return d.GetUPCWidth(data, w, dc, ratio, type);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double ratio,
       int type) { d.DrawUPC(data, h, w, dc, x, y, ratio, type); },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double ratio, int type) {
        return d.SaveUPC(data, path, ratio, type);
    },
};

constexpr SymbolMembers kEan = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double ratio, int type) {
        return d.GetEANWidth(data, w, dc, ratio, type);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double ratio,
       int type) { d.DrawEAN(data, h, w, dc, x, y, ratio, type); },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double ratio, int type) {
        return d.SaveEAN(data, path, ratio, type);
    },
};

constexpr SymbolMembers kCode39 = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double ratio, int) {
        return d.GetCode39Width(data, w, dc, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double ratio, int) {
        d.DrawCode39(data, h, w, dc, x, y, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double ratio, int) {
        return d.SaveCode39(data, path, ratio);
    },
};

constexpr SymbolMembers kI2of5 = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double ratio, int) {
        return d.GetI2of5Width(data, w, dc, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double ratio, int) {
        d.DrawI2of5(data, h, w, dc, x, y, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double ratio, int) {
        return d.SaveI2of5(data, path, ratio);
    },
};

constexpr SymbolMembers kCodabar = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double ratio, int) {
        return d.GetCodabarWidth(data, w, dc, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double ratio, int) {
        d.DrawCodabar(data, h, w, dc, x, y, ratio);
    },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double ratio, int) {
        return d.SaveCodabar(data, path, ratio);
    },
};

// Code 93 has no wide bars to set.
constexpr SymbolMembers kCode93 = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double, int) {
        return d.GetCode93Width(data, w, dc);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double, int) {
        d.DrawCode93(data, h, w, dc, x, y);
    },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double, int) {
        return d.SaveCode93(data, path);
    },
};

// The A, B or C of the symbology is not passed on: the code set follows the data.
constexpr SymbolMembers kCode128 = {
    [](CBarCodeDraw &d, const CString &data, double w, CDC *dc, double, int) {
        return d.GetCode128Width(data, w, dc, kPreviewCodeSet);
    },
    [](CBarCodeDraw &d, const CString &data, double h, double w, CDC *dc, int x, int y, double, int) {
        d.DrawCode128(data, h, w, dc, x, y, kPreviewCodeSet);
    },
    [](CBarCodeDraw &d, const CString &data, const CString &path, double, int) {
        return d.SaveCode128(data, path, Code128CodeSet(data));
    },
};

// The three Code 128 sets print as one barcode type.
constexpr int kPrinterTypeCode128 = 8;
constexpr int kCheckAlone = 0;

int UpcECheck(CString digits) {
    return UpcECheckDigit(digits);
}

constexpr Symbology kSymbologies[] = {
    {BARCODE_UPCA,
     L"UPC-A",
     0,
     &kUpc,
     11,
     CalcCheckDigitLeft,
     false,
     4,
     {{0, 1}, {1, 5}, {6, 5}, {0, kCheckAlone}}},
    // What the symbol carries: the check digit of the expanded UPC-A number.
    {BARCODE_UPCE, L"UPC-E", 1, &kUpc, 7, UpcECheck, false, 3, {{0, 1}, {1, 6}, {0, kCheckAlone}}},
    {BARCODE_EAN13, L"EAN13", 2, &kEan, 12, CalcCheckDigitRight, true, 3, {{0, 1}, {1, 6}, {7, 6}}},
    {BARCODE_EAN8, L"EAN8", 3, &kEan, 7, CalcCheckDigitLeft, true, 2, {{0, 4}, {4, 4}}},
    {BARCODE_CODE39, L"CODE39", 4, &kCode39},
    {BARCODE_I2OF5, L"I2OF5", 5, &kI2of5},
    {BARCODE_CODABAR, L"RATIONALCODABAR", 6, &kCodabar},
    {BARCODE_CODE93, L"CODE93", 7, &kCode93},
    {BARCODE_CODE128A, L"CODE128A", kPrinterTypeCode128, &kCode128},
    {BARCODE_CODE128B, L"CODE128B", kPrinterTypeCode128, &kCode128},
    {BARCODE_CODE128C, L"CODE128C", kPrinterTypeCode128, &kCode128},
};

constexpr bool InIndexOrder() {
    for (size_t i = 0; i < std::size(kSymbologies); ++i)
        if (kSymbologies[i].index != static_cast<int>(i))
            return false;
    return true;
}
static_assert(InIndexOrder(), "the table is looked up by index");

} // namespace

std::span<const Symbology> Symbologies() {
    return kSymbologies;
}

const Symbology *FindSymbology(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kSymbologies)))
        return nullptr;
    return &kSymbologies[index];
}

} // namespace objects
