/*
 * Wraps the diagram editor so that each change of scroll position, zoom or mouse is passed on to
 * the parent window as a registered message, sent synchronously after the base class has acted.
 * Size and zoom changes go through ReportingMovedPositions, which compares the bar positions
 * before and after and reports only the bars that moved. It also draws a label side for the screen
 * or for printing, and keeps an optional background image, shared through SharedRaster, together
 * with its quarter-turn rotation.
 */
#include "core/TabrinoEditor.h"

#include <cstdio>

#include "core/DiagramEntityContainer.h"
#include "core/TabrinoDoc.h"
#include "platform/DC.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"

// These ids are registered during static initialisation, and a registered name gives the same id
// to every window, so the parent can compare against these constants.
const UINT REPORT_EDITOR_HSCROLL = RegisterWindowMessage(L"REPORT_EDITOR_HSCROLL");
const UINT REPORT_EDITOR_VSCROLL = RegisterWindowMessage(L"REPORT_EDITOR_VSCROLL");
const UINT REPORT_EDITOR_ZOOM = RegisterWindowMessage(L"REPORT_EDITOR_ZOOM");
const UINT REPORT_EDITOR_MOUSE = RegisterWindowMessage(L"REPORT_EDITOR_MOUSE");
const UINT REPORT_EDITOR_SELECTED_OBJECT_MOVING =
    RegisterWindowMessage(L"REPORT_EDITOR_SELECTED_OBJECT_MOVING");

// SendMessage waits until the parent has handled the message, which keeps the pointers passed in
// wParam valid; without a parent nothing is reported.
void CTabrinoEditor::Report(UINT message, WPARAM wParam) {
    if (CWnd *parent = GetParent())
        parent->SendMessage(message, wParam, 0);
}

// The positions are read before change runs, so a resize or zoom that leaves a bar where it was
// sends nothing for that bar.
template <typename Change> void CTabrinoEditor::ReportingMovedPositions(Change change) {
    const int h = GetScrollPos(SB_HORZ), v = GetScrollPos(SB_VERT);
    change();
    // The rulers stand on the page only while they know where it is scrolled to.
    if (GetScrollPos(SB_HORZ) != h)
        Report(REPORT_EDITOR_HSCROLL, static_cast<WPARAM>(GetScrollPos(SB_HORZ)));
    if (GetScrollPos(SB_VERT) != v)
        Report(REPORT_EDITOR_VSCROLL, static_cast<WPARAM>(GetScrollPos(SB_VERT)));
}

void CTabrinoEditor::SetZoom(double zoom) {
    ReportingMovedPositions([&] { CDiagramEditor::SetZoom(zoom); });
    // The zoom goes out as truncated percent, so a zoom of 1.256 is sent as 125.
    Report(REPORT_EDITOR_ZOOM, static_cast<WPARAM>(platform::SaturatingTrunc(GetZoom() * 100)));
}

void CTabrinoEditor::OnSize(UINT type, int cx, int cy) {
    ReportingMovedPositions([&] { CDiagramEditor::OnSize(type, cx, cy); });
}

void CTabrinoEditor::ResetState() {
    CDiagramEditor::ResetState();
    // The reset puts the zoom back to 2.0; the rulers must hear of it like any other zoom.
    if (IsWindow())
        Report(REPORT_EDITOR_ZOOM, static_cast<WPARAM>(platform::SaturatingTrunc(GetZoom() * 100)));
}

void CTabrinoEditor::SetHScrollPos(int pos) {
    CDiagramEditor::SetHScrollPos(pos);
    // The position the bar actually took is reported, not pos, so the parent sees whatever the
    // base class settled on.
    Report(REPORT_EDITOR_HSCROLL, static_cast<WPARAM>(GetScrollPos(SB_HORZ)));
}

void CTabrinoEditor::SetVScrollPos(int pos) {
    CDiagramEditor::SetVScrollPos(pos);
    Report(REPORT_EDITOR_VSCROLL, static_cast<WPARAM>(GetScrollPos(SB_VERT)));
}

void CTabrinoEditor::OnMouseMove(UINT flags, CPoint point) {
    CDiagramEditor::OnMouseMove(flags, point);
    // point lives on this stack frame, so its address is only good while the parent handles the
    // message.
    Report(REPORT_EDITOR_MOUSE, reinterpret_cast<WPARAM>(&point));
    // Whenever an object is selected, its rectangle is sent on every mouse move, not only during a
    // drag.
    if (CDiagramEntity *obj = GetSelectedObject()) {
        CRect rect = obj->GetRect();
        Report(REPORT_EDITOR_SELECTED_OBJECT_MOVING, reinterpret_cast<WPARAM>(&rect));
    }
}

void CTabrinoEditor::DrawLabel(CDC *dc, int mode, CRect rect) {
    DrawPaper(dc, rect, m_zoom);
    if (m_gridVisible)
        DrawGrid(dc, rect, m_zoom);
    if (m_marginsVisible)
        DrawMargins(dc, rect, m_zoom);
    DrawObjects(dc, mode, m_zoom);
    if (m_paperResizeEnabled && m_paperSelected)
        DrawHandles(dc);
}

void CTabrinoEditor::PrintLabel(CDC *dc, int mode, CRect rect, double zoom) {
    // Unlike DrawLabel, this draws no grid, margins or paper handles.
    UnselectAll();
    DrawPaper(dc, rect, zoom);
    DrawObjects(dc, mode, zoom);
}

int CTabrinoEditor::GetPaperOrientation() const {
    const CSize paper = GetPaperSize();
    // Only strictly taller paper counts as 1, so square paper (100 by 100) gives 2.
    return paper.cy > paper.cx ? 1 : 2;
}

void CTabrinoEditor::SetBackgroundImage(CString path) {
    if (path.IsEmpty())
        return;
    platform::SharedRaster image = platform::LoadSharedPicture(platform::WideToUtf8(path.c_str()));
    if (!image) {
        ShowMessage(L"Can't load image file.");
        return;
    }
    m_backgroundImage = std::move(image);
    m_backgroundImagePath = path;
}

void CTabrinoEditor::RotateBackgroundImage(int angle) {
    if (!m_backgroundImage)
        return;
    // The double modulo keeps the difference in 0 to 3: from rotation 3 to angle 1 gives (-2 % 4 +
    // 4) % 4 = 2 quarter turns.
    const int turn = ((angle - m_backgroundRotation) % 4 + 4) % 4;
    if (turn != 0) {
        // A turn that does not fit the memory for pictures keeps the image as it is.
        if (platform::SharedRaster turned = platform::TurnSharedPicture(m_backgroundImage, turn))
            m_backgroundImage = std::move(turned);
        Invalidate();
    }
    m_backgroundRotation = angle;
}

const platform::Raster &CTabrinoEditor::GetBackgroundImage() const {
    // A function-static empty Raster lets callers always receive a reference, even with no image.
    static const platform::Raster none;
    return m_backgroundImage ? *m_backgroundImage : none;
}

void CTabrinoEditor::DrawBackgroundImage(CDC *dc, CRect rect, double zoom) {
    if (!m_backgroundImage)
        return;
    // Each margin is scaled by zoom and rounded, for example margin 5 at zoom 2 insets by 10
    // pixels.
    dc->StretchImage(*m_backgroundImage,
                     CRect(rect.left + platform::RoundHalfUp(m_marginLeft * zoom),
                           rect.top + platform::RoundHalfUp(m_marginTop * zoom),
                           rect.right - platform::RoundHalfUp(m_marginRight * zoom) - 1,
                           rect.bottom - platform::RoundHalfUp(m_marginBottom * zoom) - 1));
}
