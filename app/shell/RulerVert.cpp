/*
 * Draws the vertical ruler as the horizontal one is drawn, with rows in place of columns. Unit
 * steps are scaled by m_zoom and shifted up by m_startPos, and each whole unit gets a number.
 * DrawMarker puts a triangle at m_marker on the right edge.
 */
#include "app/shell/RulerVert.h"

void CRulerVert::DrawScale(CDC *dc, CRect rect, double pixelsPerUnit, double divisions) {
    const int major = static_cast<int>(m_zoom * pixelsPerUnit + 0.5);
    if (major <= 0)
        return; // nothing to step along
    const double minor = major / divisions;
    const int w = rect.Width();
    int p = -static_cast<int>(m_zoom * m_startPos + 0.5);
    int n = 0;
    while (p < rect.bottom) {
        for (int k = 0; k < static_cast<int>(divisions); ++k) {
            const int y = static_cast<int>(p + k * minor + 0.5);
            dc->MoveTo(rect.left + 15, y);
            dc->LineTo(rect.right, y);
        }
        // A unit whose tick lies above rect.top still draws its minor ticks, but gets no number
        // and no major tick.
        if (p >= rect.top) {
            LOGFONT old = dc->SelectFont(LabelFont(-(w - 16)));
            const CString text = FormatString(L"%d", n);
            // The label box reaches half the text height either side of p, so the number sits
            // centred on its tick.
            const int half = dc->GetTextExtent(text).cy / 2;
            CRect label(rect.left, p - half, rect.right - 10, p + half);
            dc->DrawText(text, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            dc->SelectFont(old);
            dc->MoveTo(rect.right - 12, p);
            dc->LineTo(rect.right, p);
        }
        ++n;
        p += major;
    }
}

void CRulerVert::DrawMarker(CDC *dc, CRect rect) {
    const int m = m_marker, r = rect.right;
    dc->MoveTo(r - 8, m - 2);
    dc->LineTo(r - 3, m);
    dc->LineTo(r - 8, m + 2);
    dc->LineTo(r - 8, m - 2);
}
