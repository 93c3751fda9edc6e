// What the two rulers share: the start position, measure mode, marker and zoom, the
// setters that redraw on a change, and the paint pass (white ground, scale, 3D frame,
// red marker). Each ruler draws its own scale and marker along its axis.
#pragma once

#include "platform/DC.h"
#include "platform/Wnd.h"

namespace app {

class Ruler : public CWnd {
public:
    void SetStartPos(int position);
    void SetMode(int mode);
    void SetZoom(double zoom);
    void SetMarker(int position);
    int GetStartPos() const { return m_startPos; }
    int GetMode() const { return m_mode; }
    int GetMarker() const { return m_marker; }
    double GetZoom() const { return m_zoom; }

protected:
    // Axis: true for the horizontal ruler (LOGPIXELSX), false for the vertical one.
    explicit Ruler(bool horizontal) : m_horizontal(horizontal) {}

    void OnPaint(CDC *dc) override;
    BOOL OnEraseBkgnd(CDC *) override { return TRUE; }

    virtual void DrawScale(CDC *dc, CRect rect, double pixelsPerUnit, double divisions) = 0;
    virtual void DrawMarker(CDC *dc, CRect rect) = 0;

    // Arial at the given height, normal weight, everything else 0.
    static LOGFONT LabelFont(LONG height);

    // Where the scale's mark of a length (in units of pixelsPerUnit unzoomed pixels) from
    // the page's edge stands in the ruler: exactly where the editor shows that length of
    // the page, whose edge is object pixel 1, at the zoom, less the editor's scroll
    // position (already in window pixels). Each mark is placed on its own, so no rounding
    // adds up along the scale.
    int MarkPosition(double units, double pixelsPerUnit) const;

    int m_startPos = 0; // the editor's scroll position in window pixels
    int m_mode = 1;
    int m_marker = -1;
    double m_zoom = 1.0;

private:
    void Redraw();
    bool m_horizontal;
};

} // namespace app
