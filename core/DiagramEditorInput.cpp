// CDiagramEditor: mouse, keyboard and edit commands. Every change of the side is preceded
// by an undo snapshot (the z-order moves excepted), so one undo reverts one drag, one key
// press or one command.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/DiagramEditor.h"
#include "core/DiagramEntityContainer.h"
#include "core/DiagramMenu.h"
#include "core/Handles.h"
#include "core/TabrinoDoc.h"
#include "platform/DC.h"
#include "platform/Numbers.h"

using platform::RoundHalfUp;
using platform::SaturatingTrunc;

namespace {

// A label holds no more objects than its file brings back in: past that it could not be
// saved. The action is refused where it is asked for, with the count it would have made.
const wchar_t *const kPastePastBound =
    L"붙여 넣으면 객체가 %d개가 되어, 한 레이블에 둘 수 있는 %d개를 넘으므로 붙여 넣지 않았습니다.";
const wchar_t *const kDuplicatePastBound =
    L"복제하면 객체가 %d개가 되어, 한 레이블에 둘 수 있는 %d개를 넘으므로 복제하지 않았습니다.";
const wchar_t *const kPlacePastBound =
    L"객체를 더 그리면 %d개가 되어, 한 레이블에 둘 수 있는 %d개를 넘으므로 그리지 않습니다.";

} // namespace

// ---- editing operations -----------------------------------------------------------------

void CDiagramEditor::ShowMessage(const CString &text) {
    if (m_prompt)
        m_prompt->ShowMessage(text);
    else
        std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
}

// Returns true when there is no current side or the side still has room for `more` objects.
// Otherwise it shows the refusal with the count the action would reach (GetSize() + more) and the
// bound, and returns false. Example: 3 objects and a paste of 2 with too little room gives a
// message carrying 5.
bool CDiagramEditor::RoomFor(int more, const wchar_t *refusal) {
    if (!m_currentSide || more <= m_currentSide->RoomForObjects())
        return true;
    ShowMessage(FormatString(refusal, m_currentSide->GetSize() + more, core::kMaxLabelObjects));
    return false;
}

// Takes ownership of obj. With no current side the object is deleted, so a caller may keep the
// pointer only when a side exists, as OnLButtonDown does.
void CDiagramEditor::AddObject(CDiagramEntity *obj) {
    if (m_currentSide)
        m_currentSide->Add(obj);
    else
        delete obj;
}

// FinishDrag and ArrowMove apply their final rects through this method, so locked objects and null
// pointers are left untouched on those paths.
void CDiagramEditor::MoveObject(CDiagramEntity *obj, const CRect &rect) {
    if (obj && !obj->IsLocked())
        obj->SetRect(rect);
}

