// CDiagramEditor: state, settings, drawing, zoom and scrolling. Input and edit commands
// are in DiagramEditorInput.cpp.
#include "core/DiagramEditor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/DiagramEntityContainer.h"
#include "core/DiagramMenu.h"
#include "core/Handles.h"
#include "platform/DC.h"
#include "platform/Numbers.h"
#include "platform/OffsetDC.h"

using platform::RoundHalfUp;
using platform::SaturatingTrunc;

// ResetState runs here before any window exists, so it only resets fields: m_hWnd is null and
// there is no placing prototype yet to delete.
CDiagramEditor::CDiagramEditor() : m_paperColor(core::kPaperColor), m_backgroundColor(core::kSurroundColor) {
    ResetState();
}

CDiagramEditor::~CDiagramEditor() {
    // The window goes first so that no message reaches a half-destroyed editor.
    DestroyWindow();
    // Both pointers are owned by the editor; deleting them after the window is gone keeps any late
    // message from using them.
    delete m_popupMenu;
    delete m_placingObject;
}

// ---- life and sides ---------------------------------------------------------------------

BOOL CDiagramEditor::Create(DWORD style, const CRect &rect, CWnd *parent, CDiagramEntityContainer *sides) {
    // A null sides pointer fails Create before any window is made, leaving both side pointers
    // null.
    if (!sides)
        return FALSE;
    m_sides[0] = sides;
    // Side 1 is the container directly after side 0 in the caller's array, so sides must point at
    // two adjacent containers.
    m_sides[1] = sides + 1;
    // m_sideIndex may already have been set by SetCurrentSide; this picks the matching container
    // now that real pointers exist.
    m_currentSide = m_sides[m_sideIndex];
    BOOL created = CWnd::Create(nullptr, nullptr, style, rect, parent, 0);
    // An unsized side reads as the client area, so this only sizes sides of an empty window.
    if (created && GetPaperSize() == CSize(0, 0)) {
        // Both sides get the window rectangle's size, so the pair always starts with equal papers.
        CSize size(rect.Width(), rect.Height());
        m_sides[0]->SetPaperSize(size);
        m_sides[1]->SetPaperSize(size);
    }
    return created;
}

// EndDrag comes first so a running drag releases the capture before the mode is forced to idle;
// the zoom returns to 2.0 and any placing prototype is deleted.
void CDiagramEditor::ResetState() {
    EndDrag();
    m_bandRect.SetRectEmpty();
    m_mode = EDIT_IDLE;
    m_zoom = 2.0;
    m_paperSelected = FALSE;
    m_moveOffset = CPoint(0, 0);
    m_placingArmed = FALSE;
    delete m_placingObject;
    m_placingObject = nullptr;
    // Scroll bars are rebuilt for the reset zoom before both positions return to 0; without a
    // window only the fields change.
    if (m_hWnd) {
        SetupScrollbars();
        SetHScrollPos(0);
        SetVScrollPos(0);
        Redraw();
    }
}

// Both sides are cleared, not only the current one; redraw is switched off so the reset and the
// clears reach the screen in one repaint.
void CDiagramEditor::ClearSide() {
    SetRedraw(FALSE);
    ResetState();
    for (CDiagramEntityContainer *side : m_sides) {
        if (side)
            side->Clear();
    }
    SetRedraw(TRUE);
    Redraw();
}

void CDiagramEditor::SetCurrentSide(int index) {
    // Only 0 and 1 are valid; any other index is ignored without a redraw.
    if (index < 0 || index > 1)
        return;
    // A drag is ended only when the side really changes, so its object references never point into
    // the side that is no longer shown.
    if (index != m_sideIndex)
        EndDrag();
    m_sideIndex = index;
    m_currentSide = m_sides[index];
    if (m_hWnd)
        Redraw();
}

