/*
 * Runs the text object's property dialog. OnInitDialog registers the numeric fields and fills the
 * printer-font lists. ObjectToControls copies the object's box, colours, content, Windows font and
 * printer-font settings into the controls and the int members. OnCommand and OnSelChange keep
 * those members current as radios, check boxes and lists change. OnOK reads the remaining
 * controls, writes everything onto the object, and then lets the field-code group and the window
 * follow up. m_fontSource decides which controls are enabled: the Windows font button, or the
 * printer size and scale lists together with the field codes.
 */
#include "app/dialogs/PropertyTextDlg.h"

#include <algorithm>

#include "objects/DiagramText.h"

namespace {

// A radio's list position is the stored rotation. OnCommand relies on these ids running
// consecutively from IDC_TEXT_ROTATE_0.
constexpr std::initializer_list<int> kRotation = {IDC_TEXT_ROTATE_0, IDC_TEXT_ROTATE_90, IDC_TEXT_ROTATE_180,
                                                  IDC_TEXT_ROTATE_270};
constexpr std::initializer_list<int> kAlignment = {IDC_TEXT_ALIGN_LEFT, IDC_TEXT_ALIGN_CENTER,
                                                   IDC_TEXT_ALIGN_RIGHT};
// Index 0 is the Windows font and 1 the printer font, matching m_fontSource.
constexpr std::initializer_list<int> kFontSource = {IDC_TEXT_WINDOWS_FONT, IDC_TEXT_PRINTER_FONT};

// Counters and variables start at "00", the value is cleared after OK, and counter steps follow
// the up-to-four-digits rule.
app::FieldCodeOptions TextCodes() {
    app::FieldCodeOptions o;
    o.contentEdit = IDC_TEXT_CONTENT;
    o.operatorList = 1201;
    o.counterNumberStart = L"00";
    o.variableNumberStart = L"00";
    o.counterBang = true;
    o.clearValueAfterOK = true;
    o.stepRule = app::CounterStepRule::UpToFourDigits;
    return o;
}

} // namespace

CPropertyTextDlg::CPropertyTextDlg() : PropertyDialog(IDD_PROPERTY_TEXT), m_codes(TextCodes()) {}

void CPropertyTextDlg::OnInitDialog() {
    m_left = &AddLength(IDC_TEXT_LEFT, IDC_TEXT_LEFT_SPIN);
    m_top = &AddLength(IDC_TEXT_TOP, IDC_TEXT_TOP_SPIN);
    m_width = &AddLength(IDC_TEXT_WIDTH, IDC_TEXT_WIDTH_SPIN);
    m_height = &AddLength(IDC_TEXT_HEIGHT, IDC_TEXT_HEIGHT_SPIN);
    m_lineWidth = &AddLineWidth(IDC_TEXT_LINE_WIDTH, IDC_TEXT_LINE_WIDTH_SPIN);
    platform::DialogControls &c = Controls();
    // The entry order is the index kept in m_printerFontSize. Each label gives the cell size for
    // Latin and for Korean characters.
    c.SetItems(IDC_TEXT_FONT_SIZE, {L"  8x16(영문), 16x16(한글) ", L"  9x24(영문), 18x24(한글)",
                                    L"12x24(영문), 24x24(한글)", L"16x32(영문), 32x32(한글)"});
    // Indexes 0..2 are the stored scale, labelled as 1x to 3x magnification.
    c.SetItems(IDC_TEXT_HORZ_SCALE, {L"1배 확대", L"2배 확대", L"3배 확대"});
    c.SetItems(IDC_TEXT_VERT_SCALE, {L"1배 확대", L"2배 확대", L"3배 확대"});
    m_codes.Init(c);
}

void CPropertyTextDlg::ApplyFontSource() {
    platform::DialogControls &c = Controls();
    // Only the value 1 means printer font; any other value is treated as the Windows font.
    const bool printer = m_fontSource == 1;
    c.SelectRadio(kFontSource, printer ? 1 : 0);
    for (int id : {IDC_TEXT_FONT_SIZE, IDC_TEXT_HORZ_SCALE, IDC_TEXT_VERT_SCALE})
        c.Enable(id, printer);
    c.Enable(IDC_TEXT_FONT_BUTTON, !printer);
    // Field codes are printed only by the printer's own fonts.
    m_codes.Enable(c, printer);
}