// Takes ownership of prototype, and null ends placing. When there is no room for one more object
// the prototype is deleted and placing ends, just as if null had been passed.
void CDiagramEditor::BeginPlacing(CDiagramEntity *prototype) {
    if (prototype && !RoomFor(1, kPlacePastBound)) {
        delete prototype;
        prototype = nullptr;
    }
    // The old prototype is deleted unless it is the same pointer being kept, which would otherwise
    // leave m_placingObject dangling.
    if (prototype != m_placingObject)
        delete m_placingObject;
    m_placingObject = prototype;
    if (prototype) {
        // m_placingArmed records that a tool is chosen. FinishDrag returns to EDIT_PLACING only
        // while this flag, m_keepPlacing and a prototype are all set.
        m_placingArmed = TRUE;
        m_mode = EDIT_PLACING;
        ::SetCursor(LoadCursor(nullptr, IDC_CROSS));
    } else {
        m_placingArmed = FALSE;
        m_mode = EDIT_IDLE;
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
}

// Selects every object on the current side and redraws. Selection alone takes no undo snapshot.
void CDiagramEditor::SelectAll() {
    if (!m_currentSide)
        return;
    for (int i = 0; i < m_currentSide->GetSize(); ++i)
        m_currentSide->GetAt(i)->Select(TRUE);
    Redraw();
}

// Does not redraw, so callers redraw once they have finished changing the selection.
void CDiagramEditor::UnselectAll() {
    if (!m_currentSide)
        return;
    for (int i = 0; i < m_currentSide->GetSize(); ++i)
        m_currentSide->GetAt(i)->Select(FALSE);
}

void CDiagramEditor::DeleteSelected() {
    if (!m_currentSide)
        return;
    // Ends any drag before the side changes, so the drag state does not keep pointing at objects
    // that are about to be deleted.
    EndDrag();
    m_currentSide->PushUndo();
    m_currentSide->DeleteSelected();
    Redraw();
}

void CDiagramEditor::DeleteAll() {
    if (!m_currentSide)
        return;
    EndDrag();
    // A single snapshot of the whole side is taken before clearing it, so one Undo brings every
    // object back.
    m_currentSide->PushUndo();
    m_currentSide->RemoveAll();
    Redraw();
}

// Empties every side and also clears each side's undo stack, so this cannot be undone. Null
// entries in m_sides are skipped.
void CDiagramEditor::DeleteLabel() {
    EndDrag();
    for (CDiagramEntityContainer *side : m_sides) {
        if (!side)
            continue;
        side->RemoveAll();
        side->ClearUndoStack();
    }
    Redraw();
}

void CDiagramEditor::Cut() {
    if (!m_currentSide)
        return;
    EndDrag();
    m_currentSide->PushUndo();
    // The selection goes into the side's paste buffer before deletion. DeleteSelected then ends
    // the drag and takes its own snapshot after this one.
    m_currentSide->CopySelected();
    DeleteSelected();
}

void CDiagramEditor::Copy() {
    if (!m_currentSide)
        return;
    m_currentSide->PushUndo();
    // Only fills the side's paste buffer from the selection; no object on the side changes.
    m_currentSide->CopySelected();
}

void CDiagramEditor::Paste() {
    // The room check uses the size of the paste buffer and runs before anything else, so a refused
    // paste leaves no snapshot and no change to the selection.
    if (!m_currentSide || !RoomFor(m_currentSide->GetPasteCount(), kPastePastBound))
        return;
    EndDrag();
    // Redraw is suspended across the unselect and paste so that the intermediate state is never
    // painted, and there is a single repaint at the end.
    SetRedraw(FALSE);
    m_currentSide->PushUndo();
    UnselectAll();
    m_currentSide->Paste();
    SetRedraw(TRUE);
    Redraw();
}

void CDiagramEditor::Undo() {
    if (!m_currentSide)
        return;
    // Ends the drag first, as the other commands that replace or remove objects do.
    EndDrag();
    m_currentSide->Undo();
    Redraw();
}

void CDiagramEditor::GroupSelected() {
    if (!m_currentSide)
        return;
    // Grouping with redraw suspended. The snapshot is taken first, so one Undo restores the
    // ungrouped objects.
    SetRedraw(FALSE);
    m_currentSide->PushUndo();
    m_currentSide->Group();
    SetRedraw(TRUE);
    Redraw();
}

void CDiagramEditor::UngroupSelected() {
    if (!m_currentSide)
        return;
    SetRedraw(FALSE);
    m_currentSide->PushUndo();
    m_currentSide->Ungroup();
    SetRedraw(TRUE);
    Redraw();
}

void CDiagramEditor::OnObjectMenuCommand(UINT id) {
    if (!m_currentSide)
        return;
    // Only the duplicate command, with something selected, checks for room, and only for one more
    // object. Every other object command goes straight on to the snapshot.
    if (id == OBJCMD_DUPLICATE && GetSelectCount() > 0 && !RoomFor(1, kDuplicatePastBound))
        return;
    // The object commands include cut, which removes the object a drag may hold.
    EndDrag();
    m_currentSide->PushUndo();
    // The command id is broadcast to the side's objects after exactly one snapshot, so one Undo
    // reverts whatever the command changed.
    m_currentSide->BroadcastCommand(static_cast<int>(id), TRUE, nullptr, this);
    Redraw();
}

void CDiagramEditor::DuplicateSelection() {
    // Needs exactly one selected object and room for one more.
    if (!m_currentSide || GetSelectCount() != 1 || !RoomFor(1, kDuplicatePastBound))
        return;
    CDiagramEntity *source = GetSelectedObject();
    m_currentSide->PushUndo();
    m_currentSide->DuplicateSelected(source);
    // The source is unselected once the copy has been made.
    source->Select(FALSE);
    Redraw();
}

namespace {

// The z-order moves act on exactly one selected object and take no undo snapshot.
bool ReorderOneSelected(const CDiagramEditor &editor, CDiagramEntityContainer *side,
                        void (CDiagramEntityContainer::*move)(CDiagramEntity *)) {
    // Returns false with no side or when the selection is not exactly one object, so the caller
    // skips the redraw.
    if (!side || editor.GetSelectCount() != 1)
        return false;
    (side->*move)(editor.GetSelectedObject());
    return true;
}

} // namespace

// These four wrappers pass the matching container move to ReorderOneSelected and redraw only when
// it acted.
void CDiagramEditor::MoveSelectedForward() {
    if (ReorderOneSelected(*this, m_currentSide, &CDiagramEntityContainer::MoveForward))
        Redraw();
}

void CDiagramEditor::MoveSelectedBackward() {
    if (ReorderOneSelected(*this, m_currentSide, &CDiagramEntityContainer::MoveBackward))
        Redraw();
}

void CDiagramEditor::BringSelectedToFront() {
    if (ReorderOneSelected(*this, m_currentSide, &CDiagramEntityContainer::BringToFront))
        Redraw();
}

void CDiagramEditor::SendSelectedToBack() {
    if (ReorderOneSelected(*this, m_currentSide, &CDiagramEntityContainer::SendToBack))
        Redraw();
}

void CDiagramEditor::ShowSelectedProperties() {
    if (GetSelectCount() != 1)
        return;
    // The second argument is TRUE here and FALSE in OnLButtonDown, where it is passed for each
    // object that ended up unselected.
    GetSelectedObject()->ShowPropertyDialog(this, TRUE);
}

namespace {

// Names the edge to line up, or Size to copy the reference's width and height.
enum class Align { Left, Right, Top, Bottom, Size };

// Needs at least two selected objects. The reference is whichever object GetSelectedObject
// returns. Each selected, unlocked object keeps its size, and one edge moves onto the reference's
// edge. Example for Left: reference left 10, object 40..70 becomes 10..40. With Size the object's
// top-left stays put and it takes the reference's width and height. The reference passes through
// the loop as well and gets its own values back.
void AlignSelected(CDiagramEditor &editor, CDiagramEntityContainer *side, Align how) {
    if (!side || editor.GetSelectCount() <= 1)
        return;
    side->PushUndo();
    const CDiagramEntity *ref = editor.GetSelectedObject();
    const double refLeft = ref->GetLeft(), refTop = ref->GetTop(), refRight = ref->GetRight(),
                 refBottom = ref->GetBottom();
    for (int i = 0; i < side->GetSize(); ++i) {
        CDiagramEntity *obj = side->GetAt(i);
        if (!obj->IsSelected() || obj->IsLocked())
            continue;
        const double w = obj->GetRight() - obj->GetLeft(), h = obj->GetBottom() - obj->GetTop();
        const double l = obj->GetLeft(), t = obj->GetTop();
        switch (how) {
        case Align::Left:
            obj->SetRect(refLeft, t, refLeft + w, t + h);
            break;
        case Align::Right:
            obj->SetRect(refRight - w, t, refRight, t + h);
            break;
        case Align::Top:
            obj->SetRect(l, refTop, l + w, refTop + h);
            break;
        case Align::Bottom:
            obj->SetRect(l, refBottom - h, l + w, refBottom);
            break;
        case Align::Size:
            obj->SetRect(l, t, l + (refRight - refLeft), t + (refBottom - refTop));
            break;
        }
    }
    // The side is marked modified once, after every object has been set.
    side->SetModified(TRUE);
}

} // namespace

// The align wrappers redraw even when AlignSelected returned early.
void CDiagramEditor::AlignLeft() {
    AlignSelected(*this, m_currentSide, Align::Left);
    Redraw();
}

void CDiagramEditor::AlignRight() {
    AlignSelected(*this, m_currentSide, Align::Right);
    Redraw();
}

void CDiagramEditor::AlignTop() {
    AlignSelected(*this, m_currentSide, Align::Top);
    Redraw();
}

void CDiagramEditor::AlignBottom() {
    AlignSelected(*this, m_currentSide, Align::Bottom);
    Redraw();
}

void CDiagramEditor::MatchSize() {
    AlignSelected(*this, m_currentSide, Align::Size);
    Redraw();
}

// True only with a current side whose paste buffer is not empty.
BOOL CDiagramEditor::CanPaste() const {
    return m_currentSide && m_currentSide->GetPasteCount() != 0;
}

// True only with a current side that holds at least one undo snapshot.
BOOL CDiagramEditor::CanUndo() const {
    return m_currentSide && m_currentSide->GetUndoCount() != 0;
}

// ---- restraint --------------------------------------------------------------------------

void CDiagramEditor::GetRestraintBounds(double &left, double &top, double &right, double &bottom) const {
    // Bounds default to the whole paper; RESTRAINT_MARGINS insets them. Example: paper 800x600
    // with margins left 20, top 30, right 40, bottom 50 gives 20,30 to 760,550.
    const CSize paper = GetPaperSize();
    left = top = 0;
    right = paper.cx;
    bottom = paper.cy;
    if (m_restraint == RESTRAINT_MARGINS) {
        left = m_marginLeft;
        top = m_marginTop;
        right = paper.cx - m_marginRight;
        bottom = paper.cy - m_marginBottom;
    }
}

// Points lying exactly on a bound count as inside, because the comparisons are strict.
BOOL CDiagramEditor::OutsideRestraint(double x, double y) const {
    if (m_restraint == RESTRAINT_NONE)
        return FALSE;
    double l, t, r, b;
    GetRestraintBounds(l, t, r, b);
    return x < l || y < t || x > r || y > b;
}

void CDiagramEditor::RestrainPoint(double &x, double &y) const {
    if (m_restraint == RESTRAINT_NONE)
        return;
    double l, t, r, b;
    GetRestraintBounds(l, t, r, b);
    // Each coordinate is clamped on its own. Example: bounds 0..800, x = -5 becomes 0 and x = 900
    // becomes 800.
    x = std::min(std::max(x, l), r);
    y = std::min(std::max(y, t), b);
}

// Slides the rect back inside while keeping its size. Left and top are checked before right and
// bottom, so a rect larger than the bounds ends up flush with the right or bottom bound. Example:
// bounds 0..100 with rect 90..120 becomes 70..100.
void CDiagramEditor::RestrainRect(double &left, double &top, double &right, double &bottom) const {
    if (m_restraint == RESTRAINT_NONE)
        return;
    double l, t, r, b;
    GetRestraintBounds(l, t, r, b);
    const double w = right - left, h = bottom - top;
    if (left < l)
        left = l, right = l + w;
    if (top < t)
        top = t, bottom = t + h;
    if (right > r)
        right = r, left = r - w;
    if (bottom > b)
        bottom = b, top = b - h;
}

// Limits a move so that the bounding box of the whole selection stays within bounds. This lets a
// group travel together without changing shape. With no selected objects the offset is left
// unchanged.
void CDiagramEditor::RestrainOffset(double &dx, double &dy) const {
    if (m_restraint == RESTRAINT_NONE || !m_currentSide)
        return;
    double l, t, r, b;
    GetRestraintBounds(l, t, r, b);
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < m_currentSide->GetSize(); ++i) {
        const CDiagramEntity *obj = m_currentSide->GetAt(i);
        if (!obj->IsSelected())
            continue;
        // Corners are ordered here, so an object stored with left > right or top > bottom still
        // gives a proper box.
        const double x1 = std::min(obj->GetLeft(), obj->GetRight()),
                     x2 = std::max(obj->GetLeft(), obj->GetRight());
        const double y1 = std::min(obj->GetTop(), obj->GetBottom()),
                     y2 = std::max(obj->GetTop(), obj->GetBottom());
        // The first selected object seeds the box. The min/max step that follows repeats it
        // harmlessly.
        if (!any)
            minX = x1, maxX = x2, minY = y1, maxY = y2, any = true;
        minX = std::min(minX, x1), maxX = std::max(maxX, x2);
        minY = std::min(minY, y1), maxY = std::max(maxY, y2);
    }
    if (!any)
        return;
    // Example: the selection's box starts at minX 10 with bound l 0. A dx of -15 is cut to -10, so
    // the box stops at the bound.
    if (minX + dx < l)
        dx = l - minX;
    if (minY + dy < t)
        dy = t - minY;
    if (maxX + dx > r)
        dx = r - maxX;
    if (maxY + dy > b)
        dy = b - maxY;
}

