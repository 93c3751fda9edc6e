/*
 * Draws the top ruler's scale as vertical ticks: short ones at each division, and a longer one
 * with a centred number at each whole unit. The marker is a small downward triangle near the
 * bottom edge.
 */
#include "app/controls/RulerHorz.h"

void CRulerHorz::DrawScale(CDC *dc, CRect rect, double pixelsPerUnit, double divisions) {
    // When a unit spans no pixel at this zoom, the loop would never pass the right edge.
    if (MarkPosition(1, pixelsPerUnit) <= MarkPosition(0, pixelsPerUnit))
        return; // nothing to step along
    const int h = rect.Height();
    for (int n = 0;; ++n) {
        const int p = MarkPosition(n, pixelsPerUnit);
        if (p >= rect.right)
            break;
        // Divisions are drawn even when the unit mark lies left of rect, so a partial unit at the
        // left edge still shows them. k = 0 puts a short tick under the long one.
        for (int k = 0; k < static_cast<int>(divisions); ++k) {
            const int x = MarkPosition(n + k / divisions, pixelsPerUnit);
            dc->MoveTo(x, rect.top + 15);
            dc->LineTo(x, rect.bottom);
        }
        if (p >= rect.left) {
            dc->MoveTo(p, rect.top + 10);
            dc->LineTo(p, rect.bottom);
            // The label's height is the ruler height less 16, negative to ask for character
            // height.
            LOGFONT old = dc->SelectFont(LabelFont(-(h - 16)));
            CRect label(p - h, rect.top, p + h, rect.bottom - 10);
            dc->DrawText(FormatString(L"%d", n), label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            dc->SelectFont(old);
        }
    }
}

void CRulerHorz::DrawMarker(CDC *dc, CRect rect) {
    const int m = m_marker, b = rect.bottom;
    dc->MoveTo(m - 2, b - 8);
    dc->LineTo(m + 2, b - 8);
    dc->LineTo(m, b - 3);
    dc->LineTo(m - 2, b - 8);
}
