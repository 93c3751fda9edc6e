/*
 * Draws the horizontal ruler. DrawScale steps along the strip one unit at a time, scaled by m_zoom
 * and shifted left by m_startPos, numbering each whole unit from zero. DrawMarker marks m_marker
 * with a small triangle at the bottom edge.
 */
#include "app/shell/RulerHorz.h"

void CRulerHorz::DrawScale(CDC *dc, CRect rect, double pixelsPerUnit, double divisions) {
    const int major = static_cast<int>(m_zoom * pixelsPerUnit + 0.5);
    if (major <= 0)
        return; // nothing to step along
    // With m_zoom 1.5 and 10 pixels a unit, major is 15. Four divisions then give a minor of 3.75,
    // so ticks fall at p, p+4, p+8 and p+11.
    const double minor = major / divisions;
    const int h = rect.Height();
    int p = -static_cast<int>(m_zoom * m_startPos + 0.5);
    int n = 0;
    while (p < rect.right) {
        for (int k = 0; k < static_cast<int>(divisions); ++k) {
            const int x = static_cast<int>(p + k * minor + 0.5);
            dc->MoveTo(x, rect.top + 15);
            dc->LineTo(x, rect.bottom);
        }
        if (p >= rect.left) {
            dc->MoveTo(p, rect.top + 10);
            dc->LineTo(p, rect.bottom);
            LOGFONT old = dc->SelectFont(LabelFont(-(h - 16)));
            CRect label(p - h, rect.top, p + h, rect.bottom - 10);
            dc->DrawText(FormatString(L"%d", n), label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            dc->SelectFont(old);
        }
        ++n;
        p += major;
    }
}

void CRulerHorz::DrawMarker(CDC *dc, CRect rect) {
    const int m = m_marker, b = rect.bottom;
    dc->MoveTo(m - 2, b - 8);
    dc->LineTo(m + 2, b - 8);
    dc->LineTo(m, b - 3);
    dc->LineTo(m - 2, b - 8);
}
