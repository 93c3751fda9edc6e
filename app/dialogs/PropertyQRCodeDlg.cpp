/*
 * Runs the QR code object's property dialog. Eight drop-down lists map one to one onto eight
 * integer settings of the object through List, Get and Set, all indexed 0..7 in the same order. A
 * list's selection index is the setting's stored value. ObjectToControls copies the settings, box,
 * line, flags, unescaped data and the object's own image into the controls. OnOK reads every
 * control into locals before it writes the object. Field-code buttons go to m_codes, and Enter in
 * the image path edit previews that file.
 */
#include "app/dialogs/PropertyQRCodeDlg.h"

#include "core/DataLinkHooks.h"
#include "objects/DiagramQRCode.h"
#include "objects/Utility.h"

namespace {

// The eight lists in the object's setting order, with their entries.
struct SettingList {
    // Control id of the drop-down list.
    int id;
    // Entry texts in display order; the object stores the selected index, not the text.
    std::vector<CString> items;
};

// i must be 0..7. The table is built once, on the first call.
const SettingList &List(int i) {
    static const SettingList lists[8] = {
        {IDC_QR_OPTION1, {L"0", L"1"}},
        {IDC_QR_MODE, {L"QR_MODE_NUM", L"QR_MODE_AN", L"QR_MODE_8"}},
        {IDC_QR_VERSION, {L"1", L"2", L"3", L"4", L"5", L"6"}},
        {IDC_QR_OPTION2, {L"1", L"2", L"3", L"4", L"5"}},
        {IDC_QR_ROTATION, {L"0", L"90", L"180", L"270"}},
        {IDC_QR_OPTION3, {L"0", L"1"}},
        {IDC_QR_LEVEL, {L"QR_ECLEVEL_L", L"QR_ECLEVEL_M", L"QR_ECLEVEL_Q", L"QR_ECLEVEL_H"}},
        {IDC_QR_ENCODING,
         {L"QR_MODE_NUL", L"QR_MODE_NUM", L"QR_MODE_AN", L"QR_MODE_8", L"QR_MODE_KANJI",
          L"QR_MODE_STRUCTURE"}},
    };
    return lists[i];
}

// The index matches List(i): 0 is the first option and 6 the error level. Any index past 6 reads
// the encoding.
int Get(const CDiagramQRCode &qr, int i) {
    switch (i) {
    case 0:
        return qr.GetEncodeOption1();
    case 1:
        return qr.GetMode();
    case 2:
        return qr.GetVersion();
    case 3:
        return qr.GetEncodeOption2();
    case 4:
        return qr.GetRotation();
    case 5:
        return qr.GetEncodeOption3();
    case 6:
        return qr.GetErrorLevel();
    default:
        return qr.GetEncoding();
    }
}

// Mirror of Get with the same index order; any index past 6 sets the encoding.
void Set(CDiagramQRCode &qr, int i, int v) {
    switch (i) {
    case 0:
        qr.SetEncodeOption1(v);
        break;
    case 1:
        qr.SetMode(v);
        break;
    case 2:
        qr.SetVersion(v);
        break;
    case 3:
        qr.SetEncodeOption2(v);
        break;
    case 4:
        qr.SetRotation(v);
        break;
    case 5:
        qr.SetEncodeOption3(v);
        break;
    case 6:
        qr.SetErrorLevel(v);
        break;
    default:
        qr.SetEncoding(v);
        break;
    }
}

} // namespace

void CPropertyQRCodeDlg::OnInitDialog() {
    m_left = &AddLength(IDC_QR_LEFT, IDC_QR_LEFT_SPIN);
    m_top = &AddLength(IDC_QR_TOP, IDC_QR_TOP_SPIN);
    m_width = &AddLength(IDC_QR_WIDTH, IDC_QR_WIDTH_SPIN);
    m_height = &AddLength(IDC_QR_HEIGHT, IDC_QR_HEIGHT_SPIN);
    m_lineWidth = &AddLineWidth(IDC_QR_LINE_WIDTH, IDC_QR_LINE_WIDTH_SPIN);
    // Each list gets its entries and starts at its first entry, so every list has a selection
    // before ObjectToControls runs.
    for (int i = 0; i < 8; ++i) {
        Controls().SetItems(List(i).id, List(i).items);
        Controls().SetSelection(List(i).id, 0);
    }
    // The mode list then starts at its third entry, QR_MODE_8, instead.
    Controls().SetSelection(IDC_QR_MODE, 2);
    m_codes.Init(Controls());
}

