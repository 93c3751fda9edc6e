/*
 * Edits a line through four edge fields, a width and a lock. ObjectToControls shows each stored
 * edge one pixel less. OnOK adds that pixel back only to edges whose text was edited, so an edge
 * left untouched keeps its exact stored value. Every control is read before any setter touches the
 * object.
 */
#include "app/dialogs/PropertyLineDlg.h"

#include "core/DiagramEntity.h"

// The order of m_edges (left, top, right, bottom) must match the edge arrays in ObjectToControls
// and OnOK.
void CPropertyLineDlg::OnInitDialog() {
    m_edges[0] = &AddLength(IDC_LINE_LEFT, IDC_LINE_LEFT_SPIN);
    m_edges[1] = &AddLength(IDC_LINE_TOP, IDC_LINE_TOP_SPIN);
    m_edges[2] = &AddLength(IDC_LINE_RIGHT, IDC_LINE_RIGHT_SPIN);
    m_edges[3] = &AddLength(IDC_LINE_BOTTOM, IDC_LINE_BOTTOM_SPIN);
    m_width = &AddLineWidth(IDC_LINE_WIDTH, IDC_LINE_WIDTH_SPIN);
}

void CPropertyLineDlg::ObjectToControls() {
    const CDiagramEntity *e = GetEntity();
    // The end points keep their order: a line drawn leftwards shows right < left.
    const double edges[4] = {e->GetLeft(), e->GetTop(), e->GetRight(), e->GetBottom()};
    for (int i = 0; i < 4; ++i)
        FillLength(*m_edges[i], edges[i] - 1.0);
    FillLineWidth(*m_width, e->GetLineWidth());
    m_lock = e->IsLocked();
    Controls().SetCheck(IDC_LINE_LOCK, m_lock != FALSE);
}

void CPropertyLineDlg::OnOK() {
    // Without a window there are no controls to read, so the check comes before BeginOK and no
    // undo snapshot is taken for nothing.
    if (!HasWindow() || !BeginOK())
        return;
    CDiagramEntity *e = GetEntity();
    // Starting from the stored edges lets untouched fields pass through unchanged. A stored left
    // of 41 stays 41; a typed value of px becomes px + 1.
    double edges[4] = {e->GetLeft(), e->GetTop(), e->GetRight(), e->GetBottom()};
    for (int i = 0; i < 4; ++i)
        if (const std::optional<double> px = ReadLength(*m_edges[i]))
            edges[i] = *px + 1.0;
    const int width = ReadLineWidth(*m_width);
    m_lock = Controls().Checked(IDC_LINE_LOCK) ? TRUE : FALSE;
    e->SetLeft(edges[0]);
    e->SetTop(edges[1]);
    e->SetRight(edges[2]);
    e->SetBottom(edges[3]);
    e->SetLineWidth(width);
    e->SetLocked(m_lock);
    FinishOK();
}
