#include "objects/BarcodePreview.h"

#include "core/DataLinkHooks.h"
#include "objects/EanUpcDigits.h"

void CBarcodePreview::SetText(CString text) {
    m_text = core::ProcessPlaceholders(text);
}

int CBarcodePreview::CalcCheckDigitLeft(CString text) const {
    return ::CalcCheckDigitLeft(text);
}

int CBarcodePreview::CalcCheckDigitRight(CString text) const {
    return ::CalcCheckDigitRight(text);
}

namespace {
// One group of text under the symbol: characters [first, first + count) of the working text
// (count 0: the check digit alone), placed at a base (0 half, 1 quarter of the width) plus
// an offset.
struct PreviewGroup {
    int symbology;
    int first;
    int count;
    int base;
    int offset;
};
constexpr int kHalf = 0;
constexpr int kQuarter = 1;
const PreviewGroup kPreviewGroups[] = {
    {BARCODE_EAN8, 0, 4, kHalf, -25},    {BARCODE_EAN8, 4, 4, kHalf, 40},
    {BARCODE_EAN13, 0, 1, kQuarter, 11}, {BARCODE_EAN13, 1, 6, kQuarter, 45},
    {BARCODE_EAN13, 7, 6, kHalf, 60},    {BARCODE_UPCA, 0, 1, kQuarter, 11},
    {BARCODE_UPCA, 1, 5, kQuarter, 55},  {BARCODE_UPCA, 6, 5, kQuarter, 135},
    {BARCODE_UPCA, 0, 0, kQuarter, 212}, {BARCODE_UPCE, 0, 1, kQuarter, 38},
    {BARCODE_UPCE, 1, 6, kQuarter, 75},  {BARCODE_UPCE, 0, 0, kQuarter, 152},
};
} // namespace

void CBarcodePreview::OnPaint(CDC &dc, const CRect &client, COLORREF face) {
    const int W = client.Width();
    const int B = client.bottom;
    dc.PushClip(client);
    bool clipped = true;
    dc.FillSolidRect(client, face);

    const CString &t = m_text;
    const double w = m_moduleWidth;
    const double h = m_barHeight;
    auto centre = [&](long width) { m_originX = W / 2 - static_cast<int>(width) / 2; };
    switch (m_symbology) {
    case BARCODE_UPCA:
    case BARCODE_UPCE:
        centre(m_drawer.GetUPCWidth(t, w, &dc, m_ratio, m_symbology));
        m_drawer.DrawUPC(t, h, w, &dc, m_originX, m_originY, m_ratio, m_symbology);
        break;
    case BARCODE_EAN13:
    case BARCODE_EAN8:
        centre(m_drawer.GetEANWidth(t, w, &dc, m_ratio, m_symbology));
        m_drawer.DrawEAN(t, h, w, &dc, m_originX, m_originY, m_ratio, m_symbology);
        break;
    case BARCODE_CODE39:
        centre(m_drawer.GetCode39Width(t, w, &dc, m_ratio));
        m_drawer.DrawCode39(t, h, w, &dc, m_originX, m_originY, m_ratio);
        break;
    case BARCODE_I2OF5:
        centre(m_drawer.GetI2of5Width(t, w, &dc, m_ratio));
        m_drawer.DrawI2of5(t, h, w, &dc, m_originX, m_originY, m_ratio);
        break;
    case BARCODE_CODABAR:
        centre(m_drawer.GetCodabarWidth(t, w, &dc, m_ratio));
        m_drawer.DrawCodabar(t, h, w, &dc, m_originX, m_originY, m_ratio);
        break;
    case BARCODE_CODE93:
        centre(m_drawer.GetCode93Width(t, w, &dc));
        m_drawer.DrawCode93(t, h, w, &dc, m_originX, m_originY);
        break;
    case BARCODE_CODE128A:
    case BARCODE_CODE128B:
    case BARCODE_CODE128C:
        centre(m_drawer.GetCode128Width(t, w, &dc, 0));
        m_drawer.DrawCode128(t, h, w, &dc, m_originX, m_originY, 0);
        break;
    default:
        break;
    }

    const int cx = dc.GetTextExtent(t).cx;
    auto draw = [&](int x, int y, const CString &text) {
        dc.TextOut(x, y, text);
        if (clipped) {
            dc.PopClip();
            clipped = false;
        }
    };
    if (m_symbology >= BARCODE_UPCA && m_symbology <= BARCODE_EAN8) {
        // The check digit joins a working copy of the text for EAN; UPC shows it alone.
        CString work = t;
        CString check;
        switch (m_symbology) {
        case BARCODE_EAN8:
            work += FormatString(L"%d", CalcCheckDigitLeft(t));
            break;
        case BARCODE_EAN13:
            work += FormatString(L"%d", CalcCheckDigitRight(t));
            break;
        case BARCODE_UPCA:
            check = FormatString(L"%d", CalcCheckDigitLeft(t));
            break;
        default:
            // What the symbol carries: the check digit of the expanded UPC-A number.
            check = FormatString(L"%d", UpcECheckDigit(t));
            break;
        }
        for (const PreviewGroup &g : kPreviewGroups) {
            if (g.symbology != m_symbology)
                continue;
            const int base = g.base == kHalf ? W / 2 : W / 4;
            draw(base - cx / 2 + g.offset, B - 25, g.count == 0 ? check : work.Mid(g.first, g.count));
        }
    } else {
        draw(W / 2 - cx / 2, B - 18, t);
    }
    if (clipped)
        dc.PopClip();
}
