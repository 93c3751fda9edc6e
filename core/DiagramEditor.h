// CDiagramEditor: the child window in which one side of a label is edited. It shows the
// side's paper at a zoom factor with an optional grid and margin frame, draws the side's
// objects, and turns mouse and keyboard input into changes of the side.
//
// Two coordinate spaces: object coordinates (the doubles in the objects, screen pixels at
// zoom 1.0) and window coordinates (client pixels: object coordinates times the zoom,
// minus the scroll position).
#pragma once

#include <vector>

#include "core/DiagramEntity.h"
#include "platform/Wnd.h"

class CDC;
class CDiagramEntityContainer;
class CDiagramMenu;
class CDocumentPrompt;

// Interaction modes.
enum : int {
    EDIT_IDLE = 0,
    EDIT_BANDING = 1,
    EDIT_MOVING = 2,
    EDIT_RESIZING = 3,
    EDIT_PLACING = 4,
    EDIT_PAPER_RESIZING = 5,
};

// The area that moved and resized objects must stay inside.
enum : int {
    RESTRAINT_NONE = 0,
    RESTRAINT_PAPER = 1,
    RESTRAINT_MARGINS = 2,
};

// Key groups the keyboard handler serves.
enum : UINT {
    KEY_ARROWS = 0x01,
    KEY_PGUPDOWN = 0x04,
    KEY_DELETE = 0x08,
    KEY_ESCAPE = 0x10,
    KEY_INSERT = 0x20,
    KEY_PLUSMINUS = 0x40,
    KEY_CTRL = 0x80,
    KEY_ALL = 0xFFFFFFFFu,
};

#ifndef ID_EDIT_GROUP
#define ID_EDIT_GROUP 57645
#endif
#ifndef ID_EDIT_UNGROUP
#define ID_EDIT_UNGROUP 57646
#endif

// Object context-menu commands arrive in this id range.
constexpr UINT kObjectCommandFirst = 100;
constexpr UINT kObjectCommandLast = 200;

class CDiagramEditor : public CWnd {
public:
    CDiagramEditor();
    ~CDiagramEditor() override;

    // ---- life and sides -----------------------------------------------------------------
    // sides points at side 0 of the document's pair; side 1 follows it.
    virtual BOOL Create(DWORD style, const CRect &rect, CWnd *parent, CDiagramEntityContainer *sides);
    using CWnd::Create;
    virtual void ResetState();
    virtual void ClearSide();
    void SetCurrentSide(int index);
    int GetCurrentSide() const { return m_sideIndex; }
    CDiagramEntityContainer *GetContainer() const { return m_currentSide; }
    // Where the editor's messages go; without one they are written to standard error.
    void SetPrompt(CDocumentPrompt *prompt) { m_prompt = prompt; }

    // ---- drawing ------------------------------------------------------------------------
    virtual void Draw(CDC *dc, CRect rect);
    virtual void DrawForPrint(CDC *dc, CRect rect, double zoom);
    virtual void FillBackground(CDC *dc, CRect rect);
    virtual void DrawPaper(CDC *dc, CRect rect, double zoom);
    virtual void DrawGrid(CDC *dc, CRect rect, double zoom);
    virtual void DrawMargins(CDC *dc, CRect rect, double zoom);
    virtual void DrawObjects(CDC *dc, int mode, double zoom);
    virtual void DrawHandles(CDC *dc);

    // ---- zoom ---------------------------------------------------------------------------
    virtual void SetZoom(double zoom);
    double GetZoom() const { return m_zoom; }
    void SetZoomStep(double step) { m_zoomStep = step; }
    double GetZoomStep() const { return m_zoomStep; }
    void SetZoomMax(double zoomMax) { m_zoomMax = zoomMax < 0 ? 0 : zoomMax; }
    double GetZoomMax() const { return m_zoomMax; }
    void SetZoomMin(double zoomMin) { m_zoomMin = zoomMin < 0 ? 0 : zoomMin; }
    double GetZoomMin() const { return m_zoomMin; }
    // No caller: fit the objects' extent into size, centre the objects, centre one object.
    void ZoomToFitObjects(CSize size);
    void CenterObjects();
    void CenterObject(CDiagramEntity *obj);