// Idle and placing modes are left as they are; only the four drag modes go back to idle and give
// up the capture, but the object references are cleared in every mode.
void CDiagramEditor::EndDrag() {
    if (m_mode == EDIT_MOVING || m_mode == EDIT_RESIZING || m_mode == EDIT_BANDING ||
        m_mode == EDIT_PAPER_RESIZING) {
        m_mode = EDIT_IDLE;
        m_subMode = 0;
        m_bandRect.SetRectEmpty();
        if (HasCapture())
            ReleaseCapture();
    }
    m_moveReference = nullptr;
    m_resizeTarget = nullptr;
}

void CDiagramEditor::Redraw() {
    // RDW_UPDATENOW paints before returning, so callers see the new picture at once.
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

// ---- paper and settings -----------------------------------------------------------------

CSize CDiagramEditor::GetPaperSize() const {
    // A 0 component falls back to the client area: a stored (0, 300) in a 640 by 480 window reads
    // as (640, 300).
    CSize size = m_currentSide ? m_currentSide->GetPaperSize() : CSize(0, 0);
    CRect client = GetClientRect();
    if (size.cx == 0)
        size.cx = client.Width();
    if (size.cy == 0)
        size.cy = client.Height();
    return size;
}

void CDiagramEditor::SetPaperSize(CSize size) {
    // The request is compared with the effective size, so an unchanged size neither touches the
    // sides nor rebuilds the scroll bars.
    if (!m_currentSide || size == GetPaperSize())
        return;
    // Both sides always get the same paper size; this does not mark anything modified, which
    // ChangePaperSize adds.
    for (CDiagramEntityContainer *side : m_sides) {
        if (side)
            side->SetPaperSize(size);
    }
    if (m_hWnd) {
        SetupScrollbars();
        Redraw();
    }
}

void CDiagramEditor::ChangePaperSize(CSize size) {
    SetPaperSize(size);
    // The current side is marked modified even when SetPaperSize returned early because the size
    // was unchanged.
    if (m_currentSide)
        m_currentSide->SetModified(TRUE);
}

void CDiagramEditor::SetPaperColor(COLORREF color) {
    m_paperColor = color;
    Redraw();
}

void CDiagramEditor::SetBackgroundColor(COLORREF color) {
    m_backgroundColor = color;
    Redraw();
}

void CDiagramEditor::SetGridVisible(BOOL visible) {
    m_gridVisible = visible;
    Redraw();
}

void CDiagramEditor::SetGridColor(COLORREF color) {
    m_gridColor = color;
    Redraw();
}

void CDiagramEditor::SetGridSize(CSize size) {
    // Clamping keeps SnapX, SnapY and DrawGrid from dividing by zero: (0, 15) becomes (1, 15).
    m_gridSize = CSize(std::max(size.cx, 1), std::max(size.cy, 1));
    Redraw();
}

void CDiagramEditor::SetGridPenStyle(int style) {
    m_gridPenStyle = style;
    Redraw();
}

// Unlike the colour setters, this and SetMarginsVisible do not redraw; the change shows at the
// next paint.
void CDiagramEditor::SetMargins(int left, int top, int right, int bottom) {
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
}

void CDiagramEditor::GetMargins(int &left, int &top, int &right, int &bottom) const {
    left = m_marginLeft;
    top = m_marginTop;
    right = m_marginRight;
    bottom = m_marginBottom;
}

void CDiagramEditor::SetMarginColor(COLORREF color) {
    m_marginColor = color;
    Redraw();
}

void CDiagramEditor::SetMarginsVisible(BOOL visible) {
    m_marginsVisible = visible;
}

void CDiagramEditor::SetPopupMenu(CDiagramMenu *menu) {
    // The identity check keeps the menu being installed from being deleted.
    if (menu == m_popupMenu)
        return;
    delete m_popupMenu;
    m_popupMenu = menu;
}

void CDiagramEditor::SetKeepPlacing(BOOL keep) {
    // Any placement in progress is cancelled: the mode goes to idle and the owned prototype is
    // deleted.
    m_keepPlacing = keep;
    m_placingArmed = FALSE;
    m_mode = EDIT_IDLE;
    delete m_placingObject;
    m_placingObject = nullptr;
}

void CDiagramEditor::SetMode(int mode, int subMode) {
    m_mode = mode;
    m_subMode = subMode;
}

int CDiagramEditor::GetMode() const {
    return m_mode;
}

CDiagramEntity *CDiagramEditor::GetPlacingObject() const {
    return m_placingObject;
}

// ---- selection queries ------------------------------------------------------------------

int CDiagramEditor::GetObjectCount() const {
    return m_currentSide ? m_currentSide->GetSize() : 0;
}

CDiagramEntity *CDiagramEditor::GetObjectAt(int index) const {
    return m_currentSide ? m_currentSide->GetAt(index) : nullptr;
}

BOOL CDiagramEditor::IsAnySelected() const {
    return GetSelectCount() > 0;
}

int CDiagramEditor::GetSelectCount() const {
    return m_currentSide ? m_currentSide->GetSelectCount() : 0;
}

CDiagramEntity *CDiagramEditor::GetSelectedObject() const {
    // The scan runs from the last index down because DrawObjects paints in index order, so the
    // last selected object is the frontmost one.
    for (int i = GetObjectCount() - 1; i >= 0; --i) {
        CDiagramEntity *obj = m_currentSide->GetAt(i);
        if (obj && obj->IsSelected())
            return obj;
    }
    return nullptr;
}

void CDiagramEditor::SetModified(BOOL modified) {
    if (m_currentSide)
        m_currentSide->SetModified(modified);
}

BOOL CDiagramEditor::IsModified() const {
    return m_currentSide ? m_currentSide->IsModified() : FALSE;
}

void CDiagramEditor::RefreshAllFromData() {
    for (CDiagramEntityContainer *side : m_sides) {
        if (!side)
            continue;
        // Every object of both sides is refreshed, not only those of the current side.
        for (int i = 0; i < side->GetSize(); ++i)
            side->GetAt(i)->RefreshFromData();
    }
}

// ---- text lines -------------------------------------------------------------------------

void CDiagramEditor::PaperToLine(std::vector<CString> &out) {
    if (!m_currentSide)
        return;
    // The paper's line comes first, then one line per object in index order; afterwards the side
    // counts as unmodified.
    out.push_back(m_currentSide->ToLine());
    ObjectsToLines(out);
    m_currentSide->SetModified(FALSE);
}

BOOL CDiagramEditor::PaperFromLine(const CString &line) {
    // Only the paper's own line is read here; object lines are handled elsewhere.
    return m_currentSide ? m_currentSide->FromLine(line) : FALSE;
}

void CDiagramEditor::ObjectsToLines(std::vector<CString> &out) {
    for (int i = 0; i < GetObjectCount(); ++i)
        out.push_back(m_currentSide->GetAt(i)->ToLine());
}

// ---- coordinates ------------------------------------------------------------------------

int CDiagramEditor::HScrollPos() const {
    SCROLLINFO si;
    // A failed query, for example without a window, reads as position 0.
    return GetScrollInfo(SB_HORZ, &si, SIF_ALL) ? si.nPos : 0;
}

int CDiagramEditor::VScrollPos() const {
    SCROLLINFO si;
    return GetScrollInfo(SB_VERT, &si, SIF_ALL) ? si.nPos : 0;
}

void CDiagramEditor::ObjectToWindowRect(CRect &rect) const {
    // Normalizing first keeps left at most right; then each edge is zoomed, the scroll is
    // subtracted and the result rounded: left 10 at zoom 2.0 with horizontal scroll 5 gives 15.
    rect.NormalizeRect();
    const double h = HScrollPos(), v = VScrollPos();
    rect = CRect(RoundHalfUp(rect.left * m_zoom - h), RoundHalfUp(rect.top * m_zoom - v),
                 RoundHalfUp(rect.right * m_zoom - h), RoundHalfUp(rect.bottom * m_zoom - v));
}

void CDiagramEditor::WindowToObjectRect(CRect &rect) const {
    rect.NormalizeRect();
    const double h = HScrollPos(), v = VScrollPos();
    // The inverse order: add the scroll, then divide by the zoom; window 15 with scroll 5 at zoom
    // 2.0 gives back 10.
    rect = CRect(RoundHalfUp((rect.left + h) / m_zoom), RoundHalfUp((rect.top + v) / m_zoom),
                 RoundHalfUp((rect.right + h) / m_zoom), RoundHalfUp((rect.bottom + v) / m_zoom));
}

void CDiagramEditor::WindowToObjectPoint(CPoint &point) const {
    // Unlike the rect versions there is nothing to normalize; the same add-then-divide rule
    // applies.
    point = CPoint(RoundHalfUp((point.x + HScrollPos()) / m_zoom),
                   RoundHalfUp((point.y + VScrollPos()) / m_zoom));
}

int CDiagramEditor::SnapX(int x) const {
    // Snaps to positions 1 + k times the grid size: with size 10, x 16 gives (15 / 10) = 1.5,
    // rounded to 2, so 21; x 14 gives 1.3, rounded to 1, so 11.
    return RoundHalfUp((static_cast<double>(x) - 1.0) / m_gridSize.cx) * m_gridSize.cx + 1;
}

int CDiagramEditor::SnapY(int y) const {
    return RoundHalfUp((static_cast<double>(y) - 1.0) / m_gridSize.cy) * m_gridSize.cy + 1;
}

// ---- zoom -------------------------------------------------------------------------------

void CDiagramEditor::SetZoom(double zoom) {
    // The minimum is tested first, so if the minimum were set above the maximum, a request below
    // the minimum would still get the minimum.
    if (zoom < m_zoomMin)
        m_zoom = m_zoomMin;
    else if (zoom > m_zoomMax)
        m_zoom = m_zoomMax;
    else
        m_zoom = zoom;
    SetupScrollbars();
    Redraw();
}

void CDiagramEditor::ZoomToFitObjects(CSize size) {
    if (!m_currentSide)
        return;
    CSize extent = m_currentSide->GetTotalSize();
    // A marker size is added on each side so the selection handles of the outermost objects fit
    // too.
    extent.cx += 2 * m_markerSize.cx;
    extent.cy += 2 * m_markerSize.cy;
    // A zero or negative extent leaves zoom and scrolling untouched.
    if (extent.cx <= 0 || extent.cy <= 0)
        return;
    // The smaller ratio makes both axes fit: size 400 by 300 and extent 208 by 108 give min(1.92,
    // 2.78) = 1.92, which SetZoom may still clamp.
    SetZoom(std::min(static_cast<double>(size.cx) / extent.cx, static_cast<double>(size.cy) / extent.cy));
    CSize start = m_currentSide->GetStartPoint();
    // The scroll uses m_zoom after SetZoom has clamped it, not the ratio asked for.
    SetHScrollPos(RoundHalfUp((start.cx - m_markerSize.cx) * m_zoom));
    SetVScrollPos(RoundHalfUp((start.cy - m_markerSize.cy) * m_zoom));
    Redraw();
}

void CDiagramEditor::CenterObjects() {
    if (!m_currentSide || !m_hWnd)
        return;
    CSize start = m_currentSide->GetStartPoint();
    CSize extent = m_currentSide->GetTotalSize();
    CRect client = GetClientRect();
    const int w = RoundHalfUp(extent.cx * m_zoom), h = RoundHalfUp(extent.cy * m_zoom);
    // If the zoomed objects do not fit the client area, this falls back to zoom-to-fit instead of
    // centring.
    if (w > client.Width() || h > client.Height()) {
        ZoomToFitObjects(client.Size());
        return;
    }
    // Scrolls so the objects' start lands half the free space in: start 50 at zoom 2.0 with width
    // 200 in a 600 client gives 100 - 200 = -100, which SetHScrollPos clamps to 0.
    SetHScrollPos(RoundHalfUp(start.cx * m_zoom) - (client.Width() - w) / 2);
    SetVScrollPos(RoundHalfUp(start.cy * m_zoom) - (client.Height() - h) / 2);
    Redraw();
}

void CDiagramEditor::CenterObject(CDiagramEntity *obj) {
    if (!obj || !m_hWnd)
        return;
    CRect r = obj->GetRect();
    r.NormalizeRect();
    CRect client = GetClientRect();
    const int w = RoundHalfUp(r.Width() * m_zoom), h = RoundHalfUp(r.Height() * m_zoom);
    // As in CenterObjects, an object too large for the window falls back to fitting all objects,
    // not this one.
    if (w > client.Width() || h > client.Height()) {
        ZoomToFitObjects(client.Size());
        return;
    }
    SetHScrollPos(RoundHalfUp(r.left * m_zoom) - (client.Width() - w) / 2);
    SetVScrollPos(RoundHalfUp(r.top * m_zoom) - (client.Height() - h) / 2);
    Redraw();
}

// ---- scrolling --------------------------------------------------------------------------

void CDiagramEditor::SetupScrollbars() {
    if (!m_hWnd)
        return;
    const CRect client = GetClientRect();
    const CSize paper = GetPaperSize();
    const int w = RoundHalfUp(paper.cx * m_zoom);
    const int h = RoundHalfUp(paper.cy * m_zoom);
    // A bar is needed only when the zoomed paper is larger than the client area: paper 300 at zoom
    // 2.0 gives 600 against a 500 client, so range 0 to 600 with page 500.
    const bool needH = w > client.Width();
    const bool needV = h > client.Height();

    DWORD add = 0, remove = 0;
    const DWORD style = GetStyle();
    if (needH && !(style & WS_HSCROLL))
        add |= WS_HSCROLL;
    if (!needH && (style & WS_HSCROLL))
        remove |= WS_HSCROLL;
    if (needV && !(style & WS_VSCROLL))
        add |= WS_VSCROLL;
    if (!needV && (style & WS_VSCROLL))
        remove |= WS_VSCROLL;

    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // A bar that is not needed gets range 0 and page 0.
    si.nMax = needH ? w : 0;
    si.nPage = needH ? static_cast<UINT>(client.Width()) : 0;
    SetScrollInfo(SB_HORZ, &si, TRUE);
    si.nMax = needV ? h : 0;
    si.nPage = needV ? static_cast<UINT>(client.Height()) : 0;
    SetScrollInfo(SB_VERT, &si, TRUE);

    // Style bits change only when they differ, and SWP_FRAMECHANGED makes the frame take the added
    // or removed bars into account.
    if (add || remove)
        ModifyStyle(remove, add, SWP_FRAMECHANGED);
}

void CDiagramEditor::SetHScrollPos(int pos) {
    SCROLLINFO si;
    si.fMask = SIF_POS;
    // Negative positions become 0; the upper end is what the bar accepts, which ScrollBy reads
    // back to learn.
    si.nPos = std::max(pos, 0);
    SetScrollInfo(SB_HORZ, &si, TRUE);
}

void CDiagramEditor::SetVScrollPos(int pos) {
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = std::max(pos, 0);
    SetScrollInfo(SB_VERT, &si, TRUE);
}

namespace {

// Line steps move by 1 and page steps by nPage, clamped to the range; thumb codes take the message
// position, and unknown codes keep the current one. With nPos 450, page 500 and nMax 600, a page
// right gives min(950, 600) = 600.
int ScrollTarget(UINT code, UINT pos, const SCROLLINFO &si) {
    const int page = static_cast<int>(si.nPage);
    switch (code) {
    case SB_LINELEFT:
        return std::max(si.nPos - 1, si.nMin);
    case SB_LINERIGHT:
        return std::min(si.nPos + 1, si.nMax);
    case SB_PAGELEFT:
        return std::max(si.nPos - page, si.nMin);
    case SB_PAGERIGHT:
        return std::min(si.nPos + page, si.nMax);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return static_cast<int>(pos);
    case SB_LEFT:
        return si.nMin;
    case SB_RIGHT:
        return si.nMax;
    default:
        return si.nPos;
    }
}

} // namespace

void CDiagramEditor::SetScrollPosOf(int bar, int pos) {
    // Through the virtual setters, so the subclass reports every scroll.
    if (bar == SB_HORZ)
        SetHScrollPos(pos);
    else
        SetVScrollPos(pos);
}

void CDiagramEditor::ScrollFromBar(int bar, UINT code, UINT pos) {
    SCROLLINFO si;
    if (!GetScrollInfo(bar, &si, SIF_ALL))
        si = SCROLLINFO();
    SetScrollPosOf(bar, ScrollTarget(code, pos, si));
    Redraw();
}

void CDiagramEditor::OnHScroll(UINT code, UINT pos, CScrollBar *bar) {
    ScrollFromBar(SB_HORZ, code, pos);
    CWnd::OnHScroll(code, pos, bar);
}

void CDiagramEditor::OnVScroll(UINT code, UINT pos, CScrollBar *bar) {
    ScrollFromBar(SB_VERT, code, pos);
    CWnd::OnVScroll(code, pos, bar);
}

int CDiagramEditor::ScrollBy(int bar, int delta) {
    if (!m_hWnd)
        return 0;
    // Only while the unzoomed paper is larger than the client area.
    const CRect client = GetClientRect();
    const CSize paper = GetPaperSize();
    // Returns 0 without scrolling when the unzoomed paper fits the client area on that axis, even
    // if the zoomed paper does not.
    if (bar == SB_HORZ ? client.Width() >= paper.cx : client.Height() >= paper.cy)
        return 0;
    SCROLLINFO si;
    if (!GetScrollInfo(bar, &si, SIF_ALL))
        return 0;
    const int before = si.nPos;
    SetScrollPosOf(bar, before + delta);
    // The position is read back because the setter may not reach the requested value; the result
    // is the distance actually moved, 0 when already at an end.
    GetScrollInfo(bar, &si, SIF_ALL);
    const int scrolled = si.nPos - before;
    if (scrolled != 0)
        Redraw();
    return scrolled;
}

int CDiagramEditor::ScrollHorz(int delta) {
    return ScrollBy(SB_HORZ, delta);
}

int CDiagramEditor::ScrollVert(int delta) {
    return ScrollBy(SB_VERT, delta);
}

// A point outside the client area scrolls 10 pixels toward it on that axis; the result holds the
// distances actually scrolled, 0 where nothing moved.
CSize CDiagramEditor::AutoScroll(CPoint point) {
    CSize result(0, 0);
    const CRect client = GetClientRect();
    if (point.x > client.right)
        result.cx = ScrollHorz(10);
    else if (point.x < 0)
        result.cx = ScrollHorz(-10);
    if (point.y > client.bottom)
        result.cy = ScrollVert(10);
    else if (point.y < 0)
        result.cy = ScrollVert(-10);
    return result;
}

void CDiagramEditor::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // The bars are rebuilt for the new client size, which can add or remove a bar.
    SetupScrollbars();
}