// Gives the furthest right and bottom object edges, rounded and measured from 0,0. OnMouseMove
// uses this to keep the paper from shrinking past the objects on it.
CSize CDiagramEditor::GetObjectsExtent() const {
    CSize extent(0, 0);
    for (int i = 0; i < GetObjectCount(); ++i) {
        const CDiagramEntity *obj = m_currentSide->GetAt(i);
        extent.cx = std::max(extent.cx, RoundHalfUp(obj->GetRight()));
        extent.cy = std::max(extent.cy, RoundHalfUp(obj->GetBottom()));
    }
    return extent;
}

// ---- mouse ------------------------------------------------------------------------------

void CDiagramEditor::OnLButtonDown(UINT flags, CPoint point) {
    // pt is in object coordinates while point stays in window pixels. Hit tests against window
    // rects use point; the rest use pt.
    CPoint pt = point;
    WindowToObjectPoint(pt);
    SetFocus();
    // Capture keeps move and button-up messages coming while the cursor is outside the window.
    // Losing capture ends the drag in OnCaptureChanged.
    SetCapture();

    // A chosen tool survives the press; any other mode starts again from idle.
    if (m_mode != EDIT_PLACING) {
        m_mode = EDIT_IDLE;
        m_subMode = 0;
    }
    m_paperSelected = FALSE;
    m_moveReference = nullptr;
    m_resizeTarget = nullptr;
    const bool ctrl = (flags & MK_CONTROL) != 0;

    // A press on the body of one of several selected objects moves them all.
    if (m_currentSide && GetSelectCount() > 1 && !ctrl) {
        // The loop does not break, so when bodies overlap, the last selected object hit becomes
        // the move reference. The offset is taken in window pixels from that object's window rect.
        for (int i = 0; i < m_currentSide->GetSize(); ++i) {
            CDiagramEntity *obj = m_currentSide->GetAt(i);
            if (obj->IsSelected() && obj->HitTest(obj, pt) == HIT_BODY) {
                m_mode = EDIT_MOVING;
                m_moveReference = obj;
                CRect wr = obj->GetRect();
                ObjectToWindowRect(wr);
                m_moveOffset = CPoint(point.x - wr.left, point.y - wr.top);
            }
        }
        if (m_mode == EDIT_MOVING) {
            ::SetCursor(m_moveReference->GetCursor(HIT_BODY));
            // One snapshot is taken per drag, here at its start.
            m_currentSide->PushUndo();
        }
    }

    // Placing cannot go on without a prototype.
    if (m_mode == EDIT_PLACING && !m_placingObject)
        m_mode = EDIT_IDLE;
    // The side may have filled up since the tool was chosen (a paste meanwhile).
    if (m_currentSide && m_mode == EDIT_PLACING && m_currentSide->RoomForObjects() < 1)
        m_mode = EDIT_IDLE;
    // Placing takes a snapshot and adds a clone of the prototype as a zero-size rect at the
    // (snapped) point. It then switches to resizing by the bottom-right handle, so the drag gives
    // the object its size. The prototype stays for later placements.
    if (m_currentSide && m_mode == EDIT_PLACING) {
        // A press outside the restraint ends placing and returns at once. The capture set above is
        // released on the button-up.
        if (OutsideRestraint(pt.x, pt.y)) {
            m_mode = EDIT_IDLE;
            return;
        }
        m_currentSide->PushUndo();
        UnselectAll();
        CDiagramEntity *obj = m_placingObject->Clone();
        if (m_snap)
            pt = CPoint(SnapX(pt.x), SnapY(pt.y));
        obj->SetRect(CRect(pt, pt));
        obj->Select(TRUE);
        AddObject(obj);
        m_mode = EDIT_RESIZING;
        m_subMode = HIT_BOTTOMRIGHT;
        m_resizeTarget = obj;
    }

    if (m_currentSide && m_mode == EDIT_IDLE) {
        if (!ctrl)
            UnselectAll();
        bool hitSomething = false;
        // Objects are tested from the end of the side's list, and the first hit wins because of
        // the break below.
        for (int i = m_currentSide->GetSize() - 1; i >= 0; --i) {
            CDiagramEntity *obj = m_currentSide->GetAt(i);
            CRect wr = obj->GetRect();
            ObjectToWindowRect(wr);
            const int hit = obj->HitTestRect(obj, point, wr);
            if (hit == HIT_NONE)
                continue;
            hitSomething = true;
            // A plain click selects only the hit object. A Ctrl+click toggles it and stays idle.
            if (!ctrl) {
                UnselectAll();
                obj->Select(TRUE);
            } else {
                obj->Select(obj->IsSelected() ? FALSE : TRUE);
            }
            if (!ctrl && hit == HIT_BODY) {
                ::SetCursor(obj->GetCursor(HIT_BODY));
                m_mode = EDIT_MOVING;
                // After a plain click the selection is normally just this object, and a null
                // reference makes OnMouseMove move the single selected object through
                // GetSelectedObject.
                m_moveReference = GetSelectCount() > 1 ? obj : nullptr;
                m_moveOffset = CPoint(point.x - wr.left, point.y - wr.top);
            } else if (!ctrl) {
                m_mode = EDIT_RESIZING;
                m_subMode = hit;
                m_resizeTarget = obj;
            } else {
                m_mode = EDIT_IDLE;
            }
            break;
        }
        // Only a started move or resize takes a snapshot. A Ctrl toggle does not.
        if (m_mode != EDIT_IDLE)
            m_currentSide->PushUndo();

        // The paper can be grabbed only when nothing is selected and the press falls within
        // m_paperGrabDistance inside the right or bottom edge. Example: width 800 and distance 5
        // gives x from 795 to 800.
        if (GetSelectCount() == 0 && m_paperResizeEnabled) {
            const CSize paper = GetPaperSize();
            const bool nearRight = pt.x >= paper.cx - m_paperGrabDistance && pt.x <= paper.cx;
            const bool nearBottom = pt.y >= paper.cy - m_paperGrabDistance && pt.y <= paper.cy;
            if (nearRight || nearBottom) {
                // m_paperSelected is set even when no resize handle is hit, and GetCursor then
                // shows the paper's handle cursors.
                m_paperSelected = TRUE;
                const int code = HitTestPaper(nullptr, pt.x, pt.y);
                if (code != HIT_NONE && code != HIT_BODY) {
                    m_mode = EDIT_PAPER_RESIZING;
                    m_subMode = code;
                    m_currentSide->PushUndo();
                }
            }
            Redraw();
        }

        // A Ctrl+click on an object only toggles it; the band starts on empty space.
        if (m_mode == EDIT_IDLE && !hitSomething) {
            // The band rect is kept in window pixels; FinishDrag converts it to object
            // coordinates.
            m_bandRect = CRect(point, point);
            m_mode = EDIT_BANDING;
        }
    }

    // Runs after the selection has settled, calling ShowPropertyDialog with FALSE for every object
    // left unselected.
    if (m_currentSide) {
        for (int i = 0; i < m_currentSide->GetSize(); ++i) {
            CDiagramEntity *obj = m_currentSide->GetAt(i);
            if (!obj->IsSelected())
                obj->ShowPropertyDialog(this, FALSE);
        }
    }

    if (m_mode != EDIT_IDLE)
        Redraw();
    CWnd::OnLButtonDown(flags, point);
}

