// CPropertyBarcodeDlg: the barcode object's dialog (template 158): symbology, data with the
// field-code buttons, position and bar height, rotation, ratio, the human-readable text and
// the lock, with a live preview of the symbol. The hidden controls (width, line width,
// border, actual size, colour, font) carry the object's values through OK unchanged.
#pragma once

#include "app/dialogs/FieldCodeGroup.h"
#include "app/dialogs/FontButton.h"
#include "app/dialogs/PropertyDialog.h"
#include "objects/BarcodePreview.h"

enum : int {
    IDD_PROPERTY_BARCODE = 158,
    IDC_BARCODE_SYMBOLOGY = 1097,
    IDC_BARCODE_RATIO = 1098,
    IDC_BARCODE_DATA = 1099,
    IDC_BARCODE_LEFT = 1102,
    IDC_BARCODE_LEFT_SPIN = 1103,
    IDC_BARCODE_TOP = 1104,
    IDC_BARCODE_TOP_SPIN = 1106,
    IDC_BARCODE_HEIGHT = 1105,
    IDC_BARCODE_HEIGHT_SPIN = 1107,
    IDC_BARCODE_WIDTH = 1109,
    IDC_BARCODE_WIDTH_SPIN = 1108,
    IDC_BARCODE_PREVIEW = 1110,
    IDC_BARCODE_LINE_COLOR = 1112,
    IDC_BARCODE_LINE_WIDTH = 1113,
    IDC_BARCODE_BORDER = 1114,
    IDC_BARCODE_LINE_WIDTH_SPIN = 1115,
    IDC_BARCODE_LOCK = 1116,
    IDC_BARCODE_ACTUAL_SIZE = 1118,
    IDC_BARCODE_ROTATE_0 = 1119,
    IDC_BARCODE_ROTATE_90 = 1120,
    IDC_BARCODE_ROTATE_180 = 1121,
    IDC_BARCODE_ROTATE_270 = 1122,
    IDC_BARCODE_SHOW_TEXT = 1123,
    IDC_BARCODE_FONT_BUTTON = 1135,
    IDC_BARCODE_FONT_LABEL = 1136,
    IDC_BARCODE_WINDOWS_FONT = 1201,
    IDC_BARCODE_PRINTER_FONT = 1202,
    IDC_BARCODE_OPERATOR = 1203,
};

// The ratio list: "2:4", "2:5", "3:6".
int RatioToListIndex(double ratio);
double ListIndexToRatio(int index);

class CPropertyBarcodeDlg : public app::PropertyDialog {
public:
    CPropertyBarcodeDlg();
    void OnInitDialog() override;
    void ObjectToControls() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;
    void OnEditChange(int id) override;
    void OnPaintControl(int id, CDC &dc, const CRect &client, COLORREF face) override;

    const CBarcodePreview &Preview() const { return m_preview; }

private:
    void ApplyFontSource();
    void UpdatePreview();

    app::LengthField *m_left = nullptr;
    app::LengthField *m_top = nullptr;
    app::LengthField *m_height = nullptr;
    app::LengthField *m_width = nullptr;
    app::WidthField *m_lineWidth = nullptr;
    app::FieldCodeGroup m_codes;
    CBarcodePreview m_preview;

    int m_rotation = 0;
    int m_showText = 1;
    int m_fontSource = 1;
    // Plain value holders of the hidden font and colour pickers: what the object had comes
    // back unchanged.
    // The human-readable text's font and colour (the button is hidden in the template).
    app::FontButton m_font{IDC_BARCODE_FONT_BUTTON, IDC_BARCODE_FONT_LABEL};
    COLORREF m_lineColor = 0;
    CString m_bitmapFile;
};
