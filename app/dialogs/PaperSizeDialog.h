// CPaperSizeDialog: paper colour and grid of the editing window (template 103). A grid
// size outside 1..100 keeps the dialog open with a message.
#pragma once

#include "app/dialogs/SODialog.h"

class CDiagramEditor;

// Registered at start-up with the paper dialog; nothing in the program sends or handles it.
extern const UINT REPORT_EDITOR_MEASUREMENT;

enum : int {
    IDD_PAPER_SIZE = 103,
    IDC_GRID_COLOR = 1057,
    IDC_PAPER_COLOR = 1053,
    IDC_SHOW_GRID = 1058,
    IDC_SNAP_TO_GRID = 1059,
    IDC_GRID_SIZE = 1061,
};

class CPaperSizeDialog : public CSODialog {
public:
    CPaperSizeDialog() : CSODialog(IDD_PAPER_SIZE) {}

    void SetEditor(CDiagramEditor *editor) { m_editor = editor; }
    CDiagramEditor *GetEditor() const { return m_editor; }
    void LoadFromEditor();

    void OnInitDialog() override;
    void OnOK() override;

    COLORREF m_paperColor = 0;
    COLORREF m_gridColor = 0;
    int m_showGrid = 0;
    int m_snapToGrid = 0;
    int m_gridSize = 0;

private:
    void ToControls();
    CDiagramEditor *m_editor = nullptr;
};