void CDiagramEditor::OnMouseMove(UINT flags, CPoint point) {
    // Only active drags react to movement; a hovering placing tool does nothing until it is
    // pressed.
    if (m_mode == EDIT_IDLE || m_mode == EDIT_PLACING || !m_currentSide) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    CPoint pt = point;
    WindowToObjectPoint(pt);

    if (m_mode == EDIT_PAPER_RESIZING) {
        if (m_snap)
            pt = CPoint(SnapX(pt.x), SnapY(pt.y));
        // The paper stays at least 1 unit in each direction. Only handles on the right or bottom
        // change the size; left and top handles leave it as it is.
        const int x = std::max(pt.x, 1), y = std::max(pt.y, 1);
        CSize size = GetPaperSize();
        if (m_subMode == HIT_TOPRIGHT || m_subMode == HIT_RIGHTMIDDLE || m_subMode == HIT_BOTTOMRIGHT)
            size.cx = x;
        if (m_subMode == HIT_BOTTOMRIGHT || m_subMode == HIT_BOTTOMMIDDLE || m_subMode == HIT_BOTTOMLEFT)
            size.cy = y;
        // Under a restraint the paper cannot shrink past the objects. Example with margins: extent
        // 700 and right margin 20 keeps the width at least 720, and never below left margin plus
        // right margin.
        const CSize extent = GetObjectsExtent();
        if (m_restraint == RESTRAINT_PAPER) {
            size.cx = std::max(size.cx, extent.cx);
            size.cy = std::max(size.cy, extent.cy);
        } else if (m_restraint == RESTRAINT_MARGINS) {
            size.cx = std::max({size.cx, extent.cx + m_marginRight, m_marginLeft + m_marginRight});
            size.cy = std::max({size.cy, extent.cy + m_marginBottom, m_marginTop + m_marginBottom});
        }
        ChangePaperSize(size);
        AutoScroll(point);
    } else if (m_mode == EDIT_RESIZING) {
        if (m_snap)
            pt = CPoint(SnapX(pt.x), SnapY(pt.y));
        CDiagramEntity *obj = m_resizeTarget;
        if (obj && !obj->IsLocked()) {
            double left = obj->GetLeft(), top = obj->GetTop(), right = obj->GetRight(),
                   bottom = obj->GetBottom();
            const CSize minSize = obj->GetMinSize(), maxSize = obj->GetMaxSize();
            // Moves one edge to the point, then holds the distance to the fixed edge within the limits.
            auto follow = [](double &edge, double fixed, double target, int sign, int minimum, int maximum) {
                // A limit of -1 means none. Example for a left edge: right is 100, sign is -1,
                // minimum is 10, target 95. The width (95-100)*-1 = 5 is below 10, so the edge
                // goes to 90.
                edge = target;
                if (minimum != -1 && (edge - fixed) * sign < minimum)
                    edge = fixed + sign * minimum;
                if (maximum != -1 && (edge - fixed) * sign > maximum)
                    edge = fixed + sign * maximum;
            };
            const int sub = m_subMode;
            if (core::MovesLeft(sub))
                follow(left, right, pt.x, -1, minSize.cx, maxSize.cx);
            if (core::MovesRight(sub))
                follow(right, left, pt.x, +1, minSize.cx, maxSize.cx);
            if (core::MovesTop(sub))
                follow(top, bottom, pt.y, -1, minSize.cy, maxSize.cy);
            if (core::MovesBottom(sub))
                follow(bottom, top, pt.y, +1, minSize.cy, maxSize.cy);
            // References to the edges that follow the cursor. Only these are clamped to the
            // restraint; the opposite edges stay where they are.
            double &edgeX = core::MovesLeft(sub) ? left : right;
            double &edgeY = core::MovesTop(sub) ? top : bottom;
            RestrainPoint(edgeX, edgeY);
            obj->SetRect(left, top, right, bottom);
        }
        AutoScroll(point);
        Redraw();
    } else if (m_mode == EDIT_MOVING) {
        // The grab offset was stored in window pixels, so it is divided by the zoom to get object
        // units. Example: an offset of 30 at zoom 2 becomes 15.
        const CPoint d(RoundHalfUp(m_moveOffset.x / m_zoom), RoundHalfUp(m_moveOffset.y / m_zoom));
        if (CDiagramEntity *ref = m_moveReference) {
            if (!ref->IsLocked()) {
                double newLeft = pt.x - d.x, newTop = pt.y - d.y;
                if (m_snap) {
                    newLeft = SnapX(SaturatingTrunc(newLeft));
                    newTop = SnapY(SaturatingTrunc(newTop));
                }
                // The reference's delta is limited against the whole selection's box. Every other
                // selected, unlocked object then moves by the same delta, so the selection keeps
                // its layout.
                double dx = newLeft - ref->GetLeft(), dy = newTop - ref->GetTop();
                RestrainOffset(dx, dy);
                ref->SetRect(ref->GetLeft() + dx, ref->GetTop() + dy, ref->GetRight() + dx,
                             ref->GetBottom() + dy);
                for (int i = 0; i < m_currentSide->GetSize(); ++i) {
                    CDiagramEntity *obj = m_currentSide->GetAt(i);
                    if (obj != ref && obj->IsSelected() && !obj->IsLocked())
                        obj->MoveBy(dx, dy);
                }
            }
        } else if (CDiagramEntity *obj = GetSelectedObject(); obj && !obj->IsLocked()) {
            // A single object keeps its width and height, and RestrainRect slides it back inside
            // rather than squeezing it.
            const double w = obj->GetRight() - obj->GetLeft(), h = obj->GetBottom() - obj->GetTop();
            double newLeft = pt.x - d.x, newTop = pt.y - d.y;
            if (m_snap) {
                newLeft = SnapX(SaturatingTrunc(newLeft));
                newTop = SnapY(SaturatingTrunc(newTop));
            }
            double newRight = newLeft + w, newBottom = newTop + h;
            RestrainRect(newLeft, newTop, newRight, newBottom);
            obj->SetRect(newLeft, newTop, newLeft + w, newTop + h);
        }
        AutoScroll(point);
        Redraw();
    } else if (m_mode == EDIT_BANDING) {
        // The band is drawn by the paint pass; its start stays on the same place of the paper.
        const CSize s = AutoScroll(point);
        // AutoScroll returns how far the view scrolled. Shifting the band by that amount keeps its
        // start on the same spot of the paper, while its end follows the cursor.
        m_bandRect.OffsetRect(-s.cx, -s.cy);
        m_bandRect.right = point.x;
        m_bandRect.bottom = point.y;
        Redraw();
    }
    CWnd::OnMouseMove(flags, point);
}

