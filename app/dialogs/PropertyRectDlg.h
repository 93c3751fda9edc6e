// CPropertyRectDlg: the rectangle's dialog (template 145): position and size in
// millimetres, the line width and the lock flag. OK always draws the outline and the fill.
#pragma once

#include "app/dialogs/PropertyDialog.h"

enum : int {
    IDD_PROPERTY_RECT = 145,
    IDC_RECT_LEFT = 1002,
    IDC_RECT_LEFT_SPIN = 1003,
    IDC_RECT_TOP = 1004,
    IDC_RECT_TOP_SPIN = 1008,
    IDC_RECT_WIDTH = 1009,
    IDC_RECT_WIDTH_SPIN = 1010,
    IDC_RECT_HEIGHT = 1011,
    IDC_RECT_HEIGHT_SPIN = 1012,
    IDC_RECT_LINE_WIDTH = 1014,
    IDC_RECT_LINE_WIDTH_SPIN = 1015,
    IDC_RECT_LOCK = 1092,
};

class CPropertyRectDlg : public app::PropertyDialog {
public:
    CPropertyRectDlg() : PropertyDialog(IDD_PROPERTY_RECT) {}
    void OnInitDialog() override;
    void ObjectToControls() override;
    void OnOK() override;

private:
    app::LengthField *m_left = nullptr;
    app::LengthField *m_top = nullptr;
    app::LengthField *m_width = nullptr;
    app::LengthField *m_height = nullptr;
    app::WidthField *m_lineWidth = nullptr;
    BOOL m_lock = FALSE;
};
