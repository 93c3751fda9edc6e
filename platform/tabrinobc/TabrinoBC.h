// TabrinoBC: the barcode library the editor draws its 1-D symbols with. One class a
// symbology family; each loads its data, then draws the symbol into a device context, writes
// it to a bitmap file or tells its width. Bars are drawn at the printer's dot widths (see
// BarWidths.h): the narrow and wide bars of Code 39, Interleaved 2 of 5 and Codabar follow
// the ratio, EAN/UPC modules are the narrow width, Code 93 and Code 128 modules 2 dots.
//
// Units: the first real of LoadData is the module width in inches; 0.024 draws one pixel a
// printer dot, other values scale from there. The second real is the bar height, 64 pixels a
// unit. Data that the symbology cannot encode loads nothing: the symbol then draws nothing,
// writes no file and is 0 pixels wide. Nothing throws out of the library.
#pragma once

#include "platform/DC.h"
#include "platform/MfcString.h"

#define TABRINOBC_API __attribute__((visibility("default")))

class TABRINOBC_API CTabrinoBarcode {
public:
    CTabrinoBarcode();
    virtual ~CTabrinoBarcode();
    CTabrinoBarcode(const CTabrinoBarcode &) = delete;
    CTabrinoBarcode &operator=(const CTabrinoBarcode &) = delete;

    // Code 39 for this class; the symbology of the derived class for the others.
    void LoadData(CString data, double moduleWidth, double barHeight, CDC *dc, int x, int y, double ratio);
    // The pixel width of the symbol loaded last by any object of the library (0 when that
    // load failed), so a fresh object can be asked.
    long GetBarcodePixelWidth();
    // Draws the loaded symbol into the device context at (x, y): white under the symbol and
    // its quiet zones, black bars.
    virtual void DrawBitmap();
    // Writes the loaded symbol as a 1-bit BMP, one pixel a dot. The file is replaced by
    // rename, never rewritten in place; nothing is written when nothing is loaded. Answers
    // whether the file now holds this symbol.
    virtual bool BitmapToFile(CString path);

protected:
    explicit CTabrinoBarcode(int family);
    void Load(const CString &data, double moduleWidth, double barHeight, CDC *dc, int x, int y, double ratio);
    void SetFamily(int family);

private:
    struct Impl;
    Impl *m_impl;
};

class TABRINOBC_API CTabrinoCode39 : public CTabrinoBarcode {
public:
    CTabrinoCode39();
    ~CTabrinoCode39() override;
};

class TABRINOBC_API CTabrinoCode93 : public CTabrinoBarcode {
public:
    CTabrinoCode93();
    ~CTabrinoCode93() override;
};

class TABRINOBC_API CTabrinoI2of5 : public CTabrinoBarcode {
public:
    CTabrinoI2of5();
    ~CTabrinoI2of5() override;
};

class TABRINOBC_API CTabrinoRationalCodabar : public CTabrinoBarcode {
public:
    CTabrinoRationalCodabar();
    ~CTabrinoRationalCodabar() override;
};

class TABRINOBC_API CTabrinoCode128 : public CTabrinoBarcode {
public:
    CTabrinoCode128();
    ~CTabrinoCode128() override;
    // The code set (0 any, 1 from set B, 2 from set C) is a hint: the encoder picks the
    // shortest sets for the data, as the printer does.
    void LoadData(CString data, double moduleWidth, double barHeight, CDC *dc, int x, int y, long codeSet);
};

class TABRINOBC_API CTabrinoEAN13 : public CTabrinoBarcode {
public:
    CTabrinoEAN13();
    ~CTabrinoEAN13() override;
    // 2 EAN-13 (12 digits), 3 EAN-8 (7 digits); the check digit is added.
    void SetType(int type);
    void LoadData(CString data, double moduleWidth, double barHeight, long barHeightPixels, CDC *dc, int x,
                  int y, double ratio);
};

class TABRINOBC_API CUPC : public CTabrinoBarcode {
public:
    CUPC();
    ~CUPC() override;
    // 0 UPC-A (11 digits), 1 UPC-E (number system 0 or 1 and six digits); the check digit is
    // added.
    void SetType(int type);
    void LoadData(CString data, double moduleWidth, double barHeight, long barHeightPixels, CDC *dc, int x,
                  int y, double ratio);
};
