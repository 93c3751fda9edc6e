#include "objects/BarcodePreview.h"

#include <cmath>

#include "core/DataLinkHooks.h"
#include "objects/EanUpcDigits.h"
#include "objects/Symbologies.h"
#include "platform/tabrinobc/BarWidths.h"

void CBarcodePreview::SetText(CString text) {
    m_text = core::ProcessPlaceholders(text);
}

int CBarcodePreview::CalcCheckDigitLeft(CString text) const {
    return ::CalcCheckDigitLeft(text);
}

int CBarcodePreview::CalcCheckDigitRight(CString text) const {
    return ::CalcCheckDigitRight(text);
}

void CBarcodePreview::OnPaint(CDC &dc, const CRect &client, COLORREF face) {
    const int W = client.Width();
    const int B = client.bottom;
    dc.PushClip(client);
    dc.FillSolidRect(client, face);

    const CString &t = m_text;
    const double w = m_moduleWidth;
    const double h = m_barHeight;
    const objects::Symbology *facts = objects::FindSymbology(m_symbology);
    long width = 0;
    if (facts) {
        width = facts->members->width(m_drawer, t, w, &dc, m_ratio, m_symbology);
        m_originX = W / 2 - static_cast<int>(width) / 2;
        facts->members->draw(m_drawer, t, h, w, &dc, m_originX, m_originY, m_ratio, m_symbology);
    }

    // Under the bars what they carry (Code 39 takes small letters as capitals).
    const CString shown = objects::CarriedText(m_symbology, t);
    if (facts && facts->HasDigitGroups() && width > 0) {
        // The digit groups stand under the bars they name, as on a label: in a band below the
        // symbol, white as the label's paper.
        const int left = m_originX, right = m_originX + static_cast<int>(width);
        const int barsEnd = m_originY + static_cast<int>(std::lround(h * tabrinobc::kBarPixelsPerHeightUnit));
        const int th = dc.GetTextExtent(t).cy;
        dc.FillSolidRect(CRect(left, barsEnd, right, barsEnd + th), RGB(255, 255, 255));
        DrawEanUpcDigits(&dc, t, left, barsEnd + th, right, barsEnd, 0.0, m_symbology);
    } else {
        // The whole text; EAN or UPC data whose bars cannot be drawn has no halves to stand under.
        dc.TextOut(W / 2 - dc.GetTextExtent(shown).cx / 2, B - 18, shown);
    }
    dc.PopClip();
}