    // ---- editing operations -------------------------------------------------------------
    virtual void AddObject(CDiagramEntity *obj);
    virtual void MoveObject(CDiagramEntity *obj, const CRect &rect);
    // Takes ownership of the prototype; null stops placing.
    virtual void BeginPlacing(CDiagramEntity *prototype);
    virtual void SelectAll();
    virtual void UnselectAll();
    virtual void DeleteSelected();
    void DeleteAll();
    // Every object of both sides goes, and with them the sides' undo histories, which hold
    // the label's earlier states: no step undoes it (New). The sides count as changed, as a
    // deletion leaves them.
    void DeleteLabel();
    virtual void AlignLeft();
    virtual void AlignRight();
    virtual void AlignTop();
    virtual void AlignBottom();
    virtual void MatchSize();
    virtual void Cut();
    virtual void Copy();
    virtual void Paste();
    virtual void Undo();
    void GroupSelected();
    void UngroupSelected();
    void DuplicateSelection();
    void MoveSelectedForward();
    void MoveSelectedBackward();
    void BringSelectedToFront();
    void SendSelectedToBack();
    void ShowSelectedProperties();

    // Command states for menus and toolbars.
    BOOL CanCut() const { return IsAnySelected(); }
    BOOL CanCopy() const { return IsAnySelected(); }
    BOOL CanPaste() const;
    BOOL CanUndo() const;
    BOOL CanGroup() const { return GetSelectCount() > 1; }
    BOOL CanUngroup() const { return GetSelectCount() > 1; }

    // ---- paper --------------------------------------------------------------------------
    // 0 in a component reads as the client area's extent.
    CSize GetPaperSize() const;
    void SetPaperSize(CSize size);
    void ChangePaperSize(CSize size);
    void SetPaperColor(COLORREF color);
    COLORREF GetPaperColor() const { return m_paperColor; }
    void SetBackgroundColor(COLORREF color);
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    virtual int HitTestPaper(CDiagramEntity *obj, int x, int y);
    virtual CRect GetPaperHandleRect(int hitCode);
    virtual HCURSOR GetCursor();
    virtual HCURSOR GetCursorForHitCode(int hitCode);

    // ---- grid, snap, margins, other settings --------------------------------------------
    void SetGridVisible(BOOL visible);
    BOOL IsGridVisible() const { return m_gridVisible; }
    void SetGridColor(COLORREF color);
    COLORREF GetGridColor() const { return m_gridColor; }
    // Components below 1 are taken as 1.
    void SetGridSize(CSize size);
    CSize GetGridSize() const { return m_gridSize; }
    void SetGridPenStyle(int style);
    int GetGridPenStyle() const { return m_gridPenStyle; }
    void SetSnap(BOOL snap) { m_snap = snap; }
    BOOL GetSnap() const { return m_snap; }
    void SetMargins(int left, int top, int right, int bottom);
    void GetMargins(int &left, int &top, int &right, int &bottom) const;
    void SetMarginColor(COLORREF color);
    COLORREF GetMarginColor() const { return m_marginColor; }
    void SetMarginsVisible(BOOL visible);
    BOOL IsMarginsVisible() const { return m_marginsVisible; }
    void SetPaperResizeEnabled(BOOL enabled) { m_paperResizeEnabled = enabled; }
    BOOL IsPaperResizeEnabled() const { return m_paperResizeEnabled; }
    BOOL IsPaperSelected() const { return m_paperSelected; }
    void SetPaperGrabDistance(int distance) { m_paperGrabDistance = distance; }
    int GetPaperGrabDistance() const { return m_paperGrabDistance; }
    void SetRestraint(int restraint) { m_restraint = restraint; }
    int GetRestraint() const { return m_restraint; }
    void SetMarkerSize(CSize size) { m_markerSize = size; }
    CSize GetMarkerSize() const { return m_markerSize; }
    void SetKeyMask(UINT mask) { m_keyMask = mask; }
    UINT GetKeyMask() const { return m_keyMask; }
    // Takes ownership and deletes the menu held before.
    void SetPopupMenu(CDiagramMenu *menu);
    CDiagramMenu *GetPopupMenu() const { return m_popupMenu; }
    void SetKeepPlacing(BOOL keep);
    BOOL GetKeepPlacing() const { return m_keepPlacing; }
    virtual void SetMode(int mode, int subMode = 0);
    virtual int GetMode() const;
    int GetSubMode() const { return m_subMode; }
    virtual CDiagramEntity *GetPlacingObject() const;
    BOOL IsPlacing() const { return m_placingObject && m_placingArmed; }
    CRect GetBandRect() const { return m_bandRect; }

    // ---- selection queries over the current side -------------------------------------
    int GetObjectCount() const;
    CDiagramEntity *GetObjectAt(int index) const;
    BOOL IsAnySelected() const;
    int GetSelectCount() const;
    // The frontmost selected object, or null.
    CDiagramEntity *GetSelectedObject() const;

    void SetModified(BOOL modified);
    BOOL IsModified() const;
    void RefreshAllFromData();

