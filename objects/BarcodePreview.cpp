#include "objects/BarcodePreview.h"

#include "core/DataLinkHooks.h"
#include "objects/EanUpcDigits.h"
#include "objects/Symbologies.h"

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
// Where one digit group of an EAN/UPC symbology stands under the preview's symbol, in the
// order of its groups in the symbology table: a base (0 half, 1 quarter of the width) plus
// an offset.
struct PreviewPlace {
    int symbology;
    int base;
    int offset;
};
constexpr int kHalf = 0;
constexpr int kQuarter = 1;
const PreviewPlace kPreviewPlaces[] = {
    {BARCODE_EAN8, kHalf, -25},    {BARCODE_EAN8, kHalf, 40},     {BARCODE_EAN13, kQuarter, 11},
    {BARCODE_EAN13, kQuarter, 45}, {BARCODE_EAN13, kHalf, 60},    {BARCODE_UPCA, kQuarter, 11},
    {BARCODE_UPCA, kQuarter, 55},  {BARCODE_UPCA, kQuarter, 135}, {BARCODE_UPCA, kQuarter, 212},
    {BARCODE_UPCE, kQuarter, 38},  {BARCODE_UPCE, kQuarter, 75},  {BARCODE_UPCE, kQuarter, 152},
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
    const objects::Symbology *facts = objects::FindSymbology(m_symbology);
    if (facts) {
        m_originX =
            W / 2 - static_cast<int>(facts->members->width(m_drawer, t, w, &dc, m_ratio, m_symbology)) / 2;
        facts->members->draw(m_drawer, t, h, w, &dc, m_originX, m_originY, m_ratio, m_symbology);
    }

    // Under the bars what they carry (Code 39 takes small letters as capitals).
    const CString shown = objects::CarriedText(m_symbology, t);
    const int cx = dc.GetTextExtent(shown).cx;
    auto draw = [&](int x, int y, const CString &text) {
        dc.TextOut(x, y, text);
        if (clipped) {
            dc.PopClip();
            clipped = false;
        }
    };
    if (facts && facts->HasDigitGroups()) {
        // An EAN check digit joins a working copy of the text; a UPC one stands alone.
        CString work = t;
        const CString check = FormatString(L"%d", facts->checkDigit(t));
        if (facts->checkJoinsText)
            work += check;
        const std::span<const objects::DigitGroup> groups = facts->Groups();
        size_t i = 0;
        for (const PreviewPlace &place : kPreviewPlaces) {
            if (place.symbology != m_symbology || i == groups.size())
                continue;
            const objects::DigitGroup &g = groups[i++];
            const int base = place.base == kHalf ? W / 2 : W / 4;
            draw(base - cx / 2 + place.offset, B - 25, g.count == 0 ? check : work.Mid(g.first, g.count));
        }
    } else {
        draw(W / 2 - cx / 2, B - 18, shown);
    }
    if (clipped)
        dc.PopClip();
}
