// CTabrinoEditor: the editing window the program uses. It reports its scroll positions,
// its zoom and the mouse to its parent window (the view keeps the rulers in step with
// them) and draws a label side for printing in any of the four output modes.
#pragma once

#include "core/DiagramEditor.h"
#include "platform/SharedPictures.h"

// Registered window messages sent to the editor's parent, lParam 0:
//  REPORT_EDITOR_HSCROLL / _VSCROLL: wParam = the scroll position after the change;
//  REPORT_EDITOR_ZOOM: wParam = zoom x 100, truncated;
//  REPORT_EDITOR_MOUSE: wParam = const CPoint* (client coordinates), valid during the call;
//  REPORT_EDITOR_SELECTED_OBJECT_MOVING: wParam = const CRect* (the frontmost selected
//  object's rectangle in object coordinates), valid during the call.
extern const UINT REPORT_EDITOR_HSCROLL;
extern const UINT REPORT_EDITOR_VSCROLL;
extern const UINT REPORT_EDITOR_ZOOM;
extern const UINT REPORT_EDITOR_MOUSE;
extern const UINT REPORT_EDITOR_SELECTED_OBJECT_MOVING;

class CTabrinoEditor : public CDiagramEditor {
public:
    CTabrinoEditor() = default;
    ~CTabrinoEditor() override = default;

    void SetZoom(double zoom) override;
    void ResetState() override;
    void SetHScrollPos(int pos) override;
    void SetVScrollPos(int pos) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;

    // Draws the side as the screen does, but the objects in the given output mode.
    virtual void DrawLabel(CDC *dc, int mode, CRect rect);
    // Print pass: unselects everything (no handles), then paper and objects in the mode.
    // In the serial and USB modes the objects send printer commands instead of drawing.
    virtual void PrintLabel(CDC *dc, int mode, CRect rect, double zoom);
    // 1 when the paper is taller than wide, else 2.
    int GetPaperOrientation() const;

    // Background image (nothing in the program sets one). An empty path does nothing; a
    // file that cannot be loaded says "Can't load image file." and keeps the image there was.
    void SetBackgroundImage(CString path);
    CString GetBackgroundImagePath() const { return m_backgroundImagePath; }
    // Turns the image to the given quarter turns (0 to 3) from the ones it has.
    virtual void RotateBackgroundImage(int angle);
    virtual int GetBackgroundRotation() const { return m_backgroundRotation; }
    // Stretched into the margin frame of the paper rectangle.
    virtual void DrawBackgroundImage(CDC *dc, CRect rect, double zoom);
    const platform::Raster &GetBackgroundImage() const;

private:
    void Report(UINT message, WPARAM wParam);
    // Runs a change of the scroll bars' ranges and reports the positions the bars kept
    // where the change moved them (less to scroll than the position was).
    template <typename Change> void ReportingMovedPositions(Change change);

    int m_backgroundRotation = 0;
    platform::SharedRaster m_backgroundImage; // shared with everything showing the same file
    CString m_backgroundImagePath;
};
