#include "app/controls/Ruler.h"

#include <cwchar>

#include "app/controls/Draw3D.h"
#include "platform/Numbers.h"

namespace app {

void Ruler::Redraw() {
    if (IsWindow())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// A new start or zoom moves the scale under the marker, so the marker goes until the
// mouse reports again.
void Ruler::SetStartPos(int position) {
    if (position == m_startPos)
        return;
    m_startPos = position;
    m_marker = -1;
    Redraw();
}

void Ruler::SetMode(int mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_marker = -1;
    Redraw();
}

void Ruler::SetZoom(double zoom) {
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    m_marker = -1;
    Redraw();
}

void Ruler::SetMarker(int position) {
    if (position == m_marker)
        return;
    m_marker = position;
    Redraw();
}

LOGFONT Ruler::LabelFont(LONG height) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = 0;
    std::wcsncpy(lf.lfFaceName, L"Arial", LF_FACESIZE - 1);
    return lf;
}

// The page's edge in object pixels: the editor draws the paper from object pixel 1, and the
// property dialogs count millimetres from there.
constexpr double kPageEdge = 1.0;

int Ruler::MarkPosition(double units, double pixelsPerUnit) const {
    return platform::RoundHalfUp((kPageEdge + units * pixelsPerUnit) * m_zoom - m_startPos);
}

void Ruler::OnPaint(CDC *dc) {
    const CRect client = GetClientRect();
    dc->FillSolidRect(client, RGB(255, 255, 255));

    const int dpi = dc->GetDeviceCaps(m_horizontal ? LOGPIXELSX : LOGPIXELSY);
    switch (m_mode) {
    case 0:
        DrawScale(dc, client, 100.0, 10);
        break;
    case 1:
        DrawScale(dc, client, dpi, 8);
        break;
    case 2:
        DrawScale(dc, client, dpi / 2.54, 10);
        break;
    default:
        break;
    }

    LOGBRUSH oldBrush = dc->SelectBrush(kNullBrush);
    CRect r = client;
    const LOGPEN *pens[] = {&GetDarkShadowPen(), &GetFacePen(), &GetFacePen(), &GetShadowPen()};
    for (const LOGPEN *pen : pens) {
        dc->SelectPen(*pen);
        dc->Rectangle(r);
        r.DeflateRect(1, 1);
    }
    dc->SelectPen(kBlackPen);
    dc->SelectBrush(oldBrush);

    if (m_marker != -1) {
        LOGPEN old = dc->SelectPen(LOGPEN{PS_SOLID, 1, RGB(255, 0, 0)});
        DrawMarker(dc, client);
        dc->SelectPen(old);
    }
}

} // namespace app