// ---- painting ---------------------------------------------------------------------------

BOOL CDiagramEditor::OnEraseBkgnd(CDC * /*dc*/) {
    // Returning TRUE reports the background as erased; OnPaint fills the whole client area itself.
    return TRUE;
}

void CDiagramEditor::OnPaint(CDC *dc) {
    // The peer hands over a buffered DC of the client area, so the page appears in one copy.
    const CRect client = GetClientRect();
    const int h = HScrollPos(), v = VScrollPos();
    const CSize paper = GetPaperSize();
    CRect paperRect(0, 0, RoundHalfUp(paper.cx * m_zoom) + 1, RoundHalfUp(paper.cy * m_zoom) + 1);

    FillBackground(dc, client);
    // Drawing through the offset DC uses unscrolled zoomed coordinates, and the DC subtracts the
    // scroll position.
    platform::OffsetDC page(*dc, CPoint(h, v));
    // The paper is shifted by the rounded zoom, 2 pixels at zoom 2.0.
    const int offset = RoundHalfUp(m_zoom);
    paperRect.OffsetRect(offset, offset);
    Draw(&page, paperRect);

    // The rubber band is part of the picture (no XOR drawing on the desktop toolkit).
    if (m_mode == EDIT_BANDING && m_bandRect.TopLeft() != m_bandRect.BottomRight()) {
        // The band is drawn on dc, not the offset page, so m_bandRect is taken in client
        // coordinates.
        CRect band = m_bandRect;
        band.NormalizeRect();
        LOGPEN oldPen = dc->SelectPen(LOGPEN{PS_DOT, 1, RGB(0, 0, 0)});
        LOGBRUSH oldBrush = dc->SelectBrush(LOGBRUSH{true, RGB(255, 255, 255)});
        dc->Rectangle(band);
        // Brush and pen are restored in reverse order of selection.
        dc->SelectBrush(oldBrush);
        dc->SelectPen(oldPen);
    }
}