void CPropertyTextDlg::ObjectToControls() {
    const auto *text = dynamic_cast<const CDiagramText *>(GetEntity());
    if (!text)
        return;
    platform::DialogControls &c = Controls();
    FillLength(*m_left, text->GetLeft() - 1.0);
    FillLength(*m_top, text->GetTop() - 1.0);
    FillLength(*m_width, text->GetRight() - text->GetLeft());
    FillLength(*m_height, text->GetBottom() - text->GetTop());
    FillLineWidth(*m_lineWidth, text->GetLineWidth());
    c.SetColour(IDC_TEXT_FILL_COLOR, text->GetFillColor());
    c.SetColour(IDC_TEXT_LINE_COLOR, text->GetLineColor());
    m_lock = text->IsLocked();
    m_charWrap = text->GetCharWrap();
    c.SetText(IDC_TEXT_CONTENT, text->GetData());

    LOGFONT font{};
    font.lfWeight = 0;
    font.lfCharSet = 0;
    font.lfHeight = text->GetFontHeight();
    // At most LF_FACESIZE-1 characters are copied, and the zeroed struct supplies the terminating
    // zero.
    text->GetFontName().str().copy(font.lfFaceName, LF_FACESIZE - 1);
    // 700 and 400 are the standard bold and normal font weights.
    font.lfWeight = text->GetBold() ? 700 : 400;
    font.lfItalic = text->GetItalic() ? 1 : 0;
    font.lfUnderline = text->GetUnderline() ? 1 : 0;
    font.lfStrikeOut = text->GetStrikeOut() ? 1 : 0;
    font.lfCharSet = static_cast<BYTE>(text->GetCharSet());
    m_font.Set(c, font, text->GetTextColor());
    c.SetCheck(IDC_TEXT_NOFILL, text->GetNoFill() != FALSE);
    c.SetCheck(IDC_TEXT_NOOUTLINE, text->GetNoOutline() != FALSE);

    m_rotation = text->GetRotation();
    m_alignment = text->GetAlignment();
    m_wrapByChar = text->GetWrapByChar();
    m_wrapByWord = text->GetWrapByWord();
    m_fontSource = text->GetPrinterFont();
    m_printerFontSize = text->GetPrinterFontSize();
    m_horzScale = text->GetHorzScale();
    m_vertScale = text->GetVertScale();
    m_reverse = text->GetReverse();

    c.SetCheck(IDC_TEXT_LOCK, m_lock != 0);
    // The char-wrap box is checked when either the base char-wrap flag or the wrap-by-char flag is
    // set.
    c.SetCheck(IDC_TEXT_WRAP_CHAR, m_wrapByChar != 0 || m_charWrap != 0);
    c.SetCheck(IDC_TEXT_WRAP_WORD, m_wrapByWord != 0);
    c.SetCheck(IDC_TEXT_REVERSE, m_reverse != 0);
    c.SelectRadio(kRotation, m_rotation);
    c.SelectRadio(kAlignment, m_alignment);
    // This must follow the assignment of m_fontSource above. It sets the radio and enables or
    // disables the controls that depend on it.
    ApplyFontSource();
    // The lists keep their selections even when ApplyFontSource has disabled them.
    c.SetSelection(IDC_TEXT_FONT_SIZE, m_printerFontSize);
    c.SetSelection(IDC_TEXT_HORZ_SCALE, m_horzScale);
    c.SetSelection(IDC_TEXT_VERT_SCALE, m_vertScale);
}

