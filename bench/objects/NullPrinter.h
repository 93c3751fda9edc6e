// What the benchmarks print into: a printer command sink that takes everything and counts
// it, and a drawing surface that draws nothing and measures text with fixed metrics.
#pragma once

#include <cstdlib>
#include <utility>

#include "objects/PrinterOutput.h"
#include "platform/DC.h"

class NullPrinter : public objects::PrinterCommands {
public:
    // Counters grow across every iteration and are never reset; commands counts calls of all four
    // overrides, bytes only the lengths given to DirectCommand.
    long long commands = 0;
    long long bytes = 0;
    int DirectCommand(int, const char *, int length) override {
        ++commands;
        bytes += length;
        return 0;
    }
    int DirectGraphicPrintFile(int, int, int, const char *, int) override { return ++commands, 0; }
    int LineDrawDiagonal(int, int, int, int, int, int) override { return ++commands, 0; }
    int BoxDraw(int, int, int, int, int, int) override { return ++commands, 0; }
};

// Each Select or Set call stores the new value and returns the previous one through std::exchange,
// so drawing code that puts back the old pen, brush, font or colour afterwards gets exactly what
// it replaced; the drawing calls below do nothing.
class NullDC : public CDC {
public:
    LOGPEN SelectPen(const LOGPEN &pen) override { return std::exchange(m_pen, pen); }
    LOGBRUSH SelectBrush(const LOGBRUSH &brush) override { return std::exchange(m_brush, brush); }
    LOGFONT SelectFont(const LOGFONT &font) override { return std::exchange(m_font, font); }
    COLORREF SetTextColor(COLORREF c) override { return std::exchange(m_text, c); }
    COLORREF SetBkColor(COLORREF c) override { return std::exchange(m_bk, c); }
    int SetBkMode(int mode) override { return std::exchange(m_bkMode, mode); }
    UINT SetTextAlign(UINT align) override { return std::exchange(m_align, align); }
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Rectangle(const CRect &) override {}
    void Ellipse(const CRect &) override {}
    void FillSolidRect(const CRect &, COLORREF) override {}
    void TextOut(int, int, const CString &) override {}
    int DrawText(const CString &, CRect &, UINT) override { return 0; }
    // Width is 8 per character and height the absolute font height, or 16 when it is 0: "Label"
    // under a font of height -12 measures 40 x 12.
    CSize GetTextExtent(const CString &text) override {
        return CSize(text.GetLength() * 8, m_font.lfHeight ? std::abs(m_font.lfHeight) : 16);
    }
    TEXTMETRIC GetTextMetrics() override { return {}; }
    void StretchImage(const platform::Raster &, const CRect &) override {}
    void SetPixel(int, int, COLORREF) override {}
    void PushClip(const CRect &) override {}
    void PopClip() override {}
    // Says it is printing and answers 96 for every capability asked, whatever the index.
    BOOL IsPrinting() const override { return TRUE; }
    int GetDeviceCaps(int) const override { return 96; }

private:
    LOGPEN m_pen;
    LOGBRUSH m_brush;
    LOGFONT m_font;
    // These starting values are what the first SetTextColor, SetBkColor, SetBkMode or SetTextAlign
    // call returns.
    COLORREF m_text = 0, m_bk = 0;
    int m_bkMode = OPAQUE;
    UINT m_align = 0;
};
