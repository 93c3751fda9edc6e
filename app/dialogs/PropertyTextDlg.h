// CPropertyTextDlg: the text object's dialog (template 152): content with the field-code
// buttons, position, rotation, lock, and either a Windows font (font button) or one of the
// printer's own fonts with size and magnification. Hidden controls still carry their values
// between object and dialog.
#pragma once

#include "app/dialogs/FieldCodeGroup.h"
#include "app/dialogs/FontButton.h"
#include "app/dialogs/PropertyDialog.h"

enum : int {
    IDD_PROPERTY_TEXT = 152,
    IDC_TEXT_CONTENT = 1049,
    IDC_TEXT_LEFT = 1040,
    IDC_TEXT_LEFT_SPIN = 1041,
    IDC_TEXT_TOP = 1042,
    IDC_TEXT_TOP_SPIN = 1043,
    IDC_TEXT_WIDTH = 1044,
    IDC_TEXT_WIDTH_SPIN = 1045,
    IDC_TEXT_HEIGHT = 1046,
    IDC_TEXT_HEIGHT_SPIN = 1047,
    IDC_TEXT_LINE_WIDTH = 1037,
    IDC_TEXT_LINE_WIDTH_SPIN = 1038,
    IDC_TEXT_ROTATE_0 = 1124,
    IDC_TEXT_ROTATE_90 = 1125,
    IDC_TEXT_ROTATE_180 = 1126,
    IDC_TEXT_ROTATE_270 = 1127,
    IDC_TEXT_ALIGN_LEFT = 1142,
    IDC_TEXT_ALIGN_CENTER = 1143,
    IDC_TEXT_ALIGN_RIGHT = 1144,
    IDC_TEXT_LOCK = 1091,
    IDC_TEXT_WRAP_CHAR = 1092,
    IDC_TEXT_WRAP_WORD = 1093,
    IDC_TEXT_NOFILL = 1033,
    IDC_TEXT_NOOUTLINE = 1036,
    IDC_TEXT_FILL_COLOR = 1032,
    IDC_TEXT_LINE_COLOR = 1035,
    IDC_TEXT_WINDOWS_FONT = 1128,
    IDC_TEXT_PRINTER_FONT = 1129,
    IDC_TEXT_FONT_BUTTON = 1051,
    IDC_TEXT_FONT_LABEL = 1052,
    IDC_TEXT_FONT_SIZE = 1184,
    IDC_TEXT_HORZ_SCALE = 1186,
    IDC_TEXT_VERT_SCALE = 1187,
    IDC_TEXT_REVERSE = 1094,
};

class CPropertyTextDlg : public app::PropertyDialog {
public:
    CPropertyTextDlg();
    void OnInitDialog() override;
    void ObjectToControls() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;

private:
    void ApplyFontSource();

    app::LengthField *m_left = nullptr;
    app::LengthField *m_top = nullptr;
    app::LengthField *m_width = nullptr;
    app::LengthField *m_height = nullptr;
    app::WidthField *m_lineWidth = nullptr;
    app::FieldCodeGroup m_codes;
    app::FontButton m_font{IDC_TEXT_FONT_BUTTON, IDC_TEXT_FONT_LABEL};

    int m_lock = 0;
    int m_charWrap = 0; // the object base's flag
    int m_rotation = 0;
    int m_alignment = 0;
    int m_wrapByChar = 0;
    int m_wrapByWord = 0;
    int m_fontSource = 0;
    int m_printerFontSize = 0;
    int m_horzScale = 0;
    int m_vertScale = 0;
    int m_reverse = 0;
};
