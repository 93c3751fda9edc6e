// Win32-shaped value types the label code is written against.
#pragma once

#include <algorithm>
#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using COLORREF = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using TCHAR = wchar_t;

#ifndef TRUE
// Defined only when absent, so a definition from an earlier header is kept; since BOOL is an int,
// any nonzero value also passes as true in a test.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// The answers of a dialog or a message box.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Red goes in the low byte, green in the next and blue in bits 16 to 23, each masked to 8 bits
// first: RGB(1, 2, 3) is 0x030201, and RGB(0x1FF, 0, 0) is 0xFF.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// The three getters undo RGB, reading bytes 0, 1 and 2 and ignoring the top byte.
constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

struct CSize {
    LONG cx = 0;
    LONG cy = 0;
    constexpr CSize() = default;
    constexpr CSize(LONG x, LONG y) : cx(x), cy(y) {}
    constexpr bool operator==(const CSize &) const = default;
};

struct CPoint {
    LONG x = 0;
    LONG y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(LONG px, LONG py) : x(px), y(py) {}
    constexpr bool operator==(const CPoint &) const = default;
    // A size moves a point, and the difference of two points is the size between them, so p + (q -
    // p) gives back q.
    constexpr CPoint operator+(const CSize &s) const { return {x + s.cx, y + s.cy}; }
    constexpr CPoint operator-(const CSize &s) const { return {x - s.cx, y - s.cy}; }
    constexpr CSize operator-(const CPoint &p) const { return {x - p.x, y - p.y}; }
    constexpr CPoint &operator+=(const CSize &s) {
        x += s.cx;
        y += s.cy;
        return *this;
    }
    constexpr CPoint &operator-=(const CSize &s) {
        x -= s.cx;
        y -= s.cy;
        return *this;
    }
};

// Right and bottom edges lie outside the rectangle, as in Win32.
struct CRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    constexpr CRect() = default;
    constexpr CRect(LONG l, LONG t, LONG r, LONG b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(CPoint tl, CPoint br) : left(tl.x), top(tl.y), right(br.x), bottom(br.y) {}
    constexpr CRect(CPoint tl, CSize s) : left(tl.x), top(tl.y), right(tl.x + s.cx), bottom(tl.y + s.cy) {}
    constexpr bool operator==(const CRect &) const = default;

    // Width and height come out negative for an inverted rectangle; nothing here normalizes them.
    constexpr LONG Width() const { return right - left; }
    constexpr LONG Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // Integer division truncates toward zero: (0,0,5,5) has its centre at (2,2), and (-5,-5,0,0)
    // at (-2,-2).
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Zero or negative width or height counts as empty, so an inverted rectangle stays empty until
    // NormalizeRect reorders its edges.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Tests for all zeros only, unlike IsRectEmpty: (5,5,5,5) is empty but not null.
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool PtInRect(CPoint p) const {
        // Half-open test: (0,0,10,10) holds (9,9) but not (10,0) or (0,10).
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr void SetRect(LONG l, LONG t, LONG r, LONG b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    constexpr void SetRectEmpty() { left = top = right = bottom = 0; }
    constexpr void NormalizeRect() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    constexpr void OffsetRect(LONG dx, LONG dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    constexpr void OffsetRect(CPoint p) { OffsetRect(p.x, p.y); }
    constexpr void OffsetRect(CSize s) { OffsetRect(s.cx, s.cy); }
    // Each side moves outward by the amount, so the width grows by twice dx: (0,0,10,10) inflated
    // by 1 and 2 becomes (-1,-2,11,12).
    constexpr void InflateRect(LONG dx, LONG dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    constexpr void DeflateRect(LONG dx, LONG dy) { InflateRect(-dx, -dy); }
    // Win32: an empty result is all zeros and the call answers FALSE.
    constexpr BOOL IntersectRect(const CRect &a, const CRect &b) {
        // The candidate is built before *this is written, so a or b may be *this itself.
        // (0,0,10,10) and (5,5,20,20) give (5,5,10,10); (0,0,5,5) and (5,0,10,5) only touch, so
        // the result is empty and zeroed.
        CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
        if (a.IsRectEmpty() || b.IsRectEmpty() || r.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = r;
        return TRUE;
    }
    constexpr BOOL UnionRect(const CRect &a, const CRect &b) {
        // An empty operand is ignored wherever it lies: (100,100,100,100) with (0,0,5,5) gives
        // (0,0,5,5), not a rectangle stretching out to 100.
        if (a.IsRectEmpty()) {
            *this = b;
        } else if (b.IsRectEmpty()) {
            *this = a;
        } else {
            *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                          std::max(a.bottom, b.bottom));
        }
        // Empty here only when both operands were empty; the copied operand is then zeroed as
        // well.
        if (IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        return TRUE;
    }
};

constexpr int LF_FACESIZE = 32;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE HANGUL_CHARSET = 129;

// The defaults give a normal-weight face in the default character set, with height 0 and an empty
// face name.
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0; // tenths of a degree, counter-clockwise
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    wchar_t lfFaceName[LF_FACESIZE] = {};
};
