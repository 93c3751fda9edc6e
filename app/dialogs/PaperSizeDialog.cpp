/*
 * Edits a CDiagramEditor's paper colour and grid. LoadFromEditor copies the editor's settings into
 * the members, and ToControls shows them. OnOK checks the grid size, reads every control back and
 * writes all of it to the editor before ending.
 */
#include "app/dialogs/PaperSizeDialog.h"

#include "core/DiagramEditor.h"
#include "platform/Numbers.h"
#include "platform/Wnd.h"

const UINT REPORT_EDITOR_MEASUREMENT = RegisterWindowMessage(L"REPORT_EDITOR_MEASUREMENT");

void CPaperSizeDialog::LoadFromEditor() {
    if (!m_editor)
        return;
    m_paperColor = m_editor->GetPaperColor();
    m_gridColor = m_editor->GetGridColor();
    m_showGrid = m_editor->IsGridVisible();
    m_snapToGrid = m_editor->GetSnap();
    // Only the width of the editor's grid size is kept; OnOK then sets a square grid from it.
    m_gridSize = m_editor->GetGridSize().cx;
    // Without a window the members only wait, and OnInitDialog shows them when the window is made.
    if (Window() && Window()->IsWindow())
        ToControls();
}

void CPaperSizeDialog::ToControls() {
    platform::DialogControls &c = Controls();
    c.SetColour(IDC_PAPER_COLOR, m_paperColor);
    c.SetColour(IDC_GRID_COLOR, m_gridColor);
    c.SetCheck(IDC_SHOW_GRID, m_showGrid != 0);
    c.SetCheck(IDC_SNAP_TO_GRID, m_snapToGrid != 0);
    c.SetText(IDC_GRID_SIZE, FormatString(L"%d", m_gridSize));
}

void CPaperSizeDialog::OnInitDialog() {
    ToControls();
}

void CPaperSizeDialog::OnOK() {
    const platform::DialogControls &c = Controls();
    // The whole text must be a number in range, as the framework's validation has it.
    const CString typed = CString(c.Text(IDC_GRID_SIZE)).Trim();
    const std::optional<double> size = platform::ParseDouble(typed.str());
    // The span check allows only digits and signs, so "50" passes while "12.5" or "1e2" is
    // refused, whatever ParseDouble makes of them.
    const bool whole = size && !typed.IsEmpty() && typed.SpanIncluding(L"0123456789+-") == typed;
    // The range is inclusive: 1 and 100 pass, while 0 and 101 keep the dialog open with the
    // members and the editor unchanged.
    if (!whole || *size < 1 || *size > 100) {
        Message(L"1에서 100 사이의 정수를 입력하십시오.");
        return;
    }
    m_gridSize = static_cast<int>(*size);
    m_paperColor = c.Colour(IDC_PAPER_COLOR);
    m_gridColor = c.Colour(IDC_GRID_COLOR);
    m_showGrid = c.Checked(IDC_SHOW_GRID);
    m_snapToGrid = c.Checked(IDC_SNAP_TO_GRID);
    if (m_editor) {
        m_editor->SetPaperColor(m_paperColor);
        m_editor->SetGridColor(m_gridColor);
        m_editor->SetGridVisible(m_showGrid);
        m_editor->SetSnap(m_snapToGrid);
        // The grid is square, with m_gridSize on both sides.
        m_editor->SetGridSize(CSize(m_gridSize, m_gridSize));
        m_editor->RedrawWindow();
    }
    EndDialog(IDOK);
}
