// CPropertyLineDlg: the line's dialog (template 146): both end points in millimetres, the
// line width and the lock flag. All four edges show one pixel less than stored.
#pragma once

#include "app/dialogs/PropertyDialog.h"

enum : int {
    IDD_PROPERTY_LINE = 146,
    IDC_LINE_LEFT = 1023,
    IDC_LINE_LEFT_SPIN = 1024,
    IDC_LINE_TOP = 1025,
    IDC_LINE_TOP_SPIN = 1026,
    IDC_LINE_RIGHT = 1027,
    IDC_LINE_RIGHT_SPIN = 1029,
    IDC_LINE_BOTTOM = 1028,
    IDC_LINE_BOTTOM_SPIN = 1030,
    IDC_LINE_WIDTH = 1019,
    IDC_LINE_WIDTH_SPIN = 1020,
    IDC_LINE_LOCK = 1093,
};

class CPropertyLineDlg : public app::PropertyDialog {
public:
    CPropertyLineDlg() : PropertyDialog(IDD_PROPERTY_LINE) {}
    void OnInitDialog() override;
    void ObjectToControls() override;
    void OnOK() override;

private:
    app::LengthField *m_edges[4] = {};
    app::WidthField *m_width = nullptr;
    BOOL m_lock = FALSE;
};
