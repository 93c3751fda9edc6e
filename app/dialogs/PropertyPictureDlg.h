// CPropertyPictureDlg: the picture's dialog (template 104): the picture file, chosen with
// the image button and previewed, position and size, the rotation, fixed ratio and lock.
#pragma once

#include "app/dialogs/PicturePreview.h"
#include "app/dialogs/PropertyDialog.h"

enum : int {
    IDD_PROPERTY_PICTURE = 104,
    IDC_PIC_LEFT = 1078,
    IDC_PIC_LEFT_SPIN = 1082,
    IDC_PIC_TOP = 1080,
    IDC_PIC_TOP_SPIN = 1083,
    IDC_PIC_WIDTH = 1079,
    IDC_PIC_WIDTH_SPIN = 1045,
    IDC_PIC_HEIGHT = 1081,
    IDC_PIC_HEIGHT_SPIN = 1084,
    IDC_PIC_ROTATE_0 = 1088,
    IDC_PIC_ROTATE_90 = 1089,
    IDC_PIC_ROTATE_180 = 1086,
    IDC_PIC_ROTATE_270 = 1087,
    IDC_PIC_CHOOSE = 1073,
    IDC_PIC_PREVIEW = 1074,
    IDC_PIC_LOCK = 1090,
    IDC_PIC_FIXED_RATIO = 1129,
    IDC_PIC_PATH = 1131,
    IDC_PIC_ACTUAL_SIZE = 1118,
    IDC_PIC_BORDER = 1014,
    IDC_PIC_LINE_COLOUR = 1077,
    IDC_PIC_LINE_WIDTH = 1037,
    IDC_PIC_LINE_WIDTH_SPIN = 1038,
};

// The file dialog offers what the picture loader reads, and nothing else.
extern const wchar_t *const kPictureFileFilter;

class CPropertyPictureDlg : public app::PropertyDialog {
public:
    CPropertyPictureDlg() : PropertyDialog(IDD_PROPERTY_PICTURE) {}
    void OnInitDialog() override;
    void ObjectToControls() override;
    void OnOK() override;
    // The image button: OnChooseImage.
    void OnCommand(int id) override;
    // Chooses the picture file in the file dialog and previews it; the rotation starts again
    // at 0 degrees. Cancelling changes nothing.
    void OnChooseImage();
    // Enter in the (hidden) file path previews that file, after its data fields are filled.
    bool OnEnterKey(int id) override;

    const CPicturePreview &Preview() const { return m_preview; }

private:
    void ReadControls();
    void WriteControls();

    app::LengthField *m_left = nullptr;
    app::LengthField *m_top = nullptr;
    app::LengthField *m_width = nullptr;
    app::LengthField *m_height = nullptr;
    CPicturePreview m_preview{IDC_PIC_PREVIEW};
    CString m_path;
    int m_rotation = 0;
    BOOL m_fixedRatio = TRUE;
    BOOL m_lock = FALSE;
    BOOL m_actualSize = FALSE;
};