void CDiagramEditor::FinishDrag() {
    if (m_currentSide) {
        if (m_mode == EDIT_MOVING) {
            for (int i = 0; i < m_currentSide->GetSize(); ++i) {
                CDiagramEntity *obj = m_currentSide->GetAt(i);
                if (!obj->IsSelected() || obj->IsLocked())
                    continue;
                CRect r = obj->GetRect();
                // At the end of a move each object's top-left is snapped on its own and its width
                // and height are kept.
                if (m_snap) {
                    const int w = r.Width(), h = r.Height();
                    r.left = SnapX(r.left);
                    r.top = SnapY(r.top);
                    r.right = r.left + w;
                    r.bottom = r.top + h;
                }
                MoveObject(obj, r);
            }
            // The snapshot was taken at the press; here the side is only marked modified.
            m_currentSide->SetModified(TRUE);
        } else if (m_mode == EDIT_RESIZING) {
            // Only the object being resized gets its moved edges snapped.
            CDiagramEntity *obj = m_resizeTarget;
            if (m_snap && obj && !obj->IsLocked()) {
                CRect r = obj->GetRect();
                const int sub = m_subMode;
                if (core::MovesLeft(sub))
                    r.left = SnapX(r.left);
                if (core::MovesRight(sub))
                    r.right = SnapX(r.right);
                if (core::MovesTop(sub))
                    r.top = SnapY(r.top);
                if (core::MovesBottom(sub))
                    r.bottom = SnapY(r.bottom);
                obj->SetRect(r);
            }
            m_currentSide->SetModified(TRUE);
        } else if (m_mode == EDIT_BANDING) {
            UnselectAll();
            CRect r = m_bandRect;
            WindowToObjectRect(r);
            // A click without a drag becomes a small rect around the point, so objects under the
            // click can still intersect it.
            if (r.TopLeft() == r.BottomRight())
                r.InflateRect(1, 1);
            for (int i = 0; i < m_currentSide->GetSize(); ++i) {
                CDiagramEntity *obj = m_currentSide->GetAt(i);
                if (obj->IntersectsRect(r))
                    obj->Select(TRUE);
            }
        }
    }
    m_bandRect.SetRectEmpty();
    m_moveReference = nullptr;
    m_resizeTarget = nullptr;
    Redraw();
    // With keep-placing on and a tool still armed, the next press places another object; otherwise
    // the tool is disarmed.
    if (m_keepPlacing && m_placingArmed && m_placingObject) {
        m_mode = EDIT_PLACING;
    } else {
        m_placingArmed = FALSE;
        m_mode = EDIT_IDLE;
    }
    m_subMode = 0;
}

