/*
 * Thin entry points to the barcode library, one Draw, width and Save member per symbology family,
 * each building a library object, loading the data and using it within the call. Draw members load
 * the data with the caller's module width, height and position and draw on the given context; Save
 * members load it with the fixed file geometry and no context and write the bitmap to a path. The
 * families differ only in their LoadData form: Code 128 takes a code set, Code 39, Interleaved 2
 * of 5, Codabar and Code 93 a ratio, EAN and UPC a type set first. SaveBarcodeBitmap chooses the
 * Save member through the symbology table.
 */
#include "objects/BarCodeDraw.h"

#include "objects/Symbologies.h"

#include "platform/tabrinobc/TabrinoBC.h"

namespace {
// Fixed geometry of every bitmap file: one pixel a printer dot.
constexpr double kFileModule = 0.024;
// Symbol height for the file of symbologies other than EAN and UPC.
constexpr double kFileHeight = 1.0;
// EAN and UPC files are drawn taller than the others.
constexpr double kFileHeightEanUpc = 1.5;

long FreshWidth() {
    CTabrinoBarcode probe;
    return probe.GetBarcodePixelWidth();
}
} // namespace

void CBarCodeDraw::DrawCode128(CString data, double h, double w, CDC *dc, int x, int y, long codeSet) {
    CTabrinoCode128 bc;
    // The code set goes where the other families pass a ratio.
    bc.LoadData(data, w, h, dc, x, y, codeSet);
    bc.DrawBitmap();
}
long CBarCodeDraw::GetCode128Width(CString data, double w, CDC *dc, long codeSet) {
    CTabrinoCode128 bc;
    bc.LoadData(data, w, 1.0, dc, 0, 0, codeSet);
    return FreshWidth();
}
bool CBarCodeDraw::SaveCode128(CString data, CString path, long codeSet) {
    CTabrinoCode128 bc;
    bc.LoadData(data, kFileModule, kFileHeight, nullptr, 0, 1, codeSet);
    return bc.BitmapToFile(path);
}

// Code 39, Interleaved 2 of 5 and Codabar share the base class's LoadData.
template <typename T>
static void DrawRatio(CString data, double h, double w, CDC *dc, int x, int y, double ratio) {
    T bc;
    bc.LoadData(data, w, h, dc, x, y, ratio);
    bc.DrawBitmap();
}
template <typename T> static long WidthRatio(CString data, double w, CDC *dc, double ratio) {
    T bc;
    bc.LoadData(data, w, 1.0, dc, 0, 0, ratio);
    return FreshWidth();
}
template <typename T> static bool SaveRatio(CString data, CString path, double ratio) {
    T bc;
    bc.LoadData(data, kFileModule, kFileHeight, nullptr, 0, 1, ratio);
    return bc.BitmapToFile(path);
}

void CBarCodeDraw::DrawCode39(CString data, double h, double w, CDC *dc, int x, int y, double ratio) {
    DrawRatio<CTabrinoCode39>(data, h, w, dc, x, y, ratio);
}
long CBarCodeDraw::GetCode39Width(CString data, double w, CDC *dc, double ratio) {
    return WidthRatio<CTabrinoCode39>(data, w, dc, ratio);
}
bool CBarCodeDraw::SaveCode39(CString data, CString path, double ratio) {
    return SaveRatio<CTabrinoCode39>(data, path, ratio);
}

void CBarCodeDraw::DrawCode93(CString data, double h, double w, CDC *dc, int x, int y) {
    // Code 93 has no ratio of its own, so 1.0 is passed.
    DrawRatio<CTabrinoCode93>(data, h, w, dc, x, y, 1.0);
}
long CBarCodeDraw::GetCode93Width(CString data, double w, CDC *dc) {
    return WidthRatio<CTabrinoCode93>(data, w, dc, 1.0);
}
bool CBarCodeDraw::SaveCode93(CString data, CString path) {
    return SaveRatio<CTabrinoCode93>(data, path, 1.0);
}

