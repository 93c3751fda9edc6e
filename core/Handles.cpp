/*
 * Looks a resize handle up by hit code in one fixed table of eight, then places its centre on a
 * rectangle by choosing, per axis, the low edge, the midpoint or the high edge from the handle's
 * sign.
 */
#include "core/Handles.h"

#include "core/DiagramEntity.h"

namespace core {
namespace {
constexpr Handle kHandles[] = {
    {HIT_TOPLEFT, -1, -1},     {HIT_TOPMIDDLE, 0, -1},    {HIT_TOPRIGHT, +1, -1},  {HIT_BOTTOMLEFT, -1, +1},
    {HIT_BOTTOMMIDDLE, 0, +1}, {HIT_BOTTOMRIGHT, +1, +1}, {HIT_LEFTMIDDLE, -1, 0}, {HIT_RIGHTMIDDLE, +1, 0},
};

int Pick(int where, int low, int middle, int high) {
    return where < 0 ? low : where > 0 ? high : middle;
}
} // namespace

const Handle *FindHandle(int hitCode) {
    for (const Handle &h : kHandles)
        if (h.hitCode == hitCode)
            return &h;
    return nullptr;
}

bool HandleCentre(int hitCode, const CRect &rect, CPoint &centre) {
    const Handle *h = FindHandle(hitCode);
    if (!h)
        return false;
    // For rect (10,20,110,60) and the top-middle handle (0,-1): x is 10 + 100/2 = 60, and y is the
    // top edge, 20.
    centre = CPoint(Pick(h->x, rect.left, rect.left + rect.Width() / 2, rect.right),
                    Pick(h->y, rect.top, rect.top + rect.Height() / 2, rect.bottom));
    return true;
}

CRect HandleRect(int hitCode, const CRect &rect, CSize size) {
    CPoint c;
    if (!HandleCentre(hitCode, rect, c))
        return CRect();
    const int hx = size.cx / 2, hy = size.cy / 2;
    return CRect(c.x - hx, c.y - hy, c.x + hx, c.y + hy);
}

} // namespace core
