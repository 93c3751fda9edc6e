// OffsetDC: a CDC that moves the logical origin of another one, as SetWindowOrg does in
// GDI. The editor draws its scrolled page through it, so objects keep drawing at their
// zoomed page coordinates.
#pragma once

#include "platform/DC.h"

namespace platform {

// Holds the target by reference, so the target must outlive this wrapper. Only positions are
// shifted. Sizes, metrics and device capabilities pass straight through.
class OffsetDC : public CDC {
public:
    // A logical point (x, y) lands on device point (x - origin.x, y - origin.y).
    OffsetDC(CDC &target, CPoint origin) : m_dc(target), m_org(origin) {}

    CPoint GetWindowOrg() const { return m_org; }

    // Selections and colours carry no position, so they pass through unchanged and return the
    // target's previous values.
    LOGPEN SelectPen(const LOGPEN &pen) override { return m_dc.SelectPen(pen); }
    LOGBRUSH SelectBrush(const LOGBRUSH &brush) override { return m_dc.SelectBrush(brush); }
    LOGFONT SelectFont(const LOGFONT &font) override { return m_dc.SelectFont(font); }
    COLORREF SetTextColor(COLORREF c) override { return m_dc.SetTextColor(c); }
    COLORREF SetBkColor(COLORREF c) override { return m_dc.SetBkColor(c); }
    int SetBkMode(int mode) override { return m_dc.SetBkMode(mode); }
    UINT SetTextAlign(UINT align) override { return m_dc.SetTextAlign(align); }

    void MoveTo(int x, int y) override { m_dc.MoveTo(x - m_org.x, y - m_org.y); }
    void LineTo(int x, int y) override { m_dc.LineTo(x - m_org.x, y - m_org.y); }
    void Rectangle(const CRect &r) override { m_dc.Rectangle(ToDevice(r)); }
    void Ellipse(const CRect &r) override { m_dc.Ellipse(ToDevice(r)); }
    void FillSolidRect(const CRect &r, COLORREF c) override { m_dc.FillSolidRect(ToDevice(r), c); }
    void TextOut(int x, int y, const CString &text) override { m_dc.TextOut(x - m_org.x, y - m_org.y, text); }
    // The rectangle is sent down in device coordinates. Whatever the target writes back into it is
    // returned in logical coordinates.
    int DrawText(const CString &text, CRect &r, UINT format) override {
        CRect device = ToDevice(r);
        int height = m_dc.DrawText(text, device, format);
        r = ToLogical(device);
        return height;
    }
    // A pure translation leaves text extents and metrics unchanged, so measuring applies no
    // offset.
    CSize GetTextExtent(const CString &text) override { return m_dc.GetTextExtent(text); }
    CSize GetLineExtent(const CString &text, LONG enough) override {
        return m_dc.GetLineExtent(text, enough);
    }
    TEXTMETRIC GetTextMetrics() override { return m_dc.GetTextMetrics(); }
    void StretchImage(const platform::Raster &image, const CRect &dest) override {
        m_dc.StretchImage(image, ToDevice(dest));
    }
    void SetPixel(int x, int y, COLORREF c) override { m_dc.SetPixel(x - m_org.x, y - m_org.y, c); }
    void PushClip(const CRect &r) override { m_dc.PushClip(ToDevice(r)); }
    // PopClip takes no rectangle. Clips pushed here were already stored by the target in device
    // coordinates.
    void PopClip() override { m_dc.PopClip(); }
    BOOL IsPrinting() const override { return m_dc.IsPrinting(); }
    int GetDeviceCaps(int index) const override { return m_dc.GetDeviceCaps(index); }

private:
    // With origin (100, 50), the logical rectangle (120, 60, 220, 160) becomes (20, 10, 120, 110).
    // ToLogical is the exact inverse.
    CRect ToDevice(CRect r) const {
        r.OffsetRect(-m_org.x, -m_org.y);
        return r;
    }
    CRect ToLogical(CRect r) const {
        r.OffsetRect(m_org.x, m_org.y);
        return r;
    }

    CDC &m_dc;
    CPoint m_org;
};

} // namespace platform
