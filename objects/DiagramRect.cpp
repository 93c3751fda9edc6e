/*
 * Draws a rectangle label object, a box with an optional fill and outline, and in direct printer
 * modes also sends the box's corners, scaled to printer coordinates, as a box command. Copy,
 * ToLine, FromLine and TextAnOpenWouldCut all pass the same RectObjectTail table, so that table's
 * order sets the box's line format.
 */
#include "objects/DiagramRect.h"

#include "objects/ObjectTail.h"
#include "objects/PrinterOutput.h"
#include "objects/Utility.h"
#include "platform/DC.h"

namespace {
constexpr UINT kPropertyTemplate = 145;
// The box's top is taken half a top offset up before and after scaling.
constexpr int kBoxTopStep = PRINT_TOP_OFFSET / 2;

// The fields after the header of a box's line: a box keeps only the shared ones.
constexpr objects::TailField RectObjectTail[] = {objects::kLineWidth, objects::kLineColor,
                                                 objects::kFillColor, objects::kNoOutline,
                                                 objects::kNoFill,    objects::kLocked};

} // namespace

CDiagramRect::CDiagramRect() {
    SetParent(nullptr);
    AttachPropertyDialog(nullptr, kPropertyTemplate);
    Reset();
    SetType(L"rect");
    SetGroup(0);
}

CDiagramRect::~CDiagramRect() = default;

CDiagramEntity *CDiagramRect::Clone() const {
    return objects::CloneOf(this);
}

void CDiagramRect::Copy(const CDiagramEntity *source) {
    CDiagramEntity::Copy(source);
    objects::CopySharedFields(*this, *source, RectObjectTail);
}

bool CDiagramRect::SameAs(const CDiagramEntity &other) const {
    return SameEntityAs(other);
}

size_t CDiagramRect::HeldBytes() const {
    // Adds only the bytes this class holds beyond its CDiagramEntity base to the base's own count,
    // so the base part is not counted twice.
    return EntityHeldBytes() + sizeof(*this) - sizeof(CDiagramEntity);
}

CString CDiagramRect::ToLine() {
    return objects::WriteObjectLine(*this, RectObjectTail);
}

std::optional<CString> CDiagramRect::TextAnOpenWouldCut() const {
    return objects::TextAnOpenWouldCut(*this, RectObjectTail);
}

BOOL CDiagramRect::FromLine(const CString &line) {
    return objects::ReadObjectLine(*this, line, RectObjectTail) ? TRUE : FALSE;
}

CDiagramEntity *CDiagramRect::CreateFromLine(const CString &line) {
    return objects::CreateFromLineOf<CDiagramRect>(line);
}

// A box with outline and fill is drawn twice, the outline on top; a fill-only box keeps
// the device context's own pen around it.
void CDiagramRect::DrawBox(CDC *dc, const CRect &rect) const {
    LOGBRUSH brush;
    brush.color = GetFillColor();

    LOGBRUSH oldBrush;
    if (GetNoFill()) {
        // With no fill, the null brush keeps the outline pass's Rectangle from painting the
        // interior.
        oldBrush = dc->SelectBrush(platform::NullBrush());
    } else {
        oldBrush = dc->SelectBrush(brush);
        dc->Rectangle(rect);
    }
    LOGPEN oldPen;
    if (GetNoOutline()) {
        oldPen = dc->SelectPen(platform::NullPen());
    } else {
        oldPen = dc->SelectPen(GetLinePen());
        dc->Rectangle(rect);
    }
    // The old pen and brush go back in the reverse order of selection.
    dc->SelectPen(oldPen);
    dc->SelectBrush(oldBrush);
}

void CDiagramRect::Draw(CDC *dc, int mode, CRect rect) {
    // A screen paint outside any direct mode only draws the box at the given rectangle.
    if (!(dc->IsPrinting() || IsDirectMode(mode))) {
        DrawBox(dc, rect);
        return;
    }
    const int p = objects::ZoomPercent(GetZoom());
    CRect shifted = rect;
    shifted.OffsetRect(PRINT_SHIFT, PRINT_SHIFT);
    DrawBox(dc, shifted);

    int x1 = shifted.left, y1 = shifted.top, x2 = shifted.right, y2 = shifted.bottom;
    objects::FoldMarginWithEnd(x1, x2);
    // The top is clamped at 0 before scaling, but after the second step a negative top becomes 1;
    // the bottom is moved only after scaling.
    y1 -= kBoxTopStep;
    if (y1 <= 0)
        y1 = 0;
    x1 = objects::ScaleToPrinter(x1, p);
    y1 = objects::ScaleToPrinter(y1, p);
    x2 = objects::ScaleToPrinter(x2, p);
    y2 = objects::ScaleToPrinter(y2, p);
    y1 -= kBoxTopStep;
    if (y1 < 0)
        y1 = 1;
    y2 -= kBoxTopStep;
    // Only direct modes send the box command, which carries the entity's line width.
    if (IsDirectMode(mode))
        objects::SendBox(mode, x1, y1, x2, y2, GetLineWidth());
}
