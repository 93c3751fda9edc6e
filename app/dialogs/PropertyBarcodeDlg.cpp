/*
 * Runs the barcode object's property dialog. OnInitDialog registers the length and line-width
 * spins and fills the lists, ObjectToControls copies a CDiagramBarcode into the controls, and OnOK
 * checks the data against the chosen symbology before writing every control back. The field-code
 * group and the font button get the first look at each command, and UpdatePreview keeps the
 * preview in step with the symbology list and the data edit. ObjectToControls and OnOK dereference
 * the spin pointers that OnInitDialog sets, so OnInitDialog must run first.
 */
#include "app/dialogs/PropertyBarcodeDlg.h"

#include <utility>
#include <vector>

#include "objects/DiagramBarcode.h"
#include "objects/Symbologies.h"

namespace {

// A radio's position in this list is the rotation stored in the object.
constexpr std::initializer_list<int> kRotation = {IDC_BARCODE_ROTATE_0, IDC_BARCODE_ROTATE_90,
                                                  IDC_BARCODE_ROTATE_180, IDC_BARCODE_ROTATE_270};
// Position 0 is the Windows-font radio and position 1 the printer-font radio, matching
// m_fontSource.
constexpr std::initializer_list<int> kFontSource = {IDC_BARCODE_WINDOWS_FONT, IDC_BARCODE_PRINTER_FONT};

// Barcode settings: two-digit steps, no closing "!", the value emptied after each OK, and the
// barcode dialog's operator list.
app::FieldCodeOptions BarcodeCodes() {
    app::FieldCodeOptions o;
    o.contentEdit = IDC_BARCODE_DATA;
    o.operatorList = IDC_BARCODE_OPERATOR;
    o.counterNumberStart = L"00";
    o.variableNumberStart = L"01";
    o.counterBang = false;
    o.clearValueAfterOK = true;
    o.stepRule = app::CounterStepRule::TwoDigits;
    return o;
}

// Indexes 1 and 3, the second and fourth rotation radios, count as turned.
bool Turned(int rotation) {
    return rotation == 1 || rotation == 3;
}

} // namespace

int RatioToListIndex(double ratio) {
    if (ratio == 1.5)
        return 0;
    if (ratio == 2.0)
        return 1;
    return 2;
}

// Index 0 gives 1.5 and index 2 gives 3.8. Index 1, and any other index including a negative one,
// gives 2.0.
double ListIndexToRatio(int index) {
    if (index == 0)
        return 1.5;
    if (index == 2)
        return 3.8;
    return 2.0;
}

CPropertyBarcodeDlg::CPropertyBarcodeDlg() : PropertyDialog(IDD_PROPERTY_BARCODE), m_codes(BarcodeCodes()) {}

// The spins are made here because ObjectToControls fills them. The ratio list starts at entry 1,
// which reads back as 2.0, until an object sets it.
void CPropertyBarcodeDlg::OnInitDialog() {
    m_left = &AddLength(IDC_BARCODE_LEFT, IDC_BARCODE_LEFT_SPIN);
    m_top = &AddLength(IDC_BARCODE_TOP, IDC_BARCODE_TOP_SPIN);
    m_width = &AddLength(IDC_BARCODE_WIDTH, IDC_BARCODE_WIDTH_SPIN);
    m_height = &AddLength(IDC_BARCODE_HEIGHT, IDC_BARCODE_HEIGHT_SPIN);
    m_lineWidth = &AddLineWidth(IDC_BARCODE_LINE_WIDTH, IDC_BARCODE_LINE_WIDTH_SPIN);
    platform::DialogControls &c = Controls();
    std::vector<CString> symbologies;
    // The list keeps the symbologies in their table order, so a list index is the symbology number
    // the object stores.
    for (const objects::Symbology &s : objects::Symbologies())
        symbologies.emplace_back(s.name);
    c.SetItems(IDC_BARCODE_SYMBOLOGY, std::move(symbologies));
    c.SetItems(IDC_BARCODE_RATIO, {L"2:4", L"2:5", L"3:6"});
    c.SetSelection(IDC_BARCODE_RATIO, 1);
    ApplyFontSource();
    m_codes.Init(c);
}

void CPropertyBarcodeDlg::ApplyFontSource() {
    platform::DialogControls &c = Controls();
    // Any source other than 1 shows as the Windows font, and only then can the font button be
    // used.
    c.SelectRadio(kFontSource, m_fontSource == 1 ? 1 : 0);
    c.Enable(IDC_BARCODE_FONT_BUTTON, m_fontSource != 1);
}

