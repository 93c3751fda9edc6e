/*
 * Paints the whole client rectangle through a selected pen and brush; SetColor's redraw
 * invalidates, erases and paints in one call rather than waiting for the next paint.
 */
#include "app/controls/ColorStatic.h"

void CColorStatic::SetColor(COLORREF color) {
    m_color = color;
    if (IsWindow())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CColorStatic::OnPaint(CDC *dc) {
    dc->SelectPen(LOGPEN{PS_SOLID, 1, RGB(0, 0, 0)});
    dc->SelectBrush(LOGBRUSH{false, m_color});
    dc->Rectangle(GetClientRect());
    dc->SelectBrush(LOGBRUSH{false, RGB(255, 255, 255)});
}
