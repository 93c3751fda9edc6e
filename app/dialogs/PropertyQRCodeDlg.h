// CPropertyQRCodeDlg: the QR code's dialog (template 202): the data with field-code
// buttons, position and size, version, level, mode and rotation (and four settings the
// template hides), the lock, and the object's own symbol in a preview.
#pragma once

#include "app/dialogs/FieldCodeGroup.h"
#include "app/dialogs/PicturePreview.h"
#include "app/dialogs/PropertyDialog.h"

enum : int {
    IDD_PROPERTY_QRCODE = 202,
    IDC_QR_LEFT = 1078,
    IDC_QR_LEFT_SPIN = 1082,
    IDC_QR_TOP = 1080,
    IDC_QR_TOP_SPIN = 1083,
    IDC_QR_WIDTH = 1079,
    IDC_QR_WIDTH_SPIN = 1045,
    IDC_QR_HEIGHT = 1081,
    IDC_QR_HEIGHT_SPIN = 1084,
    IDC_QR_LINE_WIDTH = 1037,
    IDC_QR_LINE_WIDTH_SPIN = 1038,
    IDC_QR_LOCK = 1090,
    IDC_QR_VERSION = 1177,
    IDC_QR_LEVEL = 1178,
    IDC_QR_MODE = 1182,
    IDC_QR_ROTATION = 1181,
    IDC_QR_OPTION1 = 1180,
    IDC_QR_OPTION2 = 1179,
    IDC_QR_OPTION3 = 1183,
    IDC_QR_ENCODING = 1176,
    IDC_QR_DATA = 1175,
    IDC_QR_IMAGE_PATH = 1131,
    IDC_QR_FIXED_RATIO = 1129,
    IDC_QR_BORDER = 1014,
    IDC_QR_LINE_COLOUR = 1077,
    IDC_QR_PREVIEW = 1074,
};

class CPropertyQRCodeDlg : public app::PropertyDialog {
public:
    CPropertyQRCodeDlg() : PropertyDialog(IDD_PROPERTY_QRCODE) {}
    void OnInitDialog() override;
    void ObjectToControls() override;
    void OnOK() override;
    void OnCommand(int id) override;
    // Enter in the (hidden) image path edit shows that file in the preview.
    bool OnEnterKey(int id) override;

    const CPicturePreview &Preview() const { return m_preview; }

private:
    app::LengthField *m_left = nullptr;
    app::LengthField *m_top = nullptr;
    app::LengthField *m_width = nullptr;
    app::LengthField *m_height = nullptr;
    app::WidthField *m_lineWidth = nullptr;
    app::FieldCodeGroup m_codes{{.contentEdit = IDC_QR_DATA}};
    CPicturePreview m_preview{IDC_QR_PREVIEW};
};