void CPropertyTextDlg::OnOK() {
    auto *text = dynamic_cast<CDiagramText *>(GetEntity());
    // A non-text entity writes nothing.
    if (!text || !HasWindow() || !BeginOK())
        return;
    platform::DialogControls &c = Controls();
    // Every control is read before the object changes: a new rectangle refreshes the dialog.
    m_lock = c.Checked(IDC_TEXT_LOCK);
    m_charWrap = c.Checked(IDC_TEXT_WRAP_CHAR);
    m_reverse = c.Checked(IDC_TEXT_REVERSE);
    const COLORREF fill = c.Colour(IDC_TEXT_FILL_COLOR);
    const COLORREF line = c.Colour(IDC_TEXT_LINE_COLOR);
    const bool noFill = c.Checked(IDC_TEXT_NOFILL);
    const bool noOutline = c.Checked(IDC_TEXT_NOOUTLINE);
    const CString content = c.Text(IDC_TEXT_CONTENT);
    const LOGFONT font = m_font.Font();
    const COLORREF textColour = m_font.Colour();
    const BoxEdges box = ReadBox(*text, *m_left, *m_top, *m_width, *m_height);
    const int lineWidth = ReadLineWidth(*m_lineWidth);

    text->SetLeft(box.left);
    text->SetTop(box.top);
    text->SetRight(box.right);
    text->SetBottom(box.bottom);
    text->SetFillColor(fill);
    text->SetLineColor(line);
    text->SetLineWidth(lineWidth);
    text->SetNoFill(noFill);
    text->SetNoOutline(noOutline);
    text->SetData(content);
    text->SetFontName(font.lfFaceName);
    text->SetFontHeight(font.lfHeight);
    text->SetTextColor(textColour);
    // IsBoldWeight turns the font weight back into the object's bold flag.
    text->SetBold(app::IsBoldWeight(font.lfWeight));
    text->SetItalic(font.lfItalic != 0);
    text->SetUnderline(font.lfUnderline != 0);
    text->SetStrikeOut(font.lfStrikeOut != 0);
    text->SetCharSet(font.lfCharSet);
    text->SetLocked(m_lock);
    text->SetCharWrap(m_charWrap);
    text->SetRotation(m_rotation);
    text->SetAlignment(m_alignment);
    text->SetWrapByChar(m_wrapByChar);
    text->SetWrapByWord(m_wrapByWord);
    text->SetPrinterFont(m_fontSource);
    text->SetPrinterFontSize(m_printerFontSize);
    text->SetHorzScale(m_horzScale);
    text->SetVertScale(m_vertScale);
    text->SetReverse(m_reverse);
    // The redraw measured the new content: the size limits it set apply now.
    FinishOK([text] { text->MoveBy(0.0, 0.0); });
    // The field-code group acts after the object is written, for example clearing its value edit
    // as TextCodes asks.
    m_codes.AfterOK(c);
    // Push runs only when a window exists.
    if (Window())
        Window()->Push();
}

void CPropertyTextDlg::OnCommand(int id) {
    // The field-code group and the font button take their own commands first; only ids that
    // neither handles reach the switch.
    if (m_codes.OnCommand(id, *this) || m_font.OnCommand(id, *this))
        return;
    platform::DialogControls &c = Controls();
    switch (id) {
    case IDC_TEXT_ROTATE_0:
    case IDC_TEXT_ROTATE_90:
    case IDC_TEXT_ROTATE_180:
    case IDC_TEXT_ROTATE_270:
        // Consecutive ids give the index: IDC_TEXT_ROTATE_180 (1126) minus 1124 is 2.
        m_rotation = id - IDC_TEXT_ROTATE_0;
        c.SelectRadio(kRotation, m_rotation);
        break;
    case IDC_TEXT_ALIGN_LEFT:
    case IDC_TEXT_ALIGN_CENTER:
    case IDC_TEXT_ALIGN_RIGHT:
        // In the same way, IDC_TEXT_ALIGN_RIGHT (1144) minus 1142 is 2.
        m_alignment = id - IDC_TEXT_ALIGN_LEFT;
        c.SelectRadio(kAlignment, m_alignment);
        break;
    case IDC_TEXT_WRAP_CHAR:
        // The two wraps exclude each other.
        if (m_wrapByWord) {
            c.SetCheck(IDC_TEXT_WRAP_WORD, false);
            m_wrapByWord = 0;
        }
        // The member follows the box's new state, so unchecking it also clears the member.
        m_wrapByChar = c.Checked(IDC_TEXT_WRAP_CHAR);
        break;
    case IDC_TEXT_WRAP_WORD:
        if (m_wrapByChar) {
            c.SetCheck(IDC_TEXT_WRAP_CHAR, false);
            m_wrapByChar = 0;
        }
        m_wrapByWord = c.Checked(IDC_TEXT_WRAP_WORD);
        break;
    case IDC_TEXT_WINDOWS_FONT:
    case IDC_TEXT_PRINTER_FONT:
        // Both radios set the source; ApplyFontSource then re-enables the controls to match it.
        m_fontSource = id == IDC_TEXT_PRINTER_FONT ? 1 : 0;
        ApplyFontSource();
        break;
    default:
        break;
    }
}

void CPropertyTextDlg::OnSelChange(int id) {
    // The selection index is stored as returned; ids other than the three lists are ignored.
    const int i = Controls().Selection(id);
    if (id == IDC_TEXT_FONT_SIZE)
        m_printerFontSize = i;
    else if (id == IDC_TEXT_HORZ_SCALE)
        m_horzScale = i;
    else if (id == IDC_TEXT_VERT_SCALE)
        m_vertScale = i;
}
