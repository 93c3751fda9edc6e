/*
 * Draws the left ruler's scale as horizontal ticks: short ones at each division, and a numbered
 * longer tick at each whole unit. The marker is a small right-pointing triangle near the right
 * edge.
 */
#include "app/controls/RulerVert.h"

void CRulerVert::DrawScale(CDC *dc, CRect rect, double pixelsPerUnit, double divisions) {
    if (MarkPosition(1, pixelsPerUnit) <= MarkPosition(0, pixelsPerUnit))
        return; // nothing to step along
    const int w = rect.Width();
    for (int n = 0;; ++n) {
        const int p = MarkPosition(n, pixelsPerUnit);
        // Units are laid out down the ruler until a mark reaches the bottom edge.
        if (p >= rect.bottom)
            break;
        for (int k = 0; k < static_cast<int>(divisions); ++k) {
            const int y = MarkPosition(n + k / divisions, pixelsPerUnit);
            dc->MoveTo(rect.left + 15, y);
            dc->LineTo(rect.right, y);
        }
        if (p >= rect.top) {
            LOGFONT old = dc->SelectFont(LabelFont(-(w - 16)));
            const CString text = FormatString(L"%d", n);
            // The label box is as tall as the text and centred on the mark, so the number sits
            // beside its tick. It keeps 10 pixels clear at the right.
            const int half = dc->GetTextExtent(text).cy / 2;
            CRect label(rect.left, p - half, rect.right - 10, p + half);
            dc->DrawText(text, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            dc->SelectFont(old);
            // The 12-pixel unit tick is drawn after the label, so the text cannot cover it.
            dc->MoveTo(rect.right - 12, p);
            dc->LineTo(rect.right, p);
        }
    }
}

void CRulerVert::DrawMarker(CDC *dc, CRect rect) {
    const int m = m_marker, r = rect.right;
    dc->MoveTo(r - 8, m - 2);
    dc->LineTo(r - 3, m);
    dc->LineTo(r - 8, m + 2);
    dc->LineTo(r - 8, m - 2);
}