void CDiagramEditor::OnLButtonUp(UINT flags, CPoint point) {
    ReleaseCapture();
    // ReleaseCapture sends the capture change first, so FinishDrag may already have run. This
    // second call finds no drag mode and only resets state.
    FinishDrag();
    CWnd::OnLButtonUp(flags, point);
}

void CDiagramEditor::OnCaptureChanged(CWnd *wnd) {
    // Losing capture in the middle of a drag ends it as a button-up would, so no drag state is
    // left behind.
    if (m_mode == EDIT_MOVING || m_mode == EDIT_RESIZING || m_mode == EDIT_BANDING ||
        m_mode == EDIT_PAPER_RESIZING) {
        FinishDrag();
    }
    CWnd::OnCaptureChanged(wnd);
}

void CDiagramEditor::OnLButtonDblClk(UINT flags, CPoint point) {
    // A double-click opens properties only when exactly one object is selected.
    ShowSelectedProperties();
    CWnd::OnLButtonDblClk(flags, point);
}

void CDiagramEditor::OnRButtonDown(UINT flags, CPoint point) {
    if (m_currentSide) {
        CPoint pt = point;
        WindowToObjectPoint(pt);
        for (int i = 0; i < m_currentSide->GetSize(); ++i) {
            CDiagramEntity *obj = m_currentSide->GetAt(i);
            // An unselected object under the press becomes the only selection. The loop goes on,
            // so if several overlap, the last one hit wins.
            if (obj->HitTest(obj, pt) == HIT_BODY && !obj->IsSelected()) {
                UnselectAll();
                obj->Select(TRUE);
            }
        }
        Redraw();
        // A right press cancels placing and disarms the tool, while the prototype stays held.
        m_mode = EDIT_IDLE;
        m_placingArmed = FALSE;
    }
    CWnd::OnRButtonDown(flags, point);
}