void CPropertyQRCodeDlg::ObjectToControls() {
    auto *qr = dynamic_cast<CDiagramQRCode *>(GetEntity());
    if (!qr)
        return;
    platform::DialogControls &c = Controls();
    // The stored value is used directly as the list index. A version stored as 2 selects the third
    // entry, "3".
    for (int i = 0; i < 8; ++i)
        c.SetSelection(List(i).id, Get(*qr, i));
    FillLength(*m_left, qr->GetLeft() - 1.0);
    FillLength(*m_top, qr->GetTop() - 1.0);
    FillLength(*m_width, qr->GetRight() - qr->GetLeft());
    FillLength(*m_height, qr->GetBottom() - qr->GetTop());
    FillLineWidth(*m_lineWidth, qr->GetLineWidth());
    c.SetCheck(IDC_QR_BORDER, !qr->GetNoOutline());
    c.SetCheck(IDC_QR_FIXED_RATIO, qr->GetFixedRatio() != FALSE);
    c.SetCheck(IDC_QR_LOCK, qr->IsLocked() != FALSE);
    c.SetColour(IDC_QR_LINE_COLOUR, qr->GetLineColor());
    CString data = qr->GetData();
    // The object's data is unescaped before it goes into the edit.
    UnescapeText(data);
    c.SetText(IDC_QR_DATA, data);
    c.SetText(IDC_QR_IMAGE_PATH, qr->GetImagePath());
    // This object's own symbol, never the temporary file the last build of any object left.
    m_preview.SetImage(qr->GetImage());
    m_preview.Publish(c);
}

void CPropertyQRCodeDlg::OnOK() {
    if (!HasWindow() || !BeginOK())
        return;
    auto *qr = dynamic_cast<CDiagramQRCode *>(GetEntity());
    platform::DialogControls &c = Controls();
    int settings[8];
    for (int i = 0; i < 8; ++i) {
        const int selected = c.Selection(List(i).id);
        // A list with no selection (negative index) keeps the object's current value, or 0 when
        // the entity is not a QR code.
        settings[i] = selected >= 0 ? selected : (qr ? Get(*qr, i) : 0);
    }
    // Every control is read into locals before the first setter runs.
    const BoxEdges box = ReadBox(*GetEntity(), *m_left, *m_top, *m_width, *m_height);
    const int lineWidth = ReadLineWidth(*m_lineWidth);
    const CString data = c.Text(IDC_QR_DATA);
    const CString path = c.Text(IDC_QR_IMAGE_PATH);
    const bool border = c.Checked(IDC_QR_BORDER);
    const bool fixed = c.Checked(IDC_QR_FIXED_RATIO);
    const bool lock = c.Checked(IDC_QR_LOCK);
    const COLORREF colour = c.Colour(IDC_QR_LINE_COLOUR);
    // Only a QR entity takes the eight settings and the fixed ratio; the rest goes through the
    // base entity.
    if (qr) {
        for (int i = 0; i < 8; ++i)
            Set(*qr, i, settings[i]);
        qr->SetFixedRatio(fixed ? TRUE : FALSE);
    }
    CDiagramEntity *e = GetEntity();
    e->SetImagePath(path);
    e->SetData(data);
    // The border check box is the inverse of the no-outline flag.
    e->SetNoOutline(border ? FALSE : TRUE);
    e->SetLineColor(colour);
    e->SetLineWidth(lineWidth);
    e->SetLocked(lock ? TRUE : FALSE);
    e->SetLeft(box.left);
    e->SetTop(box.top);
    e->SetRight(box.right);
    e->SetBottom(box.bottom);
    FinishOK();
}

void CPropertyQRCodeDlg::OnCommand(int id) {
    // Every command is offered to the field-code group, and this dialog handles nothing else.
    m_codes.OnCommand(id, *this);
}

bool CPropertyQRCodeDlg::OnEnterKey(int id) {
    if (id != IDC_QR_IMAGE_PATH)
        return false;
    // Placeholders are replaced for the preview only; the edit keeps the typed text.
    m_preview.SetImagePath(core::ProcessPlaceholders(Controls().Text(IDC_QR_IMAGE_PATH)));
    // The window repaints the preview with the controls.
    m_preview.Publish(Controls());
    // Returning true tells the caller the Enter key was handled.
    return true;
}