void CDiagramEditor::Draw(CDC *dc, CRect rect) {
    // Later layers paint over earlier ones: paper, grid, margins, objects, then the paper handles,
    // which appear only when paper resizing is enabled and the paper is selected.
    DrawPaper(dc, rect, m_zoom);
    if (m_gridVisible)
        DrawGrid(dc, rect, m_zoom);
    if (m_marginsVisible)
        DrawMargins(dc, rect, m_zoom);
    DrawObjects(dc, OUTPUT_SCREEN, m_zoom);
    if (m_paperResizeEnabled && m_paperSelected)
        DrawHandles(dc);
}

void CDiagramEditor::DrawForPrint(CDC *dc, CRect rect, double zoom) {
    // The current side's selection is cleared and stays cleared after printing; grid, margins and
    // handles are not drawn.
    UnselectAll();
    DrawPaper(dc, rect, zoom);
    DrawObjects(dc, OUTPUT_SCREEN, zoom);
}

void CDiagramEditor::FillBackground(CDC *dc, CRect rect) {
    dc->FillSolidRect(rect, m_backgroundColor);
}

void CDiagramEditor::DrawPaper(CDC *dc, CRect rect, double /*zoom*/) {
    // A printed paper has no outline; the screen shows the DC's own pen.
    if (dc->IsPrinting())
        dc->SelectPen(LOGPEN{PS_NULL, 1, RGB(0, 0, 0)});
    LOGBRUSH oldBrush = dc->SelectBrush(LOGBRUSH{false, m_paperColor});
    dc->Rectangle(rect);
    dc->SelectBrush(oldBrush);
}

