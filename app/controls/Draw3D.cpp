/*
 * Gives fixed colours for the system colour indices, builds pens and brushes from them, and paints
 * 3D frames by stroking rectangles through a CDC. Each painter ends by selecting the black pen
 * again, and the filled ones also the white brush, instead of restoring what the caller had
 * selected.
 */
#include "app/controls/Draw3D.h"

// Any index outside these seven cases gives black. The BTN aliases share values with the 3D
// indices, so they land on the same cases.
COLORREF GetSysColor(int index) {
    switch (index) {
    case COLOR_SCROLLBAR:
        return RGB(212, 208, 200);
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_3DFACE:
        return RGB(212, 208, 200);
    case COLOR_3DSHADOW:
        return RGB(128, 128, 128);
    case COLOR_3DHIGHLIGHT:
        return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:
        return RGB(64, 64, 64);
    case COLOR_3DLIGHT:
        return RGB(212, 208, 200);
    default:
        return RGB(0, 0, 0);
    }
}

namespace {

// The colour is read once, when the object is first asked for.
template <int Index> const LOGPEN &CachedPen() {
    // Each template instance has its own function-local static, so each index gets one pen,
    // initialised on the first call to that instance.
    static const LOGPEN pen{PS_SOLID, 0, GetSysColor(Index)};
    return pen;
}

template <int Index> const LOGBRUSH &CachedBrush() {
    // The first field false marks a solid brush; kNullBrush sets it true.
    static const LOGBRUSH brush{false, GetSysColor(Index)};
    return brush;
}

// Left and top edges in one pen, right and bottom in the other; right and bottom lie one
// pixel inside the rectangle.
void FramePath(CDC *dc, const CRect &r, const LOGPEN &topLeft, const LOGPEN &bottomRight) {
    // The path starts at bottom-left, climbs and runs right in the first pen, then goes down and
    // back left in the second. The two pens therefore meet at the top-right and bottom-left
    // corners.
    dc->SelectPen(topLeft);
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(r.left, r.top);
    dc->LineTo(r.right - 1, r.top);
    dc->SelectPen(bottomRight);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->LineTo(r.left, r.bottom - 1);
}

} // namespace

const LOGPEN &GetShadowPen() {
    return CachedPen<COLOR_3DSHADOW>();
}
const LOGPEN &GetDarkShadowPen() {
    return CachedPen<COLOR_3DDKSHADOW>();
}
const LOGPEN &GetLightPen() {
    return CachedPen<COLOR_3DLIGHT>();
}
const LOGPEN &GetHighlightPen() {
    return CachedPen<COLOR_3DHIGHLIGHT>();
}
const LOGPEN &GetFacePen() {
    return CachedPen<COLOR_3DFACE>();
}
const LOGPEN &GetWindowPen() {
    return CachedPen<COLOR_WINDOW>();
}
const LOGPEN &GetScrollbarPen() {
    return CachedPen<COLOR_SCROLLBAR>();
}
const LOGBRUSH &GetFaceBrush() {
    return CachedBrush<COLOR_3DFACE>();
}
const LOGBRUSH &GetWindowBrush() {
    return CachedBrush<COLOR_WINDOW>();
}
const LOGBRUSH &GetScrollbarBrush() {
    return CachedBrush<COLOR_SCROLLBAR>();
}

void DrawRaisedFrame(CDC *dc, CRect rect) {
    FramePath(dc, rect, GetHighlightPen(), GetShadowPen());
    dc->SelectPen(kBlackPen);
}

void DrawSunkenFrame(CDC *dc, CRect rect) {
    FramePath(dc, rect, GetShadowPen(), GetHighlightPen());
    dc->SelectPen(kBlackPen);
}

void DrawDeepSunkenFrame(CDC *dc, CRect rect) {
    DrawSunkenFrame(dc, rect);
    // The inner frame lies one pixel inside the outer one, so the whole border is two pixels wide
    // on each side.
    rect.DeflateRect(1, 1);
    FramePath(dc, rect, GetDarkShadowPen(), GetLightPen());
    dc->SelectPen(kBlackPen);
}

void DrawRaisedButton(CDC *dc, CRect rect) {
    dc->SelectPen(GetDarkShadowPen());
    dc->SelectBrush(GetFaceBrush());
    // Outlines rect in dark shadow and fills it with the face colour. The raised frame then goes
    // one pixel inside that outline.
    dc->Rectangle(rect);
    rect.DeflateRect(1, 1);
    DrawRaisedFrame(dc, rect);
    dc->SelectPen(kBlackPen);
    dc->SelectBrush(kWhiteBrush);
}

void DrawSunkenField(CDC *dc, CRect rect) {
    dc->SelectPen(GetWindowPen());
    dc->SelectBrush(GetWindowBrush());
    dc->Rectangle(rect);
    // The deep frame is drawn on the same rect, so its outer ring covers the window-coloured
    // outline that Rectangle just drew.
    DrawDeepSunkenFrame(dc, rect);
    dc->SelectPen(kBlackPen);
    dc->SelectBrush(kWhiteBrush);
}