void CPropertyBarcodeDlg::ObjectToControls() {
    const auto *bc = dynamic_cast<const CDiagramBarcode *>(GetEntity());
    if (!bc)
        return;
    platform::DialogControls &c = Controls();
    m_bitmapFile = bc->GetBitmapFile();
    m_lineColor = bc->GetLineColor();
    m_rotation = bc->GetRotation();
    const double width = bc->GetRight() - bc->GetLeft();
    // When turned, the height edit shows the box's width, the same length OnOK later applies to
    // both edges.
    const double height = Turned(m_rotation) ? width : bc->GetBottom() - bc->GetTop();
    // Left and top are shown 1.0 less than the values the object holds.
    FillLength(*m_left, bc->GetLeft() - 1.0);
    FillLength(*m_top, bc->GetTop() - 1.0);
    FillLength(*m_width, width);
    FillLength(*m_height, height);
    FillLineWidth(*m_lineWidth, bc->GetLineWidth());
    m_showText = bc->GetShowText();

    LOGFONT font{};
    font.lfHeight = bc->GetFontHeight();
    bc->GetFontName().str().copy(font.lfFaceName, LF_FACESIZE - 1);
    font.lfWeight = bc->GetBold() ? 700 : 400;
    font.lfUnderline = bc->GetUnderline() ? 1 : 0;
    font.lfItalic = bc->GetItalic() ? 1 : 0;
    font.lfStrikeOut = bc->GetStrikeOut() ? 1 : 0;
    // The character set rides along in the font; the font button never changes it, so OnOK writes
    // it back unchanged.
    font.lfCharSet = static_cast<BYTE>(bc->GetCharSet());
    m_font.Set(c, font, bc->GetTextColor());

    c.SetCheck(IDC_BARCODE_BORDER, bc->GetNoOutline() == FALSE);
    c.SetCheck(IDC_BARCODE_ACTUAL_SIZE, bc->GetActualSize() != FALSE);
    // A symbology outside the list selects nothing.
    c.SetSelection(IDC_BARCODE_SYMBOLOGY, IsSymbologyIndex(bc->GetSymbology()) ? bc->GetSymbology() : -1);
    c.SetText(IDC_BARCODE_DATA, bc->GetData());
    c.SetCheck(IDC_BARCODE_LOCK, bc->IsLocked() != FALSE);
    c.SetColour(IDC_BARCODE_LINE_COLOR, m_lineColor);
    c.SetSelection(IDC_BARCODE_RATIO, RatioToListIndex(bc->GetRatio()));
    // A rotation outside 0..3 checks the first radio.
    c.SelectRadio(kRotation, m_rotation >= 0 && m_rotation <= 3 ? m_rotation : 0);
    c.SetCheck(IDC_BARCODE_SHOW_TEXT, m_showText != 0);
    UpdatePreview();
}

void CPropertyBarcodeDlg::UpdatePreview() {
    const platform::DialogControls &c = Controls();
    // The preview follows the controls, not the object, so it shows edits before OK.
    // RefreshControl has the window repaint it through OnPaintControl.
    m_preview.SetSymbology(c.Selection(IDC_BARCODE_SYMBOLOGY));
    m_preview.SetText(c.Text(IDC_BARCODE_DATA));
    if (Window())
        Window()->RefreshControl(IDC_BARCODE_PREVIEW);
}

void CPropertyBarcodeDlg::OnPaintControl(int id, CDC &dc, const CRect &client, COLORREF face) {
    if (id == IDC_BARCODE_PREVIEW)
        m_preview.OnPaint(dc, client, face);
}

void CPropertyBarcodeDlg::OnSelChange(int id) {
    if (id == IDC_BARCODE_SYMBOLOGY)
        UpdatePreview();
}

void CPropertyBarcodeDlg::OnEditChange(int id) {
    if (id == IDC_BARCODE_DATA)
        UpdatePreview();
}

void CPropertyBarcodeDlg::OnCommand(int id) {
    // The group and the font button each return true for their own ids, so the switch below never
    // sees those ids.
    if (m_codes.OnCommand(id, *this)) {
        // The data changed as if typed.
        UpdatePreview();
        return;
    }
    if (m_font.OnCommand(id, *this))
        return;
    switch (id) {
    case IDC_BARCODE_WINDOWS_FONT:
        m_fontSource = 0;
        ApplyFontSource();
        break;
    case IDC_BARCODE_PRINTER_FONT:
        m_fontSource = 1;
        ApplyFontSource();
        break;
    default:
        break;
    }
}