void CDiagramEditor::DrawGrid(CDC *dc, CRect rect, double zoom) {
    // The grid pen is replaced by a solid black pen afterwards rather than restoring the pen
    // selected before.
    dc->SelectPen(LOGPEN{m_gridPenStyle, 1, m_gridColor});
    const CSize paper = GetPaperSize();
    // Line counts come from the unzoomed paper and are inclusive: paper 100 with grid 10 draws 11
    // lines, at zoom 2.0 at offsets 0, 20, up to 200 from rect.left.
    const int nx = paper.cx / m_gridSize.cx;
    const int ny = paper.cy / m_gridSize.cy;
    for (int i = 0; i <= nx; ++i) {
        const int x = RoundHalfUp(static_cast<double>(m_gridSize.cx) * i * zoom + rect.left);
        dc->MoveTo(x, rect.top);
        dc->LineTo(x, rect.bottom);
    }
    for (int j = 0; j <= ny; ++j) {
        const int y = RoundHalfUp(static_cast<double>(m_gridSize.cy) * j * zoom + rect.top);
        dc->MoveTo(rect.left, y);
        dc->LineTo(rect.right, y);
    }
    dc->SelectPen(LOGPEN{PS_SOLID, 1, RGB(0, 0, 0)});
}

void CDiagramEditor::DrawMargins(CDC *dc, CRect rect, double zoom) {
    // The frame's corners are square: the drawing interface has no rounded rectangle.
    dc->SelectPen(LOGPEN{PS_SOLID, 2, m_marginColor});
    dc->SelectBrush(LOGBRUSH{true, RGB(255, 255, 255)});
    // Each side is inset by its zoomed margin, right and bottom one pixel more: margins 5 at zoom
    // 2.0 in a 0 to 201 rect give 10 to 190.
    dc->Rectangle(CRect(rect.left + RoundHalfUp(m_marginLeft * zoom),
                        rect.top + RoundHalfUp(m_marginTop * zoom),
                        rect.right - RoundHalfUp(m_marginRight * zoom) - 1,
                        rect.bottom - RoundHalfUp(m_marginBottom * zoom) - 1));
    dc->SelectPen(LOGPEN{PS_SOLID, 1, RGB(0, 0, 0)});
}

