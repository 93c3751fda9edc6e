// CBarcodePreview: the live sample of the barcode dialog. It paints the bars of the text
// being edited at a fixed sample size, centred, with the EAN/UPC digit groups or the whole
// text under them. The painting goes through a CDC; the dialog's window part gives it the
// control's surface.
#pragma once

#include "objects/BarCodeDraw.h"
#include "platform/DC.h"
#include "platform/MfcString.h"

class CBarcodePreview {
public:
    CBarcodePreview() = default;
    ~CBarcodePreview() = default;

    // The text as the preview shows it (placeholders processed; field codes as typed).
    void SetText(CString text);
    void SetSymbology(int index) { m_symbology = index; }
    void SetRatio(double value) { m_ratio = value; }
    const CString &GetText() const { return m_text; }
    int GetSymbology() const { return m_symbology; }

    int CalcCheckDigitLeft(CString text) const;
    int CalcCheckDigitRight(CString text) const;

    // Paints the whole client rectangle: the face colour, the symbol, the text.
    void OnPaint(CDC &dc, const CRect &client, COLORREF face);

private:
    CString m_text;
    int m_symbology = BARCODE_CODE39;
    CBarCodeDraw m_drawer;
    double m_ratio = 3.0;
    double m_moduleWidth = 0.022;
    double m_barHeight = 0.6;
    int m_originX = 10;
    int m_originY = 5;
};
