/*
 * CKCSideBannerWnd paints a band along one edge of a parent dialog and makes room for it in that
 * parent. Attach records the parent and side, nests the parent's own sizer in an outer one with a
 * border on the band's side, grows the parent, binds a size handler guarded by the shared m_alive
 * flag and creates the band window over BannerRect. SetSize and SetPosition both go through
 * ResizeParent with a size difference, so the parent, the sizer border or the moved controls, and
 * the band stay in step. Painting runs OnPaint, then DrawBackground (fill, then edge), then
 * DrawTextFields, which lets DrawIcon trim the rectangle before drawing the title and the caption,
 * turned by the side.
 */
#include "app/controls/gui/KCSideBannerWnd.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include <wx/sizer.h>
#include <wx/window.h>

#include "platform/gui/WxWindowPeer.h"

namespace {

// Turns tenths of a point into a negative pixel height, which asks for that character height
// without internal leading; 110 gives -(10560 / 720) = -14 and 85 gives -11 after truncation. The
// face is copied to at most LF_FACESIZE - 1 characters, so the zeroed last element keeps it
// terminated.
LOGFONT PointFont(const wchar_t *face, int tenths, LONG weight) {
    LOGFONT lf{};
    lf.lfHeight = -(tenths * 96 / 720); // points at the screen's 96 dots per inch
    lf.lfWeight = weight;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// One byte of a COLORREF; shift 0 is red, 8 green and 16 blue, so for 0xC08080 shift 16 gives
// 0xC0.
int Channel(COLORREF c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

// Maps a side bit to the wx border flag; an unknown side gives 0, so the sizer item then has no
// border side.
int SizerSide(UINT side) {
    switch (side) {
    case KCSB_POS_LEFT:
        return wxLEFT;
    case KCSB_POS_TOP:
        return wxTOP;
    case KCSB_POS_RIGHT:
        return wxRIGHT;
    case KCSB_POS_BOTTOM:
        return wxBOTTOM;
    default:
        return 0;
    }
}

// The tile repeated over a w x h area, tiles lined up on the area's origin as a pattern
// brush lines them up on the window's.
platform::Raster Tiled(const platform::Raster &tile, int w, int h) {
    // The output is 24-bit; when it or the tile cannot be used it is returned unfilled.
    platform::Raster out(w, h, 24);
    if (!out.IsValid() || !tile.IsValid())
        return out;
    const platform::Raster flat = tile.Flattened();
    // Each pixel takes the tile's pixel at its coordinates modulo the tile's size; with a 16-wide
    // tile, x = 20 reads column 4.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.SetPixel(x, y, flat.GetPixel(x % flat.Width(), y % flat.Height()));
    return out;
}

} // namespace

CKCSideBannerWnd::CKCSideBannerWnd()
    : m_titleFont(PointFont(L"Tahoma", 110, FW_BOLD)), m_captionFont(PointFont(L"Tahoma", 85, FW_NORMAL)) {}

// The size handler bound in Attach holds its own copy of the shared flag, so clearing it here
// stops that handler from calling into a destroyed banner.
CKCSideBannerWnd::~CKCSideBannerWnd() {
    *m_alive = false;
    if (m_ownIcon)
        delete m_icon;
    if (m_ownBitmap)
        delete m_fillBitmap;
}

wxWindow *CKCSideBannerWnd::ParentWindow() const {
    return platform::WxWindowOf(m_parent);
}

// The parent's client area cut down to m_size on the banner's side; with a 400 x 300 client and
// size 50, left gives (0, 0, 50, 300) and right gives (350, 0, 400, 300). With no parent it is
// empty; with no known side it is the whole client area.
CRect CKCSideBannerWnd::BannerRect() const {
    wxWindow *parent = ParentWindow();
    const wxSize client = parent ? parent->GetClientSize() : wxSize();
    CRect r(0, 0, client.x, client.y);
    switch (m_position & 0xF) {
    case KCSB_POS_LEFT:
        r.right = r.left + m_size;
        break;
    case KCSB_POS_RIGHT:
        r.left = r.right - m_size;
        break;
    case KCSB_POS_TOP:
        r.bottom = r.top + m_size;
        break;
    case KCSB_POS_BOTTOM:
        r.top = r.bottom - m_size;
        break;
    default:
        break;
    }
    return r;
}

void CKCSideBannerWnd::Repaint() {
    if (IsWindow())
        Invalidate();
}

BOOL CKCSideBannerWnd::Attach(CWnd *parent, UINT position, UINT id) {
    if (!parent || !parent->IsWindow() || !platform::WxWindowOf(parent))
        return FALSE;
    m_parent = parent;
    m_position = position;
    wxWindow *window = ParentWindow();
    // A parent laid out by a sizer keeps its controls off the band through a border on
    // the band's side around its own layout.
    if (wxSizer *own = window->GetSizer(); own && !m_bandItem) {
        // The old sizer is detached without being deleted so the outer sizer can take it over as
        // an item.
        window->SetSizer(nullptr, false);
        auto *outer = new wxBoxSizer(wxVERTICAL);
        // Proportion 1 with wxEXPAND lets the old layout fill what the band leaves; the border
        // starts at 0 and ResizeParent adds the band's size to it. The !m_bandItem test keeps a
        // second Attach from wrapping the layout again.
        m_bandItem = outer->Add(own, 1, wxEXPAND | SizerSide(m_position & 0xF), 0);
        window->SetSizer(outer);
    }
    // The band keeps to its side through every later size of the parent.
    const std::shared_ptr<bool> alive = m_alive;
    window->Bind(wxEVT_SIZE, [this, alive](wxSizeEvent &e) {
        // Skipping lets the parent's own size handling, such as its sizer layout, still run.
        e.Skip();
        if (*alive)
            UpdateSize();
    });
    // The band is not yet part of the parent, so the whole size is the difference to add.
    ResizeParent(m_size);
    // The banner is created after the parent has grown, so BannerRect already covers the new band.
    return Create(nullptr, L"", WS_CHILD | WS_VISIBLE, BannerRect(), parent, id);
}

BOOL CKCSideBannerWnd::DestroyWindow() {
    // Dropping both pointers keeps later calls from resizing the parent or touching its sizer item
    // once the window is gone.
    m_parent = nullptr;
    m_bandItem = nullptr;
    return CWnd::DestroyWindow();
}

void CKCSideBannerWnd::ResizeParent(int delta) {
    wxWindow *parent = ParentWindow();
    if (!parent)
        return;
    const UINT side = m_position & 0xF;
    wxRect r = parent->GetRect();
    switch (side) {
    case KCSB_POS_LEFT:
        // Left and top bands grow the parent toward that side by moving its origin back; parent at
        // x = 100, width 300, with a 50 band becomes x = 50, width 350.
        r.x -= delta, r.width += delta;
        break;
    case KCSB_POS_TOP:
        r.y -= delta, r.height += delta;
        break;
    case KCSB_POS_RIGHT:
        r.width += delta;
        break;
    case KCSB_POS_BOTTOM:
        r.height += delta;
        break;
    default:
        return;
    }
    // An origin that would fall below 0 is held at 0, so the parent then grows without moving as
    // far.
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    parent->SetSize(r);
    if (m_bandItem) {
        // With a sizer the border on the band's side changes by the same delta, never below 0, and
        // Layout moves the controls.
        m_bandItem->SetBorder(std::max(m_bandItem->GetBorder() + delta, 0));
        parent->Layout();
    } else {
        // Without a sizer only left and top bands need the controls moved; right and bottom bands
        // are added after the existing content.
        ShiftChildControls(side == KCSB_POS_LEFT ? delta : 0, side == KCSB_POS_TOP ? delta : 0);
    }
}

void CKCSideBannerWnd::ShiftChildControls(int dx, int dy) {
    wxWindow *parent = ParentWindow();
    if (!parent || (dx == 0 && dy == 0))
        return;
    const wxWindow *self = platform::WxWindowOf(this);
    for (wxWindow *child : parent->GetChildren()) {
        // The banner itself and any top-level children are left in place.
        if (child == self || child->IsTopLevel())
            continue;
        child->Move(child->GetPosition() + wxPoint(dx, dy));
    }
}

void CKCSideBannerWnd::SetSize(int size) {
    // The size is kept even without a window, so a later Attach grows the parent by it; going from
    // 50 to 80 grows the parent and the border by 30.
    const int old = m_size;
    m_size = size;
    if (!IsWindow() || !ParentWindow())
        return;
    ResizeParent(size - old);
    MoveWindow(BannerRect(), TRUE);
    ParentWindow()->Refresh();
}

void CKCSideBannerWnd::UpdateSize() {
    if (IsWindow())
        MoveWindow(BannerRect(), TRUE);
}

UINT CKCSideBannerWnd::SetPosition(UINT position) {
    // Only the low four bits are compared; when the side stays, the new value is not stored.
    if ((position & 0xF) == (m_position & 0xF))
        return m_position & 0xF;
    const int size = m_size;
    // Shrinking to 0 on the old side removes the band and its border before the side changes;
    // growing again on the new side then adds them there.
    SetSize(0);
    m_position = position;
    if (m_bandItem && ParentWindow())
        m_bandItem->SetFlag(wxEXPAND | SizerSide(m_position & 0xF));
    SetSize(size);
    UpdateSize();
    if (ParentWindow())
        ParentWindow()->Refresh();
    return m_position & 0xF;
}

void CKCSideBannerWnd::SetTitle(const CString &title) {
    m_title = title;
    Repaint();
}

void CKCSideBannerWnd::SetCaption(const CString &caption) {
    m_caption = caption;
    Repaint();
}

void CKCSideBannerWnd::SetTitleFont(const LOGFONT *font) {
    if (!font)
        return;
    m_titleFont = *font;
    Repaint();
}

void CKCSideBannerWnd::SetCaptionFont(const LOGFONT *font) {
    if (!font)
        return;
    m_captionFont = *font;
    Repaint();
}

void CKCSideBannerWnd::GetTitleFont(LOGFONT *font) const {
    if (font)
        *font = m_titleFont;
}

void CKCSideBannerWnd::GetCaptionFont(LOGFONT *font) const {
    if (font)
        *font = m_captionFont;
}

BOOL CKCSideBannerWnd::SetIcon(platform::Raster *icon, UINT alignment, BOOL own) {
    if (m_ownIcon && m_icon != icon)
        delete m_icon;
    m_icon = icon;
    m_iconAlignment = alignment;
    m_ownIcon = own != FALSE;
    const bool readable = icon && icon->IsValid();
    m_iconSize = readable ? CSize(icon->Width(), icon->Height()) : CSize();
    if (icon)
        Repaint();
    return readable ? TRUE : FALSE;
}

BOOL CKCSideBannerWnd::SetFillBitmap(platform::Raster *bitmap, BOOL own) {
    if (m_ownBitmap && m_fillBitmap != bitmap)
        delete m_fillBitmap;
    m_fillBitmap = bitmap;
    m_ownBitmap = own != FALSE;
    return own;
}

void CKCSideBannerWnd::OnPaint(CDC *dc) {
    const CRect client = GetClientRect();
    // Background first, so the text is drawn over the fill.
    DrawBackground(dc, client);
    DrawTextFields(dc, client);
}

void CKCSideBannerWnd::DrawBackground(CDC *dc, CRect rect) {
    // The solid flag wins over the others, and a gradient whose two colours are equal is drawn as
    // one solid fill.
    if ((m_fillStyle & KCSB_FILL_SOLID) || ((m_fillStyle & KCSB_FILL_GRADIENT) && m_colour1 == m_colour2)) {
        dc->FillSolidRect(rect, m_colour1);
    } else if (m_fillStyle & KCSB_FILL_GRADIENT) {
        // One band per row (side banners) or column (top and bottom ones).
        const UINT side = m_position & 0xF;
        const bool vertical = side == KCSB_POS_LEFT || side == KCSB_POS_RIGHT;
        // A left band runs from colour2 at its top to colour1 at its bottom; a right band runs
        // from colour1 to colour2 downward, and top and bottom bands from colour1 to colour2 left
        // to right.
        const COLORREF first = side == KCSB_POS_LEFT ? m_colour2 : m_colour1;
        const COLORREF last = side == KCSB_POS_LEFT ? m_colour1 : m_colour2;
        const int n = vertical ? rect.Height() : rect.Width();
        for (int i = 0; i < n; ++i) {
            // f goes from 0 on the first band to 1 on the last, and a single band takes the last
            // colour. With n = 3 the middle band has f = 0.5, so red channels 0xFF and 0x80 mix to
            // 191 after truncation.
            const double f = n > 1 ? static_cast<double>(i) / (n - 1) : 1.0;
            auto mix = [&](int shift) {
                return static_cast<int>(Channel(last, shift) * f + Channel(first, shift) * (1 - f));
            };
            const COLORREF c = RGB(mix(0), mix(8), mix(16));
            CRect band = vertical ? CRect(rect.left, rect.top + i, rect.right, rect.top + i + 1)
                                  : CRect(rect.left + i, rect.top, rect.left + i + 1, rect.bottom);
            dc->FillSolidRect(band, c);
        }
    } else if (m_fillStyle & KCSB_FILL_BITMAP) {
        // Without a tile the pattern is empty, and nothing is painted under the edge.
        if (m_fillBitmap && m_fillBitmap->IsValid() && !rect.IsRectEmpty())
            dc->StretchImage(Tiled(*m_fillBitmap, rect.Width(), rect.Height()), rect);
    } else {
        return; // no fill style: neither fill nor edge
    }
    // Every filled style gets the edge, including a bitmap fill that had no tile to draw.
    DrawEdge(dc, rect);
}

void CKCSideBannerWnd::DrawEdge(CDC *dc, CRect rect) {
    // A one-pixel line on the band's inner side, the side facing the dialog; the previous pen is
    // put back afterward.
    LOGPEN old = dc->SelectPen(LOGPEN{PS_SOLID, 1, m_edgeColour});
    switch (m_position & 0xF) {
    case KCSB_POS_LEFT:
        // The rectangle's right and bottom are exclusive, so the last column or row inside it is
        // at right - 1 or bottom - 1.
        dc->MoveTo(rect.right - 1, rect.top), dc->LineTo(rect.right - 1, rect.bottom);
        break;
    case KCSB_POS_RIGHT:
        dc->MoveTo(rect.left, rect.top), dc->LineTo(rect.left, rect.bottom);
        break;
    case KCSB_POS_TOP:
        dc->MoveTo(rect.left, rect.bottom - 1), dc->LineTo(rect.right, rect.bottom - 1);
        break;
    case KCSB_POS_BOTTOM:
        dc->MoveTo(rect.left, rect.top), dc->LineTo(rect.right, rect.top);
        break;
    default:
        break;
    }
    dc->SelectPen(old);
}

void CKCSideBannerWnd::DrawIcon(CDC *dc, CRect &rect) {
    if (!m_icon)
        return;
    const int w = m_iconSize.cx, h = m_iconSize.cy;
    const UINT a = m_iconAlignment;
    // Places the icon across the text: KCSB_ICON_TOP picks low, KCSB_ICON_BOTTOM picks high,
    // anything else centres it. TOP is tested first, so it wins when both are set.
    auto across = [&](int low, int high, int centred) {
        if (a & KCSB_ICON_TOP)
            return low;
        if (a & KCSB_ICON_BOTTOM)
            return high;
        return centred;
    };
    CPoint at(0, 0);
    switch (m_position & 0xF) {
    case KCSB_POS_LEFT: // the text runs upward: it starts at the bottom
        if (a & KCSB_ICON_START) {
            // Along the text, START and END take the margin and the icon's height off the
            // rectangle at the end where the text starts or ends.
            rect.bottom -= m_margin.cy + h;
            at.y = rect.bottom;
        } else if (a & KCSB_ICON_END) {
            rect.top += m_margin.cy;
            at.y = rect.top;
        }
        // Centred across a 50-wide band, a 32-wide icon sits at left + 9.
        at.x = across(rect.left, rect.right - w - 1, rect.left + (rect.Width() - w) / 2);
        break;
    case KCSB_POS_RIGHT: // the text runs downward
        if (a & KCSB_ICON_START) {
            rect.top += m_margin.cy;
            at.y = rect.top;
            rect.top += h;
        } else if (a & KCSB_ICON_END) {
            rect.bottom -= m_margin.cy + h;
            at.y = rect.bottom;
        }
        at.x = across(rect.right - w, rect.left + 1, rect.left + (rect.Width() - w) / 2);
        break;
    case KCSB_POS_TOP:
    case KCSB_POS_BOTTOM:
        if (a & KCSB_ICON_START) {
            rect.left += m_margin.cx;
            at.x = rect.left;
            rect.left += w;
        } else if (a & KCSB_ICON_END) {
            rect.right -= m_margin.cx + w;
            at.x = rect.right;
        }
        at.y = across(rect.top + 1, rect.bottom - h - 1, rect.top + (rect.Height() - h) / 2);
        break;
    default:
        break;
    }
    // The rectangle has already been trimmed, so an icon with no picture still takes its margin
    // from the text.
    if (m_icon->IsValid() && w > 0 && h > 0)
        dc->StretchImage(*m_icon, CRect(at.x, at.y, at.x + w, at.y + h));
}

void CKCSideBannerWnd::DrawTextFields(CDC *dc, CRect rect) {
    if (m_icon)
        DrawIcon(dc, rect);
    const UINT side = m_position & 0xF;
    // Escapement is in tenths of a degree: 900 turns the text to run upward in a left band and
    // -900 to run downward in a right one.
    const LONG escapement = side == KCSB_POS_LEFT ? 900 : side == KCSB_POS_RIGHT ? -900 : 0;
    LOGFONT title = m_titleFont, caption = m_captionFont;
    title.lfEscapement = title.lfOrientation = escapement;
    caption.lfEscapement = caption.lfOrientation = escapement;
    CPoint t(rect.left + m_margin.cx, rect.top + m_margin.cy);
    // For top and bottom bands the caption starts below the title by the title's pixel height plus
    // the gap; with margin (5, 3), height -14 and gap (4, 10) the title is at (5, 3) and the
    // caption at (9, 27).
    CPoint c(t.x + m_gap.cx, t.y - title.lfHeight + m_gap.cy);
    if (side == KCSB_POS_LEFT) {
        t = CPoint(rect.left + m_margin.cx, rect.bottom - m_margin.cy);
        // In side bands the title's height and the gap move the caption across the band, to the
        // right of a left band's title and to the left of a right band's.
        c = CPoint(t.x - title.lfHeight + m_gap.cx, t.y - m_gap.cy);
    } else if (side == KCSB_POS_RIGHT) {
        t = CPoint(rect.right - m_margin.cx, rect.top + m_margin.cy);
        c = CPoint(t.x + title.lfHeight - m_gap.cx, t.y + m_gap.cy);
    }
    // A transparent background lets the fill show between the glyphs; the mode, colour and font
    // are restored at the end.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(m_titleColour);
    LOGFONT oldFont = dc->SelectFont(title);
    dc->TextOut(t.x, t.y, m_title);
    dc->SelectFont(caption);
    dc->SetTextColor(m_captionColour);
    DrawCaption(dc, rect, c);
    dc->SelectFont(oldFont);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

void CKCSideBannerWnd::DrawCaption(CDC *dc, const CRect &rect, CPoint origin) {
    // Character by character along the text's direction; a line break, or a character that
    // would cross the rectangle's far edge, starts the next line one caption line across.
    const UINT side = m_position & 0xF;
    // Lines step across the text by the caption's height: right in a left band, left in a right
    // band, down otherwise.
    const int lineStep = std::abs(m_captionFont.lfHeight);
    int line = 0;
    CPoint pen = origin;
    bool lineEmpty = true;
    auto newLine = [&] {
        ++line;
        // Each new line is placed from the origin and the line count, not from the previous pen.
        pen = origin;
        if (side == KCSB_POS_LEFT)
            pen.x += line * lineStep;
        else if (side == KCSB_POS_RIGHT)
            pen.x -= line * lineStep;
        else
            pen.y += line * lineStep;
        lineEmpty = true;
    };
    const std::wstring &text = m_caption.str();
    for (const wchar_t ch : text) {
        if (ch == L'\r')
            continue;
        if (ch == L'\n') {
            newLine();
            continue;
        }
        const CString glyph(ch, 1);
        const int width = dc->GetTextExtent(glyph).cx;
        // A left band's text runs upward, so its far edge is the top; in a top band with right at
        // 400, pen.x 395 and a glyph 8 wide, 403 passes the edge.
        const bool crosses = side == KCSB_POS_LEFT    ? pen.y - width < rect.top
                             : side == KCSB_POS_RIGHT ? pen.y + width > rect.bottom
                                                      : pen.x + width > rect.right;
        // A line is never broken before its first glyph, so a glyph wider than the band is drawn
        // alone on its line rather than leaving empty lines.
        if (crosses && !lineEmpty)
            newLine();
        dc->TextOut(pen.x, pen.y, glyph);
        lineEmpty = false;
        if (side == KCSB_POS_LEFT)
            pen.y -= width;
        else if (side == KCSB_POS_RIGHT)
            pen.y += width;
        else
            pen.x += width;
    }
}
