// WxDC: the CDC drawing surface over a wxDC (window, memory bitmap or printer).
// GDI objects are kept as values and turned into wx pens, brushes and fonts when selected;
// rotated text follows the font's escapement as GDI does.
#pragma once

#include <string>
#include <vector>

#include <wx/dc.h>

#include "platform/DC.h"

namespace platform {

class WxDC : public CDC {
public:
    // printing: the surface is a printer page (IsPrinting answers TRUE).
    explicit WxDC(wxDC &dc, bool printing = false);
    ~WxDC() override;

    wxDC &Native() { return m_dc; }

    // A text's size on this surface in its current font (kept across paints).
    struct Measured {
        wxCoord width = 0, height = 0, descent = 0, leading = 0;
    };
    Measured Measure(const wxString &text);

    LOGPEN SelectPen(const LOGPEN &pen) override;
    LOGBRUSH SelectBrush(const LOGBRUSH &brush) override;
    LOGFONT SelectFont(const LOGFONT &font) override;
    COLORREF SetTextColor(COLORREF c) override;
    COLORREF SetBkColor(COLORREF c) override;
    int SetBkMode(int mode) override;
    UINT SetTextAlign(UINT align) override;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(const CRect &r) override;
    void Ellipse(const CRect &r) override;
    void FillSolidRect(const CRect &r, COLORREF c) override;
    void TextOut(int x, int y, const CString &text) override;
    int DrawText(const CString &text, CRect &r, UINT format) override;
    CSize GetTextExtent(const CString &text) override;
    CSize GetLineExtent(const CString &text, LONG enough) override;
    TEXTMETRIC GetTextMetrics() override;
    void StretchImage(const platform::Raster &image, const CRect &dest) override;
    void SetPixel(int x, int y, COLORREF c) override;
    void PushClip(const CRect &r) override;
    void PopClip() override;
    BOOL IsPrinting() const override { return m_printing; }
    int GetDeviceCaps(int index) const override;

private:
    void ApplyPen();
    void ApplyBrush();
    void ApplyFont();
    void ApplyClip();
    // The area the pushed clips leave (some clip is pushed).
    CRect Clip() const;
    double Angle() const { return m_font.lfEscapement / 10.0; }
    void DrawLine(const wxString &line, int x, int y);
    // A long upright line drawn only as far as it can show; false when it has to be drawn
    // whole (not a drawing-context surface, a text whose shaping depends on all of it).
    bool DrawLongLine(const std::wstring &text, int x, int y);
    // The part of the surface that drawing can reach: its size and the pushed clips.
    CRect Reachable() const;
    // The underline and strike-out of the current font under a line drawn with its box's
    // top-left corner at (x, y), turned by the font's escapement (0 for an upright line).
    void DrawDecorations(const wxString &line, int x, int y, double degrees);
    // With the box's own size, and where the lowest ink of its glyphs ends (a part of the
    // height from the top; 0 when not known).
    void DrawDecorations(int width, int height, int x, int y, double degrees, double inkBottom);

    wxDC &m_dc;
    // Asked once: a window's resolution is a round trip to the display server.
    wxSize m_ppi;
    bool m_printing;
    LOGPEN m_pen;
    LOGBRUSH m_brush;
    LOGFONT m_font;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    UINT m_align = TA_LEFT | TA_TOP;
    CPoint m_pos;
    std::vector<CRect> m_clips;
};

// The wx font for a GDI font description (negative heights are character heights in pixels).
wxFont FontFromLogFont(const LOGFONT &lf);
wxImage ImageFromRaster(const platform::Raster &image);

// Installs the memory bitmaps (wxBitmap + wxMemoryDC) behind platform::CreateMemoryDC.
void InstallWxMemoryDC();

} // namespace platform
