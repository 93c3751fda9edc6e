// A CDC that draws nothing and writes down every call, for headless tests.
// Text metrics are fixed so that tests can predict extents: every character is
// CharWidth() pixels wide (8 unless set) and a line is as tall as the selected font's
// |lfHeight| (16 when the font leaves it 0). Each entry keeps the drawing state that was
// current when the call was made, so a test can ask "which pen drew this line".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/DC.h"

namespace platform {

enum class DrawKind {
    SelectPen,
    SelectBrush,
    SelectFont,
    SetTextColor,
    SetBkColor,
    SetBkMode,
    SetTextAlign,
    MoveTo,
    LineTo,
    Rectangle,
    Ellipse,
    FillSolidRect,
    TextOut,
    DrawText,
    StretchImage,
    SetPixel,
    PushClip,
    PopClip,
};

const char *DrawKindName(DrawKind kind);

struct DrawCall {
    DrawKind kind = DrawKind::MoveTo;
    CRect rect;                 // Rectangle, Ellipse, FillSolidRect, DrawText, StretchImage, PushClip
    std::vector<CPoint> points; // MoveTo: the point; LineTo: from and to; TextOut, SetPixel: the point
    CString text;               // TextOut, DrawText
    UINT format = 0;            // DrawText flags
    COLORREF color = 0;         // FillSolidRect, SetPixel, SetTextColor, SetBkColor
    int value = 0;              // SetBkMode, SetTextAlign
    CSize imageSize;            // StretchImage: the source image's size
    // State current at the call (after it, for the Select*/Set* calls).
    LOGPEN pen;
    LOGBRUSH brush;
    LOGFONT font;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    bool clipped = false; // a clip rectangle was in force
    CRect clip;           // the effective clip rectangle when clipped

    bool IsDrawing() const; // paints something (not a state change, not a measurement)
    std::string ToString() const;
};

class RecordingDC : public CDC {
public:
    RecordingDC();

    // --- set-up
    void SetPrinting(bool printing) { m_printing = printing; }
    void SetDeviceCaps(int index, int value) { m_caps[index] = value; }
    void SetCharWidth(int px) { m_charWidth = px; }
    int CharWidth() const { return m_charWidth; }
    // Line height of the selected font under the fixed metrics.
    int LineHeight() const;

    // --- what was recorded
    const std::vector<DrawCall> &Calls() const { return m_calls; }
    std::vector<DrawCall> CallsOf(DrawKind kind) const;
    // Only the calls that paint: no state changes, no DT_CALCRECT measurements.
    std::vector<DrawCall> Drawings() const;
    // One line per call, for failure messages and golden comparisons.
    std::string Dump() const;
    void Clear() { m_calls.clear(); }

    // --- current state
    const LOGPEN &Pen() const { return m_pen; }
    const LOGBRUSH &Brush() const { return m_brush; }
    const LOGFONT &Font() const { return m_font; }
    CPoint CurrentPosition() const { return m_pos; }
    int ClipDepth() const { return static_cast<int>(m_clips.size()); }
    // PopClip calls with no PushClip to match: a fault of the caller.
    int UnbalancedPops() const { return m_unbalancedPops; }

    // --- CDC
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
    TEXTMETRIC GetTextMetrics() override;
    void StretchImage(const platform::Raster &image, const CRect &dest) override;
    void SetPixel(int x, int y, COLORREF c) override;

    void PushClip(const CRect &r) override;
    void PopClip() override;

    BOOL IsPrinting() const override { return m_printing; }
    int GetDeviceCaps(int index) const override;

    // The lines DrawText lays out for text in a box of the given width (line breaks, and
    // word wrapping when DT_WORDBREAK is set without DT_SINGLELINE).
    std::vector<CString> LayoutLines(const CString &text, int width, UINT format) const;

private:
    DrawCall &Record(DrawKind kind);

    std::vector<DrawCall> m_calls;
    LOGPEN m_pen;
    LOGBRUSH m_brush;
    LOGFONT m_font;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    UINT m_textAlign = TA_LEFT | TA_TOP;
    CPoint m_pos;
    std::vector<CRect> m_clips; // effective rectangles, innermost last
    int m_unbalancedPops = 0;
    bool m_printing = false;
    int m_charWidth = 8;
    std::map<int, int> m_caps;
};

} // namespace platform
