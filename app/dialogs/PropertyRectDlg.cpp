/*
 * Runs the rectangle's property dialog. OnInitDialog registers the length and line-width fields,
 * ObjectToControls shows the entity's box, line width and lock, and OnOK reads them back and
 * writes them onto the entity.
 */
#include "app/dialogs/PropertyRectDlg.h"

#include "core/DiagramEntity.h"

void CPropertyRectDlg::OnInitDialog() {
    m_left = &AddLength(IDC_RECT_LEFT, IDC_RECT_LEFT_SPIN);
    m_top = &AddLength(IDC_RECT_TOP, IDC_RECT_TOP_SPIN);
    m_width = &AddLength(IDC_RECT_WIDTH, IDC_RECT_WIDTH_SPIN);
    m_height = &AddLength(IDC_RECT_HEIGHT, IDC_RECT_HEIGHT_SPIN);
    m_lineWidth = &AddLineWidth(IDC_RECT_LINE_WIDTH, IDC_RECT_LINE_WIDTH_SPIN);
}

void CPropertyRectDlg::ObjectToControls() {
    const CDiagramEntity *e = GetEntity();
    // The shown left and top are the stored values minus 1.0. Width and height are edge
    // differences, so left 5 and right 25 give 20.
    FillLength(*m_left, e->GetLeft() - 1.0);
    FillLength(*m_top, e->GetTop() - 1.0);
    FillLength(*m_width, e->GetRight() - e->GetLeft());
    FillLength(*m_height, e->GetBottom() - e->GetTop());
    FillLineWidth(*m_lineWidth, e->GetLineWidth());
    m_lock = e->IsLocked();
    Controls().SetCheck(IDC_RECT_LOCK, m_lock != FALSE);
}

void CPropertyRectDlg::OnOK() {
    if (!HasWindow() || !BeginOK())
        return;
    CDiagramEntity *e = GetEntity();
    // The box and the line width are read before any setter changes the entity.
    const BoxEdges box = ReadBox(*e, *m_left, *m_top, *m_width, *m_height);
    const int width = ReadLineWidth(*m_lineWidth);
    m_lock = Controls().Checked(IDC_RECT_LOCK) ? TRUE : FALSE;
    e->SetLeft(box.left);
    e->SetTop(box.top);
    e->SetRight(box.right);
    e->SetBottom(box.bottom);
    e->SetLineWidth(width);
    // Fill and outline are forced on at every OK.
    e->SetNoFill(FALSE);
    e->SetNoOutline(FALSE);
    e->SetLocked(m_lock);
    FinishOK();
}
