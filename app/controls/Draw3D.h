// 3D drawing: the system colours, their cached pens and brushes, and the 3D frame painters
// the rulers and the corner box draw with. The colours are the classic desktop ones, fixed, so that a dark
// desktop theme does not darken the rulers; each getter makes its object on first use and keeps it.
#pragma once

#include "platform/DC.h"

// System colour indices (Win32 values).
enum : int {
    COLOR_SCROLLBAR = 0,
    COLOR_WINDOW = 5,
    COLOR_BTNFACE = 15,
    COLOR_3DFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_3DSHADOW = 16,
    COLOR_3DHIGHLIGHT = 20,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
};

COLORREF GetSysColor(int index);

const LOGPEN &GetShadowPen();
const LOGPEN &GetDarkShadowPen();
const LOGPEN &GetLightPen();
const LOGPEN &GetHighlightPen();
const LOGPEN &GetFacePen();
const LOGPEN &GetWindowPen();
const LOGPEN &GetScrollbarPen();
const LOGBRUSH &GetFaceBrush();
const LOGBRUSH &GetWindowBrush();
const LOGBRUSH &GetScrollbarBrush();

// Stock objects as GDI has them.
inline constexpr LOGPEN kBlackPen{PS_SOLID, 1, RGB(0, 0, 0)};
inline constexpr LOGPEN kNullPen{PS_NULL, 1, RGB(0, 0, 0)};
inline constexpr LOGBRUSH kNullBrush{true, RGB(255, 255, 255)};
inline constexpr LOGBRUSH kWhiteBrush{false, RGB(255, 255, 255)};

// The corner box draws the raised frame; nothing in the program calls the other painters
// (the deep sunken frame serves only the sunken field), nor the scroll-bar pen and brush.
void DrawRaisedFrame(CDC *dc, CRect rect);
void DrawSunkenFrame(CDC *dc, CRect rect);
void DrawDeepSunkenFrame(CDC *dc, CRect rect);
void DrawRaisedButton(CDC *dc, CRect rect);
void DrawSunkenField(CDC *dc, CRect rect);
