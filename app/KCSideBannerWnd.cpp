/*
 * Draws a band along one side of its parent's client area: a solid or gradient background, a
 * one-pixel edge on the side facing the rest of the window, and a title with a caption beside or
 * below it. The side lives in the low four bits of m_position and sets the rectangle, the gradient
 * direction, the edge and the text rotation. Setters only store values and repaint or move when
 * the window exists, so everything can be set before Attach creates the child. When the parent is
 * resized, UpdateSize must be called for the banner to follow.
 */
#include "app/KCSideBannerWnd.h"

#include <cwchar>

namespace {

// tenths is in tenths of a point: 110 gives -(10560 / 720) = -14, a negative height so the font is
// matched by character height. The copy stops one short of the face buffer, which keeps the zeroed
// terminator.
LOGFONT PointFont(const wchar_t *face, int tenths, LONG weight)
{
    LOGFONT lf{};
    lf.lfHeight = -(tenths * 96 / 720);  // points at the screen's 96 dots per inch
    lf.lfWeight = weight;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// COLORREF channels: shift 0 is red, 8 is green and 16 is blue.
int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

} // namespace

CKCSideBannerWnd::CKCSideBannerWnd()
    : m_titleFont(PointFont(L"Tahoma", 110, FW_BOLD)), m_captionFont(PointFont(L"Tahoma", 85, FW_NORMAL))
{
}

// Starts from the whole client rectangle and keeps m_size pixels along the chosen side. With no
// parent the rectangle is empty, and a side value that is not a single position, such as 3, keeps
// the whole client area.
CRect CKCSideBannerWnd::BannerRect() const
{
    CRect r = m_parent ? m_parent->GetClientRect() : CRect();
    switch (m_position & 0xF) {
    case KCSB_POS_LEFT: r.right = r.left + m_size; break;
    case KCSB_POS_RIGHT: r.left = r.right - m_size; break;
    case KCSB_POS_TOP: r.bottom = r.top + m_size; break;
    case KCSB_POS_BOTTOM: r.top = r.bottom - m_size; break;
    default: break;
    }
    return r;
}

void CKCSideBannerWnd::Repaint()
{
    // Before the window exists, a change is only stored and shows at the first paint.
    if (IsWindow()) Invalidate();
}

// The side is stored before Create because the child's first rectangle comes from it.
BOOL CKCSideBannerWnd::Attach(CWnd *parent, UINT position, UINT id)
{
    if (!parent || !parent->IsWindow()) return FALSE;
    m_parent = parent;
    m_position = position;
    return Create(nullptr, L"", WS_CHILD | WS_VISIBLE, BannerRect(), parent, id);
}

void CKCSideBannerWnd::SetSize(int size)
{
    m_size = size;
    if (IsWindow()) UpdateSize();
}

void CKCSideBannerWnd::UpdateSize()
{
    if (IsWindow()) MoveWindow(BannerRect(), TRUE);
}

UINT CKCSideBannerWnd::SetPosition(UINT position)
{
    // Only the side bits are compared, so a call with the same side but other upper bits keeps the
    // old value whole.
    if ((position & 0xF) == (m_position & 0xF)) return m_position & 0xF;
    m_position = position;
    UpdateSize();
    return m_position & 0xF;
}

void CKCSideBannerWnd::SetTitle(const CString &title)
{
    m_title = title;
    Repaint();
}

void CKCSideBannerWnd::SetCaption(const CString &caption)
{
    m_caption = caption;
    Repaint();
}

void CKCSideBannerWnd::SetTitleFont(const LOGFONT *font)
{
    if (!font) return;
    m_titleFont = *font;
    Repaint();
}

void CKCSideBannerWnd::SetCaptionFont(const LOGFONT *font)
{
    if (!font) return;
    m_captionFont = *font;
    Repaint();
}

void CKCSideBannerWnd::GetTitleFont(LOGFONT *font) const
{
    if (font) *font = m_titleFont;
}

void CKCSideBannerWnd::GetCaptionFont(LOGFONT *font) const
{
    if (font) *font = m_captionFont;
}

// The background goes first and the text is drawn transparently over it; with no fill style bit
// set, only the text is drawn.
void CKCSideBannerWnd::OnPaint(CDC *dc)
{
    const CRect client = GetClientRect();
    DrawBackground(dc, client);
    DrawTextFields(dc, client);
}

void CKCSideBannerWnd::DrawBackground(CDC *dc, CRect rect)
{
    // The solid bit wins over the gradient bit, and a gradient between equal colours is filled in
    // one call.
    if ((m_fillStyle & KCSB_FILL_SOLID) || ((m_fillStyle & KCSB_FILL_GRADIENT) && m_colour1 == m_colour2)) {
        dc->FillSolidRect(rect, m_colour1);
    } else if (m_fillStyle & KCSB_FILL_GRADIENT) {
        // One band per row (side banners) or column (top and bottom ones).
        const UINT side = m_position & 0xF;
        const bool vertical = side == KCSB_POS_LEFT || side == KCSB_POS_RIGHT;
        // Left banners run from colour2 at the top to colour1 at the bottom; the others start with
        // colour1 at the top or left.
        const COLORREF first = side == KCSB_POS_LEFT ? m_colour2 : m_colour1;
        const COLORREF last = side == KCSB_POS_LEFT ? m_colour1 : m_colour2;
        const int n = vertical ? rect.Height() : rect.Width();
        for (int i = 0; i < n; ++i) {
            // f runs from 0 to 1 over the bands: n = 3 gives 0, 0.5 and 1, and a single band takes
            // the last colour. With the default colours, the middle column of a top banner gets
            // red 128 × 0.5 + 255 × 0.5 = 191.
            const double f = n > 1 ? static_cast<double>(i) / (n - 1) : 1.0;
            auto mix = [&](int shift) {
                return static_cast<int>(Channel(last, shift) * f + Channel(first, shift) * (1 - f));
            };
            const COLORREF c = RGB(mix(0), mix(8), mix(16));
            CRect band = vertical ? CRect(rect.left, rect.top + i, rect.right, rect.top + i + 1)
                                  : CRect(rect.left + i, rect.top, rect.left + i + 1, rect.bottom);
            dc->FillSolidRect(band, c);
        }
    } else {
        return;  // no fill style: neither fill nor edge
    }
    DrawEdge(dc, rect);
}

void CKCSideBannerWnd::DrawEdge(CDC *dc, CRect rect)
{
    // The edge lies on the banner's inner side, for example its last column for a left banner; the
    // old pen is put back afterwards.
    LOGPEN old = dc->SelectPen(LOGPEN{PS_SOLID, 1, m_edgeColour});
    switch (m_position & 0xF) {
    case KCSB_POS_LEFT: dc->MoveTo(rect.right - 1, rect.top), dc->LineTo(rect.right - 1, rect.bottom); break;
    case KCSB_POS_RIGHT: dc->MoveTo(rect.left, rect.top), dc->LineTo(rect.left, rect.bottom); break;
    case KCSB_POS_TOP: dc->MoveTo(rect.left, rect.bottom - 1), dc->LineTo(rect.right, rect.bottom - 1); break;
    case KCSB_POS_BOTTOM: dc->MoveTo(rect.left, rect.top), dc->LineTo(rect.right, rect.top); break;
    default: break;
    }
    dc->SelectPen(old);
}

void CKCSideBannerWnd::DrawTextFields(CDC *dc, CRect rect)
{
    const UINT side = m_position & 0xF;
    // Escapement is in tenths of a degree, so left banners read bottom to top and right ones top
    // to bottom.
    const LONG escapement = side == KCSB_POS_LEFT ? 900 : side == KCSB_POS_RIGHT ? -900 : 0;
    LOGFONT title = m_titleFont, caption = m_captionFont;
    title.lfEscapement = title.lfOrientation = escapement;
    caption.lfEscapement = caption.lfOrientation = escapement;
    CPoint t(rect.left + m_margin.cx, rect.top + m_margin.cy);
    // lfHeight is negative, so subtracting it moves the caption down by the title's height plus
    // the gap. With the default fonts the title starts at (left + 5, top + 3) and the caption at
    // (left + 9, top + 27).
    CPoint c(t.x + m_gap.cx, t.y - title.lfHeight + m_gap.cy);
    if (side == KCSB_POS_LEFT) {
        // Rotated text starts from its corner at the bottom left. The caption sits to the right of
        // the title by the title's height plus gap.cx, and moves up by gap.cy along the text.
        t = CPoint(rect.left + m_margin.cx, rect.bottom - m_margin.cy);
        c = CPoint(t.x - title.lfHeight + m_gap.cx, t.y - m_gap.cy);
    } else if (side == KCSB_POS_RIGHT) {
        // Mirrored for a right banner: the caption sits to the left of the title and moves down.
        t = CPoint(rect.right - m_margin.cx, rect.top + m_margin.cy);
        c = CPoint(t.x + title.lfHeight - m_gap.cx, t.y + m_gap.cy);
    }
    // Mode, colour and font are saved here and restored in reverse order at the end.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(m_titleColour);
    LOGFONT oldFont = dc->SelectFont(title);
    dc->TextOut(t.x, t.y, m_title);
    dc->SelectFont(caption);
    dc->SetTextColor(m_captionColour);
    dc->TextOut(c.x, c.y, m_caption);
    dc->SelectFont(oldFont);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}