void CDiagramEditor::DrawObjects(CDC *dc, int mode, double zoom) {
    if (!m_currentSide)
        return;
    for (int i = 0; i < m_currentSide->GetSize(); ++i)
        m_currentSide->GetAt(i)->DrawZoomed(dc, mode, zoom);
}

void CDiagramEditor::DrawHandles(CDC *dc) {
    dc->SelectBrush(LOGBRUSH{false, RGB(0, 0, 0)});
    // The handle rects come from GetPaperHandleRect in unscrolled zoomed coordinates, matching the
    // offset page DC that Draw receives.
    for (int code : {2, 3, 4, 5, 6, 7, 9, 8})
        dc->Rectangle(GetPaperHandleRect(code));
}

CRect CDiagramEditor::GetPaperHandleRect(int hitCode) {
    const CSize paper = GetPaperSize();
    // The rect starts at 0,0 of the zoomed paper and ignores the scroll position, so callers must
    // compare with unscrolled zoomed points.
    const CRect r(0, 0, RoundHalfUp(paper.cx * m_zoom), RoundHalfUp(paper.cy * m_zoom));
    return core::HandleRect(hitCode, r, m_markerSize);
}

int CDiagramEditor::HitTestPaper(CDiagramEntity * /*obj*/, int x, int y) {
    const CSize paper = GetPaperSize();
    int result = HIT_NONE;
    // x and y are object coordinates: the body test uses the unzoomed paper, the handle tests the
    // same point zoomed and truncated.
    if (CRect(0, 0, paper.cx, paper.cy).PtInRect(CPoint(x, y)))
        result = HIT_BODY;
    const CPoint zoomed(SaturatingTrunc(x * m_zoom), SaturatingTrunc(y * m_zoom));
    for (int code = HIT_TOPLEFT; code <= HIT_RIGHTMIDDLE; ++code) {
        // Later codes overwrite earlier matches, so a handle beats the body and, where handles
        // overlap, the highest matching code wins.
        if (GetPaperHandleRect(code).PtInRect(zoomed))
            result = code;
    }
    return result;
}

HCURSOR CDiagramEditor::GetCursorForHitCode(int hitCode) {
    // Every code not listed, HIT_TOPLEFT and HIT_BODY among them, gets the arrow cursor.
    switch (hitCode) {
    case HIT_TOPRIGHT:
    case HIT_BOTTOMLEFT:
        return LoadCursor(nullptr, IDC_SIZENESW);
    case HIT_BOTTOMMIDDLE:
        return LoadCursor(nullptr, IDC_SIZENS);
    case HIT_BOTTOMRIGHT:
        return LoadCursor(nullptr, IDC_SIZENWSE);
    case HIT_RIGHTMIDDLE:
        return LoadCursor(nullptr, IDC_SIZEWE);
    default:
        return LoadCursor(nullptr, IDC_ARROW);
    }
}