void CDiagramEditor::OnRButtonUp(UINT flags, CPoint point) {
    // The menu needs screen coordinates; the hit test needs object coordinates.
    CPoint screen = point;
    ClientToScreen(&screen);
    CPoint pt = point;
    WindowToObjectPoint(pt);
    // The object's own menu is shown only when exactly one object is selected and the release is
    // on its body. Otherwise the editor menu appears.
    CDiagramEntity *obj = GetSelectCount() == 1 ? GetSelectedObject() : nullptr;
    if (obj && obj->HitTest(obj, pt) == HIT_BODY)
        obj->ShowContextMenu(screen.x, screen.y, this);
    else
        ShowEditorMenu(screen.x, screen.y);
    CWnd::OnRButtonUp(flags, point);
}

void CDiagramEditor::ShowEditorMenu(int screenX, int screenY) {
    // The popup menu is created on first use and reused afterwards.
    if (!m_popupMenu)
        m_popupMenu = new CDiagramMenu;
    if (CMenu *menu = m_popupMenu->BuildMenu(this))
        menu->TrackPopupMenu(TPM_RIGHTBUTTON, screenX, screenY, this);
}

BOOL CDiagramEditor::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Every id in the object command range is handled by OnObjectMenuCommand, with its room check
    // and snapshot.
    if (id >= kObjectCommandFirst && id <= kObjectCommandLast) {
        OnObjectMenuCommand(id);
        return TRUE;
    }
    switch (id) {
    case ID_EDIT_CUT:
        Cut();
        return TRUE;
    case ID_EDIT_COPY:
        Copy();
        return TRUE;
    case ID_EDIT_PASTE:
        Paste();
        return TRUE;
    case ID_EDIT_GROUP:
        GroupSelected();
        return TRUE;
    case ID_EDIT_UNGROUP:
        UngroupSelected();
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}

// ---- cursor -----------------------------------------------------------------------------

