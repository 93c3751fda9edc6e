/*
 * Implements the straight-line label object. The line runs from the stored rectangle's top-left to
 * its bottom-right corner, so the stored direction decides which way the line slopes. Hit tests
 * and selection clip the segment itself against a small box, with the end handles taking priority
 * over the body. Copying, cloning and reading or writing a line all go through the shared object
 * helpers, using the line's tail of width, colour and lock. Printing or a direct mode shifts and
 * scales the ends to printer units, and a direct mode also sends the diagonal-line command.
 */
#include "objects/DiagramLine.h"

#include <algorithm>
#include <cstdlib>

#include "objects/ObjectTail.h"
#include "objects/PrinterOutput.h"
#include "objects/Utility.h"
#include "platform/DC.h"
#include "platform/Wnd.h"

namespace {
constexpr UINT kPropertyTemplate = 146;

// The fields after the header of a line's line: a line keeps only the shared ones.
constexpr objects::TailField LineObjectTail[] = {objects::kLineWidth, objects::kLineColor, objects::kLocked};

// Whether the segment from a to b, its end point left out (as a line walk leaves it),
// passes through the closed box. Measured on the segment itself, so a line of any length
// costs the same.
bool SegmentEntersBox(CPoint a, CPoint b, double x0, double y0, double x1, double y1) {
    // Differences are taken in double, so subtracting coordinates near the int limits cannot
    // overflow.
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    // A zero-length line is never hit by its body; only its handles can catch it.
    if (dx == 0 && dy == 0)
        return false;
    // [t0, t1] is the part of the segment, by parameter, still inside the box.
    double t0 = 0.0, t1 = 1.0;
    // Keeps the part of the segment where p * t <= q.
    auto clip = [&](double p, double q) {
        // The segment runs parallel to this edge, so it is either wholly on the inner side or
        // wholly outside.
        if (p == 0)
            return q >= 0;
        // Example: a=(0,0), b=(10,0), box x 4..6: the left edge gives r=0.4 (t0=0.4), the right
        // gives r=0.6 (t1=0.6), so it enters.
        const double r = q / p;
        if (p < 0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    // t0 < 1 leaves out a box touched only at the end point.
    return clip(-dx, a.x - x0) && clip(dx, x1 - a.x) && clip(-dy, a.y - y0) && clip(dy, y1 - a.y) && t0 < 1.0;
}

// Point within one pixel of the line.
bool NearLine(CPoint a, CPoint b, const CPoint &p) {
    // The box runs one pixel either side of the point, two pixels wide in all.
    return SegmentEntersBox(a, b, p.x - 1.0, p.y - 1.0, p.x + 1.0, p.y + 1.0);
}
} // namespace

CDiagramLine::CDiagramLine() {
    AttachPropertyDialog(nullptr, kPropertyTemplate);
    SetMinSize(CSize(-1, -1));
    SetType(L"line");
}

CDiagramLine::~CDiagramLine() = default;

CDiagramEntity *CDiagramLine::Clone() const {
    return objects::CloneOf(this);
}

void CDiagramLine::Copy(const CDiagramEntity *source) {
    CDiagramEntity::Copy(source);
    objects::CopySharedFields(*this, *source, LineObjectTail);
}

bool CDiagramLine::SameAs(const CDiagramEntity &other) const {
    return SameEntityAs(other);
}

size_t CDiagramLine::HeldBytes() const {
    // Adds what this subclass holds beyond the base entity to the entity's own count.
    return EntityHeldBytes() + sizeof(*this) - sizeof(CDiagramEntity);
}

CString CDiagramLine::ToLine() {
    return objects::WriteObjectLine(*this, LineObjectTail);
}

std::optional<CString> CDiagramLine::TextAnOpenWouldCut() const {
    return objects::TextAnOpenWouldCut(*this, LineObjectTail);
}

BOOL CDiagramLine::FromLine(const CString &line) {
    return objects::ReadObjectLine(*this, line, LineObjectTail) ? TRUE : FALSE;
}

CDiagramEntity *CDiagramLine::CreateFromLine(const CString &line) {
    return objects::CreateFromLineOf<CDiagramLine>(line);
}

void CDiagramLine::SetRect(CRect rect) {
    // Each edge is set on its own, so a rectangle drawn right to left keeps left > right.
    SetLeft(rect.left);
    SetTop(rect.top);
    SetRight(rect.right);
    SetBottom(rect.bottom);
}

BOOL CDiagramLine::IntersectsRect(const CRect &rect) const {
    const CRect r = GetRect();
    // Right and bottom edges are outside, as for a point test.
    return SegmentEntersBox(r.TopLeft(), r.BottomRight(), rect.left, rect.top, rect.right - 1.0,
                            rect.bottom - 1.0)
               ? TRUE
               : FALSE;
}

int CDiagramLine::HitTestRect(const CDiagramEntity *obj, const CPoint &point, const CRect &rect) const {
    const CDiagramEntity *self = obj ? obj : this;
    // The rectangle comes normalised; turn it to run the way the line runs.
    CRect r = rect;
    if (self->GetBottom() < self->GetTop())
        std::swap(r.top, r.bottom);
    if (self->GetRight() < self->GetLeft())
        std::swap(r.left, r.right);
    // Later tests overwrite earlier ones, so a handle wins over the body, and bottom-right wins
    // where both handles overlap.
    int result = HIT_NONE;
    if (NearLine(r.TopLeft(), r.BottomRight(), point))
        result = HIT_BODY;
    if (GetHandleRect(HIT_TOPLEFT, r).PtInRect(point))
        result = HIT_TOPLEFT;
    if (GetHandleRect(HIT_BOTTOMRIGHT, r).PtInRect(point))
        result = HIT_BOTTOMRIGHT;
    return result;
}

int CDiagramLine::HitTest(const CDiagramEntity *, CPoint point) const {
    // The stored rectangle is used as is, unnormalised, so no turning is needed here.
    const CRect r = GetRect();
    int result = HIT_NONE;
    if (NearLine(r.TopLeft(), r.BottomRight(), point))
        result = HIT_BODY;
    if (GetHandleRect(HIT_TOPLEFT, r).PtInRect(point))
        result = HIT_TOPLEFT;
    if (GetHandleRect(HIT_BOTTOMRIGHT, r).PtInRect(point))
        result = HIT_BOTTOMRIGHT;
    return result;
}

HCURSOR CDiagramLine::GetCursor(int hitCode) const {
    switch (hitCode) {
    case HIT_BODY:
    case HIT_TOPLEFT:
    case HIT_BOTTOMRIGHT:
        return LoadCursor(nullptr, IDC_SIZEALL);
    default:
        return nullptr;
    }
}

void CDiagramLine::DrawHandles(CDC *dc, CRect rect) {
    LOGBRUSH black;
    black.color = RGB(0, 0, 0);
    dc->SelectBrush(black);
    dc->Rectangle(GetHandleRect(HIT_TOPLEFT, rect));
    dc->Rectangle(GetHandleRect(HIT_BOTTOMRIGHT, rect));
}

void CDiagramLine::Draw(CDC *dc, int mode, CRect rect) {
    // The old pen is put back after either branch.
    const LOGPEN oldPen = dc->SelectPen(GetLinePen());

    if (dc->IsPrinting() || IsDirectMode(mode)) {
        const int p = objects::ZoomPercent(GetZoom());
        // The shifted ends are drawn on the surface before being scaled.
        int x1 = rect.left + PRINT_SHIFT, y1 = rect.top + PRINT_SHIFT;
        int x2 = rect.right + PRINT_SHIFT, y2 = rect.bottom + PRINT_SHIFT;
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);

        objects::FoldMarginWithEnd(x1, x2);
        // All four ends are scaled by the same zoom percent.
        x1 = objects::ScaleToPrinter(x1, p);
        y1 = objects::ScaleToPrinter(y1, p);
        x2 = objects::ScaleToPrinter(x2, p);
        y2 = objects::ScaleToPrinter(y2, p);
        // A horizontal line loses the full top offset on y2; any other line loses half of it.
        if (x1 != x2 && y1 == y2)
            y2 -= PRINT_TOP_OFFSET;
        else
            y2 -= PRINT_TOP_OFFSET / 2;
        // The top rule is applied to y1 only, after y2 has been offset.
        y1 = objects::ApplyTopRule(y1);
        // On a system printer the line goes only through the surface; the command is sent only in
        // a direct mode.
        if (IsDirectMode(mode))
            objects::SendLineDiagonal(mode, x1, y1, x2, y2, GetLineWidth());
    } else {
        dc->MoveTo(rect.left, rect.top);
        dc->LineTo(rect.right, rect.bottom);
    }
    dc->SelectPen(oldPen);
}
