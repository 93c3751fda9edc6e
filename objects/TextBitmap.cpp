/*
 * Turns a piece of text into a 1-bit BMP file for the printer. LayoutTextBitmap picks the text's
 * box from the font's escapement, the padded bitmap size and the point the text is drawn from.
 * TextBitmapFileBytes and RenderTextBitmap both start from that same layout, so the byte count
 * known in advance comes from the same W and H the file is written at. RenderTextBitmap draws into
 * a memory surface, copies its pixels into a Raster and has the Raster save itself as a mono BMP.
 */
#include "objects/TextBitmap.h"

#include "platform/BmpFormat.h"
#include "platform/MemoryDC.h"
#include "platform/MfcString.h"
#include "platform/Raster.h"
#include "platform/TempFolder.h"

namespace objects {

TextBitmapLayout LayoutTextBitmap(int escapement, int cx, int cy) {
    TextBitmapLayout l;
    // Negative extents count as 0, so the box is never negative.
    cx = cx > 0 ? cx : 0;
    cy = cy > 0 ? cy : 0;
    switch (escapement) {
    case 0:
    case 1800:
        l.w = cx;
        l.h = cy;
        break;
    // A quarter turn in either direction swaps the sides: text measuring 200 x 30 at escapement
    // 900 gives w = 30 and h = 200.
    case 900:
    case 2700:
        l.w = cy;
        l.h = cx;
        break;
    // Any other turn gets a fixed 1032 x 672 box and draws = false, so a bitmap of that size is
    // still written, with no text drawn into it.
    default:
        l.w = 1032;
        l.h = 672;
        l.draws = false;
        break;
    }
    l.W = platform::MonoBmpWidth(l.w);
    l.H = platform::MonoBmpHeight(l.h);
    // The reference point is the corner where the turned text's top-left lands. For the 200 x 30
    // text at 900, it is (0, 200).
    switch (escapement) {
    case 900:
        l.origin = CPoint(0, l.h);
        break;
    case 1800:
        l.origin = CPoint(l.w, l.h);
        break;
    case 2700:
        l.origin = CPoint(l.w, 0);
        break;
    default:
        l.origin = CPoint(0, 0);
        break;
    }
    return l;
}

uint64_t TextBitmapFileBytes(int escapement, int cx, int cy) {
    const TextBitmapLayout l = LayoutTextBitmap(escapement, cx, cy);
    return platform::MonoBmpFileBytes(l.W, l.H);
}

std::string TextBitmapPath() {
    return platform::TempFile(platform::kTempTextBmp);
}

bool RenderTextBitmap(const wchar_t *path, const LOGFONT *font, const wchar_t *text, int cx, int cy) {
    if (!path || !font || !text)
        return false;
    const TextBitmapLayout l = LayoutTextBitmap(font->lfEscapement, cx, cy);
    // The raster is made even when nothing is drawn, because the file is written at W x H either
    // way.
    platform::Raster raster(l.W, l.H);
    if (!raster.IsValid())
        return false;
    if (l.draws) {
        std::unique_ptr<platform::MemoryDC> memory = platform::CreateMemoryDC(l.W, l.H);
        if (!memory)
            return false;
        CDC &dc = memory->Dc();
        dc.FillSolidRect(CRect(0, 0, l.W, l.H), RGB(255, 255, 255));
        dc.SelectFont(*font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.TextOut(l.origin.x, l.origin.y, CString(text));
        const std::vector<uint8_t> pixels = memory->ReadPixels();
        // The copy below reads three bytes per pixel over all W x H pixels, so a shorter buffer
        // fails here instead of being read past its end.
        if (pixels.size() < static_cast<size_t>(l.W) * static_cast<size_t>(l.H) * 3)
            return false;
        const uint8_t *src = pixels.data();
        for (int y = 0; y < l.H; ++y) {
            BYTE *row = raster.Row(y);
            for (int x = 0; x < l.W; ++x, src += 3, row += 3) {
                row[0] = src[2]; // the raster keeps blue, green, red
                row[1] = src[1];
                row[2] = src[0];
            }
        }
    }
    // Reached whether or not text was drawn.
    return raster.SaveMonoBmp(CString(path).ToUtf8());
}

} // namespace objects