BOOL CDiagramEditor::OnSetCursor(CWnd *wnd, UINT hitTest, UINT message) {
    // A null cursor from GetCursor leaves the choice to the default handling.
    if (HCURSOR cursor = GetCursor()) {
        ::SetCursor(cursor);
        return TRUE;
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

HCURSOR CDiagramEditor::GetCursor() {
    // The crosshair shows all the time while a tool is waiting to be placed.
    if (m_mode == EDIT_PLACING)
        return LoadCursor(nullptr, IDC_CROSS);
    if (!m_currentSide)
        return nullptr;
    const DWORD pos = GetMessagePos();
    // The position comes from the last message. Each half is sign-extended from 16 bits, because
    // screen coordinates can be negative on extra monitors.
    CPoint point(static_cast<int16_t>(LOWORD(pos)), static_cast<int16_t>(HIWORD(pos)));
    ScreenToClient(&point);
    HCURSOR cursor = nullptr;
    for (int i = 0; i < m_currentSide->GetSize(); ++i) {
        CDiagramEntity *obj = m_currentSide->GetAt(i);
        if (!obj->IsSelected())
            continue;
        CRect wr = obj->GetRect();
        ObjectToWindowRect(wr);
        const int hit = obj->HitTestRect(obj, point, wr);
        // Only handle codes in the HIT_TOPLEFT..HIT_RIGHTMIDDLE range set a cursor. A later
        // selected object overrides an earlier one.
        if (hit >= HIT_TOPLEFT && hit <= HIT_RIGHTMIDDLE)
            cursor = obj->GetCursor(hit);
    }
    if (!cursor && m_paperSelected) {
        const int code = HitTestPaper(nullptr, point.x, point.y);
        if (code >= HIT_TOPLEFT && code <= HIT_RIGHTMIDDLE)
            cursor = GetCursorForHitCode(code);
    }
    return cursor;
}

// ---- keyboard ---------------------------------------------------------------------------

namespace {

enum class Needs { Nothing, Ctrl, Shift };

// One key binding. group is the m_keyMask bit that enables it, and dirX/dirY give the arrow
// direction. Needs::Nothing matches with any modifiers held, so the Shift and Ctrl rows for a key
// sit before its plain row.
struct KeyRow {
    UINT key;
    UINT group;
    Needs needs;
    void (CDiagramEditor::*action)(); // null for the arrows
    int dirX, dirY;
};

// First matching row acts.
const KeyRow kKeyTable[] = {
    {VK_DOWN, KEY_ARROWS, Needs::Nothing, nullptr, 0, +1},
    {VK_UP, KEY_ARROWS, Needs::Nothing, nullptr, 0, -1},
    {VK_LEFT, KEY_ARROWS, Needs::Nothing, nullptr, -1, 0},
    {VK_RIGHT, KEY_ARROWS, Needs::Nothing, nullptr, +1, 0},
    {VK_DELETE, KEY_DELETE, Needs::Shift, &CDiagramEditor::Cut, 0, 0},
    {VK_DELETE, KEY_DELETE, Needs::Nothing, &CDiagramEditor::DeleteSelected, 0, 0},
    {VK_INSERT, KEY_INSERT, Needs::Shift, &CDiagramEditor::Paste, 0, 0},
    {VK_INSERT, KEY_INSERT, Needs::Nothing, &CDiagramEditor::DuplicateSelection, 0, 0},
    {VK_RETURN, KEY_CTRL, Needs::Ctrl, &CDiagramEditor::ShowSelectedProperties, 0, 0},
    {'A', KEY_CTRL, Needs::Ctrl, &CDiagramEditor::SelectAll, 0, 0},
    {'X', KEY_CTRL, Needs::Ctrl, &CDiagramEditor::Cut, 0, 0},
    {'V', KEY_CTRL, Needs::Ctrl, &CDiagramEditor::Paste, 0, 0},
    {'C', KEY_CTRL, Needs::Ctrl, &CDiagramEditor::Copy, 0, 0},
    {'Z', KEY_CTRL, Needs::Ctrl, &CDiagramEditor::Undo, 0, 0},
    {VK_NEXT, KEY_PGUPDOWN, Needs::Ctrl, &CDiagramEditor::SendSelectedToBack, 0, 0},
    {VK_PRIOR, KEY_PGUPDOWN, Needs::Ctrl, &CDiagramEditor::BringSelectedToFront, 0, 0},
    {VK_NEXT, KEY_PGUPDOWN, Needs::Nothing, &CDiagramEditor::MoveSelectedBackward, 0, 0},
    {VK_PRIOR, KEY_PGUPDOWN, Needs::Nothing, &CDiagramEditor::MoveSelectedForward, 0, 0},
};

} // namespace

void CDiagramEditor::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // A zero mask turns all editor keys off, Escape and zoom included.
    if (m_keyMask == 0) {
        CWnd::OnKeyDown(key, repeat, flags);
        return;
    }
    const bool shift = GetAsyncKeyState(VK_SHIFT) != 0;
    const bool ctrl = GetAsyncKeyState(VK_CONTROL) != 0;

    if (m_currentSide) {
        // With snap on, an arrow step is one grid cell in object units; otherwise it is one screen
        // pixel. Either way it is at least 1. Example: grid 10 at zoom 2 gives 5; without snap,
        // zoom 0.5 gives 2 and zoom 2 gives 1.
        const double stepX = m_snap ? std::max(m_gridSize.cx / m_zoom, 1.0) : std::max(1.0 / m_zoom, 1.0);
        const double stepY = m_snap ? std::max(m_gridSize.cy / m_zoom, 1.0) : std::max(1.0 / m_zoom, 1.0);
        for (const KeyRow &row : kKeyTable) {
            if (row.key != key || !(m_keyMask & row.group))
                continue;
            if ((row.needs == Needs::Ctrl && !ctrl) || (row.needs == Needs::Shift && !shift))
                continue;
            // Arrow rows have no action: Shift resizes and a plain press moves, each by one step.
            if (row.action) {
                (this->*row.action)();
            } else if (shift) {
                ArrowResize(row.dirX * stepX, row.dirY * stepY);
            } else {
                ArrowMove(row.dirX * stepX, row.dirY * stepY);
            }
            break;
        }
        // The view is redrawn after every key while a side exists, even when no row matched.
        Redraw();
    }

    if (key == VK_ESCAPE && (m_keyMask & KEY_ESCAPE)) {
        // Escape ends the current mode and disarms the tool, but keeps the prototype.
        m_mode = EDIT_IDLE;
        m_placingArmed = FALSE;
    }
    if (m_keyMask & KEY_PLUSMINUS) {
        // The numpad plus and minus keys zoom by m_zoomStep.
        if (key == VK_ADD)
            SetZoom(m_zoom + m_zoomStep);
        else if (key == VK_SUBTRACT)
            SetZoom(m_zoom - m_zoomStep);
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

UINT CDiagramEditor::OnGetDlgCode() {
    // Asks for every key, so arrows, Enter and Escape reach OnKeyDown even inside a dialog.
    return DLGC_WANTALLKEYS;
}

void CDiagramEditor::ArrowMove(double dx, double dy) {
    // The offset is limited once for the whole selection before any object moves. Each object is
    // then snapped, clamped and rounded on its own, and locked ones are skipped through
    // MoveObject.
    RestrainOffset(dx, dy);
    m_currentSide->PushUndo();
    for (int i = 0; i < m_currentSide->GetSize(); ++i) {
        CDiagramEntity *obj = m_currentSide->GetAt(i);
        if (!obj->IsSelected())
            continue;
        const double w = obj->GetRight() - obj->GetLeft(), h = obj->GetBottom() - obj->GetTop();
        double left = obj->GetLeft() + dx, top = obj->GetTop() + dy;
        if (m_snap) {
            left = SnapX(SaturatingTrunc(left));
            top = SnapY(SaturatingTrunc(top));
        }
        double right = left + w, bottom = top + h;
        RestrainRect(left, top, right, bottom);
        MoveObject(obj, CRect(RoundHalfUp(left), RoundHalfUp(top), RoundHalfUp(right), RoundHalfUp(bottom)));
    }
    m_currentSide->SetModified(TRUE);
}

void CDiagramEditor::ArrowResize(double dx, double dy) {
    // One snapshot per key press. Only the right and bottom edges move, and the offset is limited
    // as if the selection's box were being moved.
    m_currentSide->PushUndo();
    RestrainOffset(dx, dy);
    for (int i = 0; i < m_currentSide->GetSize(); ++i) {
        CDiagramEntity *obj = m_currentSide->GetAt(i);
        if (!obj->IsSelected() || obj->IsLocked())
            continue;
        double right = obj->GetRight() + dx, bottom = obj->GetBottom() + dy;
        if (m_snap) {
            right = SnapX(SaturatingTrunc(right));
            bottom = SnapY(SaturatingTrunc(bottom));
        }
        obj->SetRect(obj->GetLeft(), obj->GetTop(), right, bottom);
    }
    m_currentSide->SetModified(TRUE);
}
