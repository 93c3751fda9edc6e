/*
 * Fills the client area in face colours, then draws a raised frame inset two pixels on each side.
 */
#include "app/controls/CornerBox.h"

#include "app/controls/Draw3D.h"

void CCornerBox::OnPaint(CDC *dc) {
    CRect r = GetClientRect();
    dc->SelectPen(GetFacePen());
    dc->SelectBrush(GetFaceBrush());
    dc->Rectangle(r);
    r.DeflateRect(2, 2);
    DrawRaisedFrame(dc, r);
    dc->SelectPen(kNullPen);
    dc->SelectBrush(kNullBrush);
}