void CBarCodeDraw::DrawI2of5(CString data, double h, double w, CDC *dc, int x, int y, double ratio) {
    DrawRatio<CTabrinoI2of5>(data, h, w, dc, x, y, ratio);
}
long CBarCodeDraw::GetI2of5Width(CString data, double w, CDC *dc, double ratio) {
    return WidthRatio<CTabrinoI2of5>(data, w, dc, ratio);
}
bool CBarCodeDraw::SaveI2of5(CString data, CString path, double ratio) {
    return SaveRatio<CTabrinoI2of5>(data, path, ratio);
}

void CBarCodeDraw::DrawCodabar(CString data, double h, double w, CDC *dc, int x, int y, double ratio) {
    DrawRatio<CTabrinoRationalCodabar>(data, h, w, dc, x, y, ratio);
}
long CBarCodeDraw::GetCodabarWidth(CString data, double w, CDC *dc, double ratio) {
    return WidthRatio<CTabrinoRationalCodabar>(data, w, dc, ratio);
}
bool CBarCodeDraw::SaveCodabar(CString data, CString path, double ratio) {
    return SaveRatio<CTabrinoRationalCodabar>(data, path, ratio);
}

// EAN and UPC: SetType first, then their own LoadData with the height also as whole pixels.
template <typename T>
static void DrawTyped(CString data, double h, double w, CDC *dc, int x, int y, double ratio, int type) {
    T bc;
    // The type is set before LoadData, which is given the data of that variant.
    bc.SetType(type);
    // The height is given twice, as is and truncated to whole pixels: 40.7 goes as 40.7 and 40.
    bc.LoadData(data, w, h, static_cast<long>(h), dc, x, y, ratio);
    bc.DrawBitmap();
}
template <typename T> static long WidthTyped(CString data, double w, CDC *dc, double ratio, int type) {
    T bc;
    bc.SetType(type);
    bc.LoadData(data, w, 1.5, 0, dc, 0, 0, ratio);
    return FreshWidth();
}
template <typename T> static bool SaveTyped(CString data, CString path, double ratio, int type) {
    T bc;
    bc.SetType(type);
    bc.LoadData(data, kFileModule, kFileHeightEanUpc, 0, nullptr, 0, 0, ratio);
    return bc.BitmapToFile(path);
}

void CBarCodeDraw::DrawEAN(CString data, double h, double w, CDC *dc, int x, int y, double ratio, int type) {
    DrawTyped<CTabrinoEAN13>(data, h, w, dc, x, y, ratio, type);
}
long CBarCodeDraw::GetEANWidth(CString data, double w, CDC *dc, double ratio, int type) {
    return WidthTyped<CTabrinoEAN13>(data, w, dc, ratio, type);
}
bool CBarCodeDraw::SaveEAN(CString data, CString path, double ratio, int type) {
    return SaveTyped<CTabrinoEAN13>(data, path, ratio, type);
}

void CBarCodeDraw::DrawUPC(CString data, double h, double w, CDC *dc, int x, int y, double ratio, int type) {
    DrawTyped<CUPC>(data, h, w, dc, x, y, ratio, type);
}
long CBarCodeDraw::GetUPCWidth(CString data, double w, CDC *dc, double ratio, int type) {
    return WidthTyped<CUPC>(data, w, dc, ratio, type);
}
bool CBarCodeDraw::SaveUPC(CString data, CString path, double ratio, int type) {
    return SaveTyped<CUPC>(data, path, ratio, type);
}

long Code128CodeSet(const CString &data) {
    // Fewer than four characters answers 1; "12AB" answers 1 and "1234X" answers 2.
    if (data.GetLength() < 4)
        return 1;
    for (int i = 0; i < 4; ++i)
        if (data[i] < L'0' || data[i] > L'9')
            return 1;
    return 2;
}

bool SaveBarcodeBitmap(CString path, CString data, int symbology, double ratio) {
    // An unknown symbology answers false and writes nothing.
    const objects::Symbology *facts = objects::FindSymbology(symbology);
    if (!facts)
        return false;
    CBarCodeDraw draw;
    // The table's save member picks the CBarCodeDraw member; the symbology also goes through as
    // the EAN or UPC type.
    return facts->members->save(draw, data, path, ratio, symbology);
}
