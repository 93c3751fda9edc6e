/*
 * Records, instead of painting, each state change and drawing call a CDC receives, and snapshots
 * the current pen, brush, font, colours, alignment and innermost clip into each entry. Record is
 * the one place that copies that state, so each override updates its own state before calling it,
 * except LineTo, which records first and then moves. Text is measured with fixed metrics:
 * LayoutLines splits and wraps, and DrawText, GetTextExtent and GetTextMetrics scale character and
 * line counts by the character width and LineHeight. Clips form a stack of effective rectangles,
 * and ToString and Dump render the entries as text.
 */
#include "tests/support/RecordingDC.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "platform/Raster.h"
#include "platform/TextCodec.h"

namespace platform {

namespace {

// The order must match DrawKind's, since DrawKindName indexes this array by the enum's integer
// value; the 18 names pair one to one with the 18 enumerators.
const char *const kKindNames[] = {
    "SelectPen",    "SelectBrush", "SelectFont",   "SetTextColor", "SetBkColor", "SetBkMode",
    "SetTextAlign", "MoveTo",      "LineTo",       "Rectangle",    "Ellipse",    "FillSolidRect",
    "TextOut",      "DrawText",    "StretchImage", "SetPixel",     "PushClip",   "PopClip",
};

// Always red, green, blue order whatever the COLORREF byte layout: RGB(255, 0, 16) gives
// "#FF0010".
std::string Colour(COLORREF c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

std::string RectText(const CRect &r) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
    return buf;
}

// wcsnlen bounds the read at LF_FACESIZE, so a face name that fills the array with no terminator
// still converts.
std::string FaceName(const LOGFONT &f) {
    return WideToUtf8(std::wstring_view(f.lfFaceName, wcsnlen(f.lfFaceName, LF_FACESIZE)));
}

// Splits at CR LF, lone CR and lone LF, as DrawText breaks lines.
std::vector<std::wstring> HardLines(const std::wstring &s) {
    // Starting with one line means an empty string yields one empty line; each break adds one, so
    // "a\r\nb\n" gives "a", "b", "".
    std::vector<std::wstring> lines(1);
    for (size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c == L'\r' || c == L'\n') {
            // CR LF is one break: the LF is skipped so it does not open a second line.
            if (c == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

} // namespace

const char *DrawKindName(DrawKind kind) {
    return kKindNames[static_cast<int>(kind)];
}

bool DrawCall::IsDrawing() const {
    switch (kind) {
    case DrawKind::LineTo:
    case DrawKind::Rectangle:
    case DrawKind::Ellipse:
    case DrawKind::FillSolidRect:
    case DrawKind::TextOut:
    case DrawKind::StretchImage:
    case DrawKind::SetPixel:
        return true;
    case DrawKind::DrawText:
        // With DT_CALCRECT DrawText only measures, so it does not count as painting.
        return (format & DT_CALCRECT) == 0;
    default:
        return false;
    }
}

std::string DrawCall::ToString() const {
    std::string s = DrawKindName(kind);
    auto pts = [&] {
        for (const CPoint &p : points)
            s += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    };
    char buf[64];
    switch (kind) {
    case DrawKind::SelectPen:
    case DrawKind::SelectBrush:
    case DrawKind::SelectFont:
    case DrawKind::PopClip:
        break;
    case DrawKind::SetTextColor:
    case DrawKind::SetBkColor:
        s += " " + Colour(color);
        break;
    case DrawKind::SetBkMode:
        s += value == TRANSPARENT ? " TRANSPARENT" : " OPAQUE";
        break;
    case DrawKind::SetTextAlign:
        std::snprintf(buf, sizeof buf, " 0x%X", static_cast<unsigned>(value));
        s += buf;
        break;
    case DrawKind::MoveTo:
    case DrawKind::LineTo:
        pts();
        break;
    case DrawKind::SetPixel:
        pts();
        s += " " + Colour(color);
        break;
    case DrawKind::Rectangle:
    case DrawKind::Ellipse:
    case DrawKind::PushClip:
        s += " " + RectText(rect);
        break;
    case DrawKind::FillSolidRect:
        s += " " + RectText(rect) + " " + Colour(color);
        break;
    case DrawKind::TextOut:
        pts();
        s += " \"" + text.ToUtf8() + "\"";
        break;
    case DrawKind::DrawText:
        std::snprintf(buf, sizeof buf, " fmt=0x%X", format);
        s += " " + RectText(rect) + " \"" + text.ToUtf8() + "\"" + buf;
        break;
    case DrawKind::StretchImage:
        s += " " + RectText(rect) + " from " + std::to_string(imageSize.cx) + "x" +
             std::to_string(imageSize.cy);
        break;
    }
    // Every line ends with the state snapshot, so golden dumps change whenever any recorded state
    // changes.
    s += " | pen=" + std::to_string(pen.style) + "/" + std::to_string(pen.width) + "/" + Colour(pen.color);
    s += " brush=" + (brush.null ? std::string("null") : Colour(brush.color));
    s += " font=\"" + FaceName(font) + "\"/" + std::to_string(font.lfHeight) + "/" +
         std::to_string(font.lfWidth) + "/esc" + std::to_string(font.lfEscapement) + "/w" +
         std::to_string(font.lfWeight);
    if (font.lfItalic)
        s += "/i";
    if (font.lfUnderline)
        s += "/u";
    if (font.lfStrikeOut)
        s += "/s";
    s += " text=" + Colour(textColor) + " bk=" + Colour(bkColor) +
         (bkMode == TRANSPARENT ? "/transparent" : "/opaque");
    std::snprintf(buf, sizeof buf, " align=0x%X", textAlign);
    s += buf;
    if (clipped)
        s += " clip=" + RectText(clip);
    return s;
}

RecordingDC::RecordingDC() {
    // A 96 dpi 1024 x 768 screen unless a test says otherwise; PHYSICAL* are 0 as on a display.
    m_caps[LOGPIXELSX] = 96;
    m_caps[LOGPIXELSY] = 96;
    m_caps[HORZRES] = 1024;
    m_caps[VERTRES] = 768;
    m_caps[HORZSIZE] = 271;
    m_caps[VERTSIZE] = 203;
    m_caps[BITSPIXEL] = 24;
}

int RecordingDC::LineHeight() const {
    // lfHeight may be negative (character height) or positive (cell height); both count as their
    // magnitude: -12 gives 12, 0 gives 16.
    return m_font.lfHeight == 0 ? 16 : std::abs(m_font.lfHeight);
}

int RecordingDC::GetDeviceCaps(int index) const {
    auto it = m_caps.find(index);
    return it == m_caps.end() ? 0 : it->second;
}

DrawCall &RecordingDC::Record(DrawKind kind) {
    // The returned reference lives in m_calls and the caller fills it at once; the next
    // emplace_back can move the vector, so it must not be kept across another Record.
    DrawCall &c = m_calls.emplace_back();
    c.kind = kind;
    c.pen = m_pen;
    c.brush = m_brush;
    c.font = m_font;
    c.textColor = m_textColor;
    c.bkColor = m_bkColor;
    c.bkMode = m_bkMode;
    c.textAlign = m_textAlign;
    // The snapshot is the innermost effective rectangle, already narrowed by the enclosing ones.
    c.clipped = !m_clips.empty();
    if (c.clipped)
        c.clip = m_clips.back();
    return c;
}

std::vector<DrawCall> RecordingDC::CallsOf(DrawKind kind) const {
    std::vector<DrawCall> out;
    for (const DrawCall &c : m_calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

std::vector<DrawCall> RecordingDC::Drawings() const {
    std::vector<DrawCall> out;
    for (const DrawCall &c : m_calls)
        if (c.IsDrawing())
            out.push_back(c);
    return out;
}

std::string RecordingDC::Dump() const {
    std::string s;
    for (const DrawCall &c : m_calls)
        s += c.ToString() + "\n";
    return s;
}

LOGPEN RecordingDC::SelectPen(const LOGPEN &pen) {
    // The old pen is returned so the caller can restore it; that restore records a SelectPen entry
    // of its own.
    LOGPEN old = m_pen;
    m_pen = pen;
    Record(DrawKind::SelectPen);
    return old;
}

LOGBRUSH RecordingDC::SelectBrush(const LOGBRUSH &brush) {
    LOGBRUSH old = m_brush;
    m_brush = brush;
    Record(DrawKind::SelectBrush);
    return old;
}

LOGFONT RecordingDC::SelectFont(const LOGFONT &font) {
    LOGFONT old = m_font;
    m_font = font;
    Record(DrawKind::SelectFont);
    return old;
}

COLORREF RecordingDC::SetTextColor(COLORREF c) {
    COLORREF old = m_textColor;
    m_textColor = c;
    Record(DrawKind::SetTextColor).color = c;
    return old;
}

COLORREF RecordingDC::SetBkColor(COLORREF c) {
    COLORREF old = m_bkColor;
    m_bkColor = c;
    Record(DrawKind::SetBkColor).color = c;
    return old;
}

int RecordingDC::SetBkMode(int mode) {
    int old = m_bkMode;
    m_bkMode = mode;
    Record(DrawKind::SetBkMode).value = mode;
    return old;
}

UINT RecordingDC::SetTextAlign(UINT align) {
    UINT old = m_textAlign;
    m_textAlign = align;
    Record(DrawKind::SetTextAlign).value = static_cast<int>(align);
    return old;
}

void RecordingDC::MoveTo(int x, int y) {
    m_pos = CPoint(x, y);
    Record(DrawKind::MoveTo).points = {m_pos};
}

void RecordingDC::LineTo(int x, int y) {
    // The start is the position before this call, so LineTo calls chain: MoveTo(0,0), LineTo(5,0),
    // LineTo(5,5) records (0,0)-(5,0) then (5,0)-(5,5).
    Record(DrawKind::LineTo).points = {m_pos, CPoint(x, y)};
    m_pos = CPoint(x, y);
}

void RecordingDC::Rectangle(const CRect &r) {
    Record(DrawKind::Rectangle).rect = r;
}

void RecordingDC::Ellipse(const CRect &r) {
    Record(DrawKind::Ellipse).rect = r;
}

void RecordingDC::FillSolidRect(const CRect &r, COLORREF c) {
    DrawCall &call = Record(DrawKind::FillSolidRect);
    call.rect = r;
    call.color = c;
}

void RecordingDC::TextOut(int x, int y, const CString &text) {
    DrawCall &call = Record(DrawKind::TextOut);
    call.points = {CPoint(x, y)};
    call.text = text;
}

std::vector<CString> RecordingDC::LayoutLines(const CString &text, int width, UINT format) const {
    std::vector<CString> out;
    // DT_SINGLELINE wins over DT_WORDBREAK: the text is never split.
    if (format & DT_SINGLELINE) {
        // A single line shows line-break characters as glyphs; they keep their width.
        out.emplace_back(text);
        return out;
    }
    const bool wrap = (format & DT_WORDBREAK) != 0;
    for (const std::wstring &line : HardLines(text.str())) {
        // Widened to long long so a long line times the width cannot overflow; at width 80 and 8
        // px per character, a 10-character line fits whole.
        if (!wrap || static_cast<long long>(line.size()) * m_charWidth <= width) {
            out.emplace_back(line);
            continue;
        }
        // Greedy word wrap at spaces; a word longer than the box stays whole on its line.
        const size_t perLine =
            m_charWidth > 0 ? static_cast<size_t>(std::max(1, width / m_charWidth)) : line.size();
        size_t pos = 0;
        while (pos < line.size()) {
            if (line.size() - pos <= perLine) {
                out.emplace_back(line.substr(pos));
                break;
            }
            // The space at index pos + perLine itself may break, since the break eats it. "aaa bbb
            // ccc" with perLine 5 gives "aaa" (break at 3), "bbb" (break at 7), then "ccc" as the
            // remainder.
            size_t brk = line.rfind(L' ', pos + perLine);
            if (brk == std::wstring::npos || brk < pos) {
                // No space inside the window: break at the next space beyond it, so an overlong
                // word takes a line of its own.
                brk = line.find(L' ', pos + perLine);
                if (brk == std::wstring::npos) {
                    out.emplace_back(line.substr(pos));
                    break;
                }
            }
            out.emplace_back(line.substr(pos, brk - pos));
            // Only the one breaking space is skipped; a second space starts the next line.
            pos = brk + 1;
        }
    }
    return out;
}

int RecordingDC::DrawText(const CString &text, CRect &r, UINT format) {
    // Layout uses the box width as passed in, and the entry keeps that box, before DT_CALCRECT
    // rewrites r below.
    const std::vector<CString> lines = LayoutLines(text, r.Width(), format);
    // The height is returned whether or not the text paints: 3 lines at 16 px give 48.
    const int height = static_cast<int>(lines.size()) * LineHeight();
    DrawCall &call = Record(DrawKind::DrawText);
    call.text = text;
    call.format = format;
    call.rect = r;
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const CString &l : lines)
            widest = std::max(widest, l.GetLength() * m_charWidth);
        // Left and top stay put; the box shrinks or grows to the widest line and all lines: lines
        // of 5 and 9 characters at 8 px give a width of 72.
        r.right = r.left + widest;
        r.bottom = r.top + height;
    }
    return height;
}

CSize RecordingDC::GetTextExtent(const CString &text) {
    return CSize(text.GetLength() * m_charWidth, LineHeight());
}

TEXTMETRIC RecordingDC::GetTextMetrics() {
    TEXTMETRIC tm;
    tm.tmHeight = LineHeight();
    // The descent is a fifth by integer division: height 16 gives descent 3 and ascent 13.
    tm.tmDescent = tm.tmHeight / 5;
    tm.tmAscent = tm.tmHeight - tm.tmDescent;
    tm.tmAveCharWidth = m_charWidth;
    tm.tmMaxCharWidth = m_charWidth;
    return tm;
}

void RecordingDC::StretchImage(const platform::Raster &image, const CRect &dest) {
    DrawCall &call = Record(DrawKind::StretchImage);
    call.rect = dest;
    // Only the source size is kept, not its pixels.
    call.imageSize = CSize(image.Width(), image.Height());
}

void RecordingDC::SetPixel(int x, int y, COLORREF c) {
    DrawCall &call = Record(DrawKind::SetPixel);
    call.points = {CPoint(x, y)};
    call.color = c;
}

void RecordingDC::PushClip(const CRect &r) {
    // Nested clips narrow, as IntersectClipRect does.
    CRect eff = r;
    // Normalized so a reversed rectangle intersects as intended; the entry still records r as
    // given.
    eff.NormalizeRect();
    if (!m_clips.empty()) {
        CRect inter;
        // The effective clip is the overlap with the enclosing one: (0,0,100,100) then
        // (50,50,200,200) gives (50,50,100,100).
        inter.IntersectRect(m_clips.back(), eff);
        eff = inter;
    }
    Record(DrawKind::PushClip).rect = r;
    m_clips.push_back(eff);
}

void RecordingDC::PopClip() {
    if (m_clips.empty()) {
        // An unmatched PopClip leaves the stack empty, is counted here, and is still recorded
        // below.
        ++m_unbalancedPops;
    } else {
        m_clips.pop_back();
    }
    Record(DrawKind::PopClip);
}

} // namespace platform