void CPropertyBarcodeDlg::OnOK() {
    auto *bc = dynamic_cast<CDiagramBarcode *>(GetEntity());
    if (!bc || !HasWindow())
        return;
    platform::DialogControls &c = Controls();
    // Data the symbology cannot carry would leave the object without a symbol: the dialog
    // says why and stays open with everything the user typed.
    {
        // With no symbology selected, the data is checked against the object's current symbology,
        // the same one OnOK then keeps.
        const int chosen = c.Selection(IDC_BARCODE_SYMBOLOGY);
        const std::optional<CString> refusal = objects::BarcodeDataRefusal(
            chosen >= 0 ? chosen : bc->GetSymbology(), ListIndexToRatio(c.Selection(IDC_BARCODE_RATIO)),
            c.Text(IDC_BARCODE_DATA));
        if (refusal) {
            if (Window())
                Window()->Message(*refusal);
            return;
        }
    }
    // A false BeginOK returns before any setter runs, so the object stays as it was.
    if (!BeginOK())
        return;
    // Every control is read before the object changes: a new rectangle refreshes the dialog.
    const int symbology = c.Selection(IDC_BARCODE_SYMBOLOGY);
    // When no rotation radio is checked, the rotation reads as 0.
    const int rotation = std::max(0, c.RadioIndex(kRotation));
    const bool border = c.Checked(IDC_BARCODE_BORDER);
    const bool actualSize = c.Checked(IDC_BARCODE_ACTUAL_SIZE);
    const COLORREF lineColor = c.Colour(IDC_BARCODE_LINE_COLOR);
    const bool lock = c.Checked(IDC_BARCODE_LOCK);
    const bool showText = c.Checked(IDC_BARCODE_SHOW_TEXT);
    const CString data = c.Text(IDC_BARCODE_DATA);
    const double ratio = ListIndexToRatio(c.Selection(IDC_BARCODE_RATIO));
    const BoxEdges box = ReadBox(*bc, *m_left, *m_top, *m_width, *m_height);
    // If the height edit does not read as a length, the spin's stored pixel value is used instead.
    const double heightPixels = ReadLength(*m_height).value_or(m_height->pixels);
    const int lineWidth = ReadLineWidth(*m_lineWidth);
    const LOGFONT font = m_font.Font();
    const COLORREF textColour = m_font.Colour();

    bc->SetLeft(box.left);
    bc->SetTop(box.top);
    bc->SetRight(box.right);
    bc->SetBottom(box.bottom);
    // Turned, the height field holds the symbol's length across: both edges follow it.
    if (Turned(rotation)) {
        // Both edges come from the one height, so a turned symbol gets a square box: left 10, top
        // 20 and height 50 give right 60 and bottom 70.
        bc->SetBottom(box.top + heightPixels);
        bc->SetRight(box.left + heightPixels);
    }
    bc->SetNoOutline(!border);
    bc->SetActualSize(actualSize);
    bc->SetLineColor(lineColor);
    bc->SetLineWidth(lineWidth);
    bc->SetLocked(lock);
    bc->SetData(data);
    // Nothing chosen (a symbology the list does not have) keeps the stored one.
    if (symbology >= 0)
        bc->SetSymbology(symbology);
    bc->SetFontName(font.lfFaceName);
    bc->SetFontHeight(font.lfHeight);
    bc->SetTextColor(textColour);
    bc->SetBold(app::IsBoldWeight(font.lfWeight));
    bc->SetItalic(font.lfItalic != 0);
    bc->SetUnderline(font.lfUnderline != 0);
    bc->SetStrikeOut(font.lfStrikeOut != 0);
    bc->SetCharSet(font.lfCharSet);
    bc->SetRatio(ratio);
    // The bitmap is built from the stored file name before the new rotation is set.
    bc->BuildBitmap(m_bitmapFile);
    bc->SetRotation(rotation);
    bc->SetShowText(showText);
    // The variable value edit empties here because BarcodeCodes sets clearValueAfterOK.
    m_codes.AfterOK(c);
    FinishOK([bc] { bc->MoveBy(0.0, 0.0); });
}
