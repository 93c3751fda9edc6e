#include "objects/TextBitmap.h"

#include "platform/MemoryDC.h"
#include "platform/MfcString.h"

namespace objects {

TextBitmapLayout LayoutTextBitmap(int escapement, int cx, int cy)
{
    TextBitmapLayout l;
    cx = cx > 0 ? cx : 0;
    cy = cy > 0 ? cy : 0;
    switch (escapement) {
    case 0:
    case 1800:
        l.w = cx;
        l.h = cy;
        break;
    case 900:
    case 2700:
        l.w = cy;
        l.h = cx;
        break;
    default:
        l.w = 1032;
        l.h = 672;
        l.draws = false;
        break;
    }
    // Rows gain one to four bytes past the byte-rounded width, which keeps them on a
    // 32-bit boundary as the BMP format wants.
    const int w8 = (l.w + 7) / 8 * 8;
    const int bytes = w8 / 8;
    l.W = w8 + 8 * (4 - bytes % 4);
    l.H = (l.h + 7) / 8 * 8;
    switch (escapement) {
    case 900: l.origin = CPoint(0, l.h); break;
    case 1800: l.origin = CPoint(l.w, l.h); break;
    case 2700: l.origin = CPoint(l.w, 0); break;
    default: l.origin = CPoint(0, 0); break;
    }
    return l;
}

std::string TextBitmapPath() { return "texttemp.bmp"; }

bool RenderTextBitmap(const wchar_t *, const LOGFONT *, const wchar_t *, int, int) { return false; }

} // namespace objects
