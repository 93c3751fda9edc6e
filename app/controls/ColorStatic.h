// CColorStatic: a static control painted as a rectangle of one colour with a one-pixel
// black outline. Nothing in the program creates one.
#pragma once

#include "platform/DC.h"
#include "platform/Wnd.h"

class CColorStatic : public CWnd {
public:
    CColorStatic() = default;

    // Stores the colour and, once the window exists, repaints at once.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }

protected:
    void OnPaint(CDC *dc) override;
    // The paint covers the whole client area, so nothing is erased first.
    BOOL OnEraseBkgnd(CDC *) override { return TRUE; }

private:
    COLORREF m_color = RGB(255, 255, 255);
};
