#include "objects/DiagramLine.h"

#include <cstdlib>

#include "objects/LabelObjects.h"
#include "objects/PrinterOutput.h"
#include "objects/Utility.h"
#include "platform/DC.h"
#include "platform/Wnd.h"
#include "text/FieldTokenizer.h"

namespace {
constexpr UINT kPropertyTemplate = 146;

// Point within one pixel of the line.
bool NearLine(const std::vector<CPoint> &points, const CPoint &p) {
    for (const CPoint &q : points)
        if (q.x - 1 <= p.x && p.x <= q.x + 1 && q.y - 1 <= p.y && p.y <= q.y + 1)
            return true;
    return false;
}
} // namespace

namespace objects {

std::vector<CPoint> LinePoints(CPoint start, CPoint end) {
    // One step along the longer axis per point; the shorter axis steps when its error
    // runs over.
    const int64_t dx = static_cast<int64_t>(end.x) - start.x;
    const int64_t dy = static_cast<int64_t>(end.y) - start.y;
    const bool alongX = std::llabs(dx) > std::llabs(dy);
    const int64_t major = alongX ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor = alongX ? std::llabs(dy) : std::llabs(dx);
    const int majorStep = (alongX ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (alongX ? dy : dx) < 0 ? -1 : 1;
    int64_t a = alongX ? start.x : start.y;
    int64_t b = alongX ? start.y : start.x;
    int64_t err = 2 * minor - major;
    std::vector<CPoint> points;
    points.reserve(static_cast<size_t>(major));
    for (int64_t i = 0; i < major; ++i) {
        if (alongX)
            points.emplace_back(static_cast<LONG>(a), static_cast<LONG>(b));
        else
            points.emplace_back(static_cast<LONG>(b), static_cast<LONG>(a));
        if (err > 0) {
            b += minorStep;
            err += 2 * minor - 2 * major;
        } else {
            err += 2 * minor;
        }
        a += majorStep;
    }
    return points;
}

} // namespace objects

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
    SetLineWidth(source->GetLineWidth());
    SetLineColor(source->GetLineColor());
    SetLocked(source->IsLocked());
}

CString CDiagramLine::ToLine() {
    CString tail;
    tail.Format(L",%f,%i,%i;", PixelsToInches(GetLineWidth()), static_cast<int>(GetLineColor()), IsLocked());
    CString line = FormatHeaderInInches() + tail;
    return line;
}

BOOL CDiagramLine::FromLine(const CString &text) {
    CString line = text;
    if (!ParseHeaderIfOwnType(line))
        return FALSE;
    CFieldTokenizer tok(line, L",");
    double width = 0.0;
    COLORREF color = 0;
    int locked = 0;
    tok.GetField(0, width);
    tok.GetField(1, color);
    tok.GetField(2, locked);
    SetLineWidth(InchesToPixels(width));
    SetLineColor(color);
    SetLocked(locked);
    SetRectFromInches();
    return TRUE;
}

CDiagramEntity *CDiagramLine::CreateFromLine(const CString &line) {
    return objects::CreateFromLineOf<CDiagramLine>(line);
}

void CDiagramLine::SetRect(CRect rect) {
    SetLeft(rect.left);
    SetTop(rect.top);
    SetRight(rect.right);
    SetBottom(rect.bottom);
}

BOOL CDiagramLine::IntersectsRect(const CRect &rect) const {
    const CRect r = GetRect();
    for (const CPoint &p : objects::LinePoints(r.TopLeft(), r.BottomRight()))
        if (rect.PtInRect(p))
            return TRUE;
    return FALSE;
}

int CDiagramLine::HitTestRect(const CDiagramEntity *obj, const CPoint &point, const CRect &rect) const {
    const CDiagramEntity *self = obj ? obj : this;
    // The rectangle comes normalised; turn it to run the way the line runs.
    CRect r = rect;
    if (self->GetBottom() < self->GetTop())
        std::swap(r.top, r.bottom);
    if (self->GetRight() < self->GetLeft())
        std::swap(r.left, r.right);
    int result = HIT_NONE;
    if (NearLine(objects::LinePoints(r.TopLeft(), r.BottomRight()), point))
        result = HIT_BODY;
    if (GetHandleRect(HIT_TOPLEFT, r).PtInRect(point))
        result = HIT_TOPLEFT;
    if (GetHandleRect(HIT_BOTTOMRIGHT, r).PtInRect(point))
        result = HIT_BOTTOMRIGHT;
    return result;
}

int CDiagramLine::HitTest(const CDiagramEntity *, CPoint point) const {
    const CRect r = GetRect();
    int result = HIT_NONE;
    if (NearLine(objects::LinePoints(r.TopLeft(), r.BottomRight()), point))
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
    LOGPEN pen;
    pen.style = PS_SOLID;
    pen.width = GetLineWidth();
    pen.color = GetLineColor();
    const LOGPEN oldPen = dc->SelectPen(pen);

    if (dc->IsPrinting() || IsDirectMode(mode)) {
        const int p = objects::ZoomPercent(GetZoom());
        int x1 = rect.left + PRINT_SHIFT, y1 = rect.top + PRINT_SHIFT;
        int x2 = rect.right + PRINT_SHIFT, y2 = rect.bottom + PRINT_SHIFT;
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);

        objects::FoldMarginWithEnd(x1, x2);
        x1 = objects::ScaleToPrinter(x1, p);
        y1 = objects::ScaleToPrinter(y1, p);
        x2 = objects::ScaleToPrinter(x2, p);
        y2 = objects::ScaleToPrinter(y2, p);
        if (x1 != x2 && y1 == y2)
            y2 -= PRINT_TOP_OFFSET;
        else
            y2 -= PRINT_TOP_OFFSET / 2;
        y1 = objects::ApplyTopRule(y1);
        if (IsDirectMode(mode))
            objects::SendLineDiagonal(mode, x1, y1, x2, y2, GetLineWidth());
    } else {
        dc->MoveTo(rect.left, rect.top);
        dc->LineTo(rect.right, rect.bottom);
    }
    dc->SelectPen(oldPen);
}