    // ---- text lines ---------------------------------------------------------------------
    virtual void PaperToLine(std::vector<CString> &out);
    virtual BOOL PaperFromLine(const CString &line);
    virtual void ObjectsToLines(std::vector<CString> &out);

    // ---- coordinates --------------------------------------------------------------------
    void ObjectToWindowRect(CRect &rect) const;
    void WindowToObjectRect(CRect &rect) const;
    void WindowToObjectPoint(CPoint &point) const;
    int SnapX(int x) const;
    int SnapY(int y) const;

    // ---- scrolling ----------------------------------------------------------------------
    void SetupScrollbars();
    virtual void SetHScrollPos(int pos);
    virtual void SetVScrollPos(int pos);
    int ScrollHorz(int delta);
    int ScrollVert(int delta);
    CSize AutoScroll(CPoint point);

    // ---- restraint ----------------------------------------------------------------------
    BOOL OutsideRestraint(double x, double y) const;
    void RestrainPoint(double &x, double &y) const;
    void RestrainRect(double &left, double &top, double &right, double &bottom) const;
    void RestrainOffset(double &dx, double &dy) const;
    CSize GetObjectsExtent() const;

    // ---- message handlers ---------------------------------------------------------------
    void OnPaint(CDC *dc) override;
    BOOL OnEraseBkgnd(CDC *dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar *bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar *bar) override;
    BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() override;
    // A capture taken away mid-drag ends the drag as the button going up would.
    void OnCaptureChanged(CWnd *wnd) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual void OnObjectMenuCommand(UINT id);

protected:
    void Redraw();
    void ShowMessage(const CString &text);
    // Whether the current side has room for so many more objects; when not, the user is told
    // (the action's message takes the count the side would have and the bound).
    bool RoomFor(int more, const wchar_t *refusal);
    void ShowEditorMenu(int screenX, int screenY);
    // Ends a move, resize, band or paper drag at once. Everything that removes or replaces
    // objects calls it first, so no drag outlives the object it holds.
    void EndDrag();
    // The button-up half of a drag (also run when the capture is lost).
    void FinishDrag();
    int HScrollPos() const;
    int VScrollPos() const;
    void SetScrollPosOf(int bar, int pos);
    // A scroll-bar message on either bar: move, report through the setter, redraw.
    void ScrollFromBar(int bar, UINT code, UINT pos);
    int ScrollBy(int bar, int delta);
    void ArrowMove(double dx, double dy);
    void ArrowResize(double dx, double dy);
    void GetRestraintBounds(double &left, double &top, double &right, double &bottom) const;

    double m_zoom = 2.0;
    double m_zoomStep = 0.2;
    double m_zoomMax = 5.0;
    double m_zoomMin = 1.0;
    int m_mode = EDIT_IDLE;
    int m_subMode = 0;
    CRect m_bandRect;
    CPoint m_moveOffset;
    BOOL m_placingArmed = FALSE;
    BOOL m_keepPlacing = FALSE;
    CDiagramEntity *m_moveReference = nullptr; // not owning
    CDiagramEntity *m_resizeTarget = nullptr;  // not owning: the object whose handle was grabbed
    COLORREF m_paperColor;
    COLORREF m_backgroundColor;
    int m_paperGrabDistance = 10;
    BOOL m_paperResizeEnabled = FALSE;
    BOOL m_paperSelected = FALSE;
    BOOL m_snap = FALSE;
    BOOL m_gridVisible = FALSE;
    int m_gridPenStyle = 0;
    CSize m_gridSize{10, 10};
    COLORREF m_gridColor = RGB(0, 192, 0);
    BOOL m_marginsVisible = FALSE;
    COLORREF m_marginColor = RGB(128, 128, 255);
    int m_marginLeft = 0;
    int m_marginTop = 0;
    int m_marginRight = 0;
    int m_marginBottom = 0;
    int m_restraint = RESTRAINT_NONE;
    CSize m_markerSize{4, 4};
    UINT m_keyMask = KEY_ALL;
    CDiagramEntityContainer *m_currentSide = nullptr; // not owning
    CDiagramMenu *m_popupMenu = nullptr;              // owning
    CDiagramEntity *m_placingObject = nullptr;        // owning
    CDiagramEntityContainer *m_sides[2] = {nullptr, nullptr};
    int m_sideIndex = 0;
    CDocumentPrompt *m_prompt = nullptr; // not owning
};

namespace core {
// The fixed paper and surround colours of the editing window (not the desktop theme's).
constexpr COLORREF kPaperColor = RGB(255, 255, 255);
constexpr COLORREF kSurroundColor = RGB(128, 128, 128);
} // namespace core
