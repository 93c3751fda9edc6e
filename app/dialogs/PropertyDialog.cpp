/*
 * Implements what the property dialogs share: a window parented to the editing window, the
 * millimetre length and line-width fields, and the two halves of OK. A dialog registers its fields
 * once in OnInitDialog, fills them in ObjectToControls through FillLength and FillLineWidth, and
 * reads them back in OnOK between BeginOK and FinishOK. A length field keeps the text it was
 * filled with, so a field left untouched reads as nullopt and the stored edge is kept exactly.
 * FinishOK measures the object's place in the editing window before and after settling, and paints
 * the page a second time only when that place changed.
 */
#include "app/dialogs/PropertyDialog.h"

#include <algorithm>
#include <cmath>

#include "core/DiagramEditor.h"
#include "core/DiagramEntity.h"
#include "core/DiagramEntityContainer.h"
#include "platform/Wnd.h"

namespace app {

// The template id is not used here because the constructor already named it; the parent becomes
// the window that Redraw paints and that takes the focus after OK and Cancel.
BOOL PropertyDialog::Create(UINT, CWnd *parent) {
    if (!CreateWindow(parent))
        return FALSE;
    SetRedrawWnd(parent);
    return TRUE;
}

void PropertyDialog::SetFocus() {
    if (HasWindow())
        Window()->SetFocus();
}

void PropertyDialog::Redraw() {
    if (CWnd *wnd = GetRedrawWnd())
        wnd->RedrawWindow();
}

// Without an object or a window there are no fields to fill; Push runs only after ObjectToControls
// has set every control.
void PropertyDialog::SetValues() {
    if (!GetEntity() || !HasWindow())
        return;
    ObjectToControls();
    Window()->Push();
}

void PropertyDialog::OnCancel() {
    EndDialog(IDCANCEL);
    FocusRedrawWindow();
}

void PropertyDialog::FocusRedrawWindow() {
    if (CWnd *wnd = GetRedrawWnd())
        wnd->SetFocus();
}

// A second call with the same spin id returns the field it already made, so no second spin is
// added. Fields live behind unique_ptr, so the references handed out stay valid as the vector
// grows.
LengthField &PropertyDialog::AddLength(int editId, int spinId) {
    for (auto &f : m_lengths)
        if (f->spinId == spinId)
            return *f;
    auto field = std::make_unique<LengthField>();
    field->editId = editId;
    field->spinId = spinId;
    field->spin = &m_spins.Add(editId, spinId);
    field->spin->SetPrecision(2);
    field->spin->SetTrimTrailingZeros(FALSE);
    field->spin->SetLimits(kMinLengthMm, kMaxLengthMm, 0.05);
    field->spin->SetDisplayFormat(L"%.02f  mm");
    m_lengths.push_back(std::move(field));
    return *m_lengths.back();
}

WidthField &PropertyDialog::AddLineWidth(int editId, int spinId) {
    for (auto &f : m_widths)
        if (f->spinId == spinId)
            return *f;
    auto field = std::make_unique<WidthField>();
    field->editId = editId;
    field->spinId = spinId;
    field->spin = &m_spins.Add(editId, spinId);
    field->spin->SetPrecision(0);
    field->spin->SetTrimTrailingZeros(FALSE);
    field->spin->SetLimits(0.0, 10.0, 1.0);
    field->spin->SetDisplayFormat(L"%.0f");
    field->spin->SetPos(1.0);
    m_widths.push_back(std::move(field));
    return *m_widths.back();
}

// filledText is taken after SetPosFromPixels has formatted the edit, so it matches exactly what
// the user sees.
void PropertyDialog::FillLength(LengthField &field, double pixels) {
    field.pixels = pixels;
    field.spin->SetPosFromPixels(pixels);
    field.filledText = Controls().Text(field.editId);
}

void PropertyDialog::FillLineWidth(WidthField &field, double width) {
    field.spin->SetPos(width);
}

// This is a text comparison. Text that is the same as what filling wrote counts as untouched. Any
// other text is clamped to the limits and converted, even when it stands for the same number.
std::optional<double> PropertyDialog::ReadLength(LengthField &field) {
    if (Controls().Text(field.editId) == field.filledText)
        return std::nullopt;
    field.spin->ClampToLimits();
    return field.spin->GetPosInPixels();
}

// Adding 0.5 and truncating rounds half up on the clamped 0..10 range: 2.5 gives 3 and 2.4 gives
// 2.
int PropertyDialog::ReadLineWidth(WidthField &field) {
    const double width = field.spin->ClampToLimits();
    return static_cast<int>(width + 0.5);
}

PropertyDialog::BoxEdges PropertyDialog::ReadBox(const CDiagramEntity &entity, LengthField &left,
                                                 LengthField &top, LengthField &width, LengthField &height) {
    const std::optional<double> l = ReadLength(left);
    const std::optional<double> t = ReadLength(top);
    const std::optional<double> w = ReadLength(width);
    const std::optional<double> h = ReadLength(height);
    BoxEdges e{entity.GetLeft(), entity.GetTop(), entity.GetRight(), entity.GetBottom()};
    // Untouched fields keep the stored edges: the millimetre round trip would move them.
    if (l || w) {
        // The old width is taken before left moves, so a changed left with an untouched width
        // shifts the box. For example, with left 11 and right 61, typing a left of 80 px gives
        // left 81 and right 131, and the width stays 50.
        const double oldWidth = e.right - e.left;
        if (l)
            e.left = *l + 1.0;
        e.right = e.left + (w ? *w : oldWidth);
    }
    if (t || h) {
        const double oldHeight = e.bottom - e.top;
        if (t)
            e.top = *t + 1.0;
        e.bottom = e.top + (h ? *h : oldHeight);
    }
    return e;
}

CRect PropertyDialog::PageExtent() const {
    const auto *editor = dynamic_cast<const CDiagramEditor *>(GetRedrawWnd());
    const CDiagramEntity *entity = GetEntity();
    if (!editor || !entity)
        return CRect();
    CRect r = entity->GetRect();
    editor->ObjectToWindowRect(r);
    // Handles stand half their size over the frame, an outline half its width; a pixel more
    // for the rounding of the edges.
    const CSize handle = entity->GetHandleSize();
    // A negative line width counts as 0. For example, 7x7 handles and width 3 at zoom 2 give
    // outline ceil(3.0) = 3, so margin = 3 + 3 + 2 = 8.
    const double lineWidth = std::max(0, entity->GetLineWidth());
    const int outline = static_cast<int>(std::ceil(lineWidth * editor->GetZoom() / 2.0));
    const int margin = std::max(handle.cx, handle.cy) / 2 + outline + 2;
    r.InflateRect(margin, margin);
    return r;
}

// The snapshot is taken before any setter runs, so an undo returns the object as it was before OK.
// An object with no parent container gets no snapshot, but OK still goes on.
bool PropertyDialog::BeginOK() {
    CDiagramEntity *entity = GetEntity();
    if (!entity)
        return false;
    if (CDiagramEntityContainer *side = entity->GetParent())
        side->PushUndo();
    return true;
}

void PropertyDialog::FinishOK(const std::function<void()> &settle) {
    if (CDiagramEntity *entity = GetEntity())
        if (CDiagramEntityContainer *side = entity->GetParent())
            side->SetModified(TRUE);
    // This extent is measured while the object still has the size it had when OK began; the check
    // after settle compares against it.
    const CRect drawnWith = PageExtent();
    Redraw();
    EndDialog(IDOK);
    FocusRedrawWindow();
    if (settle)
        settle();
    // The redraw above paints with the extent the object had when it began. An object that
    // takes a new size from its drawing (a barcode fitting its bars, its digits standing
    // outside its frame) or from settle leaves old bars, digits and handles behind: the page
    // is painted once more, now that the object has its size.
    if (CWnd *wnd = GetRedrawWnd(); wnd && PageExtent() != drawnWith)
        wnd->Invalidate();
}

} // namespace app
