// The editor's one road to the barcode library: draw members and width members for the
// preview, save members for the barcode object's bitmap file. Each member builds the library
// object it needs, uses it and lets it go, so nothing is kept between calls.
#pragma once

#include "platform/MfcString.h"

class CDC;

enum : int {
    BARCODE_UPCA = 0,
    BARCODE_UPCE = 1,
    BARCODE_EAN13 = 2,
    BARCODE_EAN8 = 3,
    BARCODE_CODE39 = 4,
    BARCODE_I2OF5 = 5,
    BARCODE_CODABAR = 6,
    BARCODE_CODE93 = 7,
    BARCODE_CODE128A = 8,
    BARCODE_CODE128B = 9,
    BARCODE_CODE128C = 10,
};

inline bool IsSymbologyIndex(int symbology) {
    return symbology >= BARCODE_UPCA && symbology <= BARCODE_CODE128C;
}

class CBarCodeDraw {
public:
    CBarCodeDraw() = default;
    ~CBarCodeDraw() = default;

    void DrawCode128(CString data, double h, double w, CDC *dc, int x, int y, long codeSet);
    long GetCode128Width(CString data, double w, CDC *dc, long codeSet);
    bool SaveCode128(CString data, CString path, long codeSet);

    void DrawCode39(CString data, double h, double w, CDC *dc, int x, int y, double ratio);
    long GetCode39Width(CString data, double w, CDC *dc, double ratio);
    bool SaveCode39(CString data, CString path, double ratio);

    void DrawCode93(CString data, double h, double w, CDC *dc, int x, int y);
    long GetCode93Width(CString data, double w, CDC *dc);
    bool SaveCode93(CString data, CString path);

    void DrawI2of5(CString data, double h, double w, CDC *dc, int x, int y, double ratio);
    long GetI2of5Width(CString data, double w, CDC *dc, double ratio);
    bool SaveI2of5(CString data, CString path, double ratio);

    void DrawCodabar(CString data, double h, double w, CDC *dc, int x, int y, double ratio);
    long GetCodabarWidth(CString data, double w, CDC *dc, double ratio);
    bool SaveCodabar(CString data, CString path, double ratio);

    void DrawEAN(CString data, double h, double w, CDC *dc, int x, int y, double ratio, int type);
    long GetEANWidth(CString data, double w, CDC *dc, double ratio, int type);
    bool SaveEAN(CString data, CString path, double ratio, int type);

    void DrawUPC(CString data, double h, double w, CDC *dc, int x, int y, double ratio, int type);
    long GetUPCWidth(CString data, double w, CDC *dc, double ratio, int type);
    bool SaveUPC(CString data, CString path, double ratio, int type);
};

// Code set of the Code 128 symbologies: 2 when the first four characters are ASCII digits,
// else 1.
long Code128CodeSet(const CString &data);

// Writes the symbol of `data` to the bitmap file at `path`. Answers whether the file now
// holds that symbol: data the symbology cannot take, or a failed write, answers false and
// leaves an earlier file as it was.
bool SaveBarcodeBitmap(CString path, CString data, int symbology, double ratio);
