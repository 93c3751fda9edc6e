// CDC: the GDI-shaped drawing surface every object, the editor and the rulers draw on.
// Implementations: over wxDC (platform/gui) for screen, printer and memory bitmaps, and a
// recording one for tests. GDI objects are plain values here; Select* answers the one
// that was selected before, so callers restore it as they would with GDI.
#pragma once

#include "platform/MfcString.h"
#include "platform/Types.h"

namespace platform {
class Raster;
}

enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : UINT {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};
enum : UINT {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_EDITCONTROL = 0x2000,
    DT_END_ELLIPSIS = 0x8000,
};
enum : int {
    HORZSIZE = 4,
    VERTSIZE = 6,
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};

struct LOGPEN {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = RGB(0, 0, 0);
    bool operator==(const LOGPEN &) const = default;
};

struct LOGBRUSH {
    bool null = false; // NULL_BRUSH / HOLLOW_BRUSH
    COLORREF color = RGB(255, 255, 255);
    bool operator==(const LOGBRUSH &) const = default;
};

namespace platform {
// The stock "draw nothing" pen and brush (GDI's NULL_PEN and NULL_BRUSH).
inline LOGPEN NullPen() {
    LOGPEN pen;
    pen.style = PS_NULL;
    return pen;
}
inline LOGBRUSH NullBrush() {
    LOGBRUSH brush;
    brush.null = true;
    return brush;
}
} // namespace platform

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
};

class CDC {
public:
    virtual ~CDC() = default;

    virtual LOGPEN SelectPen(const LOGPEN &pen) = 0;
    virtual LOGBRUSH SelectBrush(const LOGBRUSH &brush) = 0;
    virtual LOGFONT SelectFont(const LOGFONT &font) = 0;
    virtual COLORREF SetTextColor(COLORREF c) = 0;
    virtual COLORREF SetBkColor(COLORREF c) = 0;
    virtual int SetBkMode(int mode) = 0;
    virtual UINT SetTextAlign(UINT align) = 0;

    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // GDI Rectangle: outline with the pen, inside with the brush; right/bottom excluded.
    virtual void Rectangle(const CRect &r) = 0;
    virtual void Ellipse(const CRect &r) = 0;
    virtual void FillSolidRect(const CRect &r, COLORREF c) = 0;
    virtual void TextOut(int x, int y, const CString &text) = 0;
    // DrawText with the DT_ flags; with DT_CALCRECT it only measures into r. Answers the height.
    virtual int DrawText(const CString &text, CRect &r, UINT format) = 0;
    virtual CSize GetTextExtent(const CString &text) = 0;
    // The extent of one line of text for a frame that stops growing at `enough` pixels wide:
    // a line at least that wide may answer any width from `enough` up, so a long line need
    // not be laid out whole to be measured. The height is always the line's own.
    virtual CSize GetLineExtent(const CString &text, LONG enough) {
        (void)enough;
        return GetTextExtent(text);
    }
    virtual TEXTMETRIC GetTextMetrics() = 0;
    // Draws the image scaled into dest (nearest neighbour).
    virtual void StretchImage(const platform::Raster &image, const CRect &dest) = 0;
    virtual void SetPixel(int x, int y, COLORREF c) = 0;

    // Clipping to a rectangle until the matching RestoreClip.
    virtual void PushClip(const CRect &r) = 0;
    virtual void PopClip() = 0;

    virtual BOOL IsPrinting() const = 0;
    virtual int GetDeviceCaps(int index) const = 0;
};
