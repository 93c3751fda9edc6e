/*
 * Runs the picture object's property dialog. OnInitDialog registers the four length fields.
 * ObjectToControls copies the picture's file, box, rotation and flags into members and then onto
 * the controls, and OnOK reads the controls back and writes them onto the entity. The members sit
 * between object and window: WriteControls pushes them to the controls and the preview, and
 * ReadControls pulls them back, so each handler reads before it changes anything. The image button
 * and Enter in the path edit refresh only the preview and leave the object alone.
 */
#include "app/dialogs/PropertyPictureDlg.h"

#include "core/DataLinkHooks.h"
#include "objects/DiagramPicture.h"

// Each description is followed by its patterns, all separated by '|'. Both upper- and lower-case
// extensions are listed, so either spelling matches.
const wchar_t *const kPictureFileFilter =
    L"All Image Types|*.bmp;*.dib;*.jpg;*.jpeg;*.png;*.BMP;*.DIB;*.JPG;*.JPEG;*.PNG|PNG (*.png)|*.png;*.PNG|"
    L"Bitmaps (*.bmp;*.dib)|*.bmp;*.dib;*.BMP;*.DIB|Jpeg(*.jpg;*.jpeg)|*.jpg;*.jpeg;*.JPG;*.JPEG";

namespace {
// A radio's position in this list is the value kept in m_rotation, from 0 for IDC_PIC_ROTATE_0 to
// 3 for IDC_PIC_ROTATE_270.
const std::initializer_list<int> kRotationRadios = {IDC_PIC_ROTATE_0, IDC_PIC_ROTATE_90, IDC_PIC_ROTATE_180,
                                                    IDC_PIC_ROTATE_270};
} // namespace

// The returned fields are kept as pointers that ObjectToControls and OnOK dereference, so this
// must run before either of them.
void CPropertyPictureDlg::OnInitDialog() {
    m_left = &AddLength(IDC_PIC_LEFT, IDC_PIC_LEFT_SPIN);
    m_top = &AddLength(IDC_PIC_TOP, IDC_PIC_TOP_SPIN);
    m_width = &AddLength(IDC_PIC_WIDTH, IDC_PIC_WIDTH_SPIN);
    m_height = &AddLength(IDC_PIC_HEIGHT, IDC_PIC_HEIGHT_SPIN);
}

void CPropertyPictureDlg::WriteControls() {
    platform::DialogControls &c = Controls();
    c.SelectRadio(kRotationRadios, m_rotation);
    c.SetCheck(IDC_PIC_LOCK, m_lock != FALSE);
    c.SetCheck(IDC_PIC_FIXED_RATIO, m_fixedRatio != FALSE);
    c.SetCheck(IDC_PIC_ACTUAL_SIZE, m_actualSize != FALSE);
    c.SetText(IDC_PIC_PATH, m_path);
    m_preview.Publish(c);
}

void CPropertyPictureDlg::ReadControls() {
    const platform::DialogControls &c = Controls();
    const int radio = c.RadioIndex(kRotationRadios);
    // A negative index means no radio is checked; the previous rotation is then kept rather than
    // stored as -1.
    if (radio >= 0)
        m_rotation = radio;
    m_lock = c.Checked(IDC_PIC_LOCK) ? TRUE : FALSE;
    m_fixedRatio = c.Checked(IDC_PIC_FIXED_RATIO) ? TRUE : FALSE;
    m_actualSize = c.Checked(IDC_PIC_ACTUAL_SIZE) ? TRUE : FALSE;
    m_path = c.Text(IDC_PIC_PATH);
}

void CPropertyPictureDlg::ObjectToControls() {
    auto *picture = dynamic_cast<CDiagramPicture *>(GetEntity());
    if (!picture)
        return;
    m_path = picture->GetImageFile();
    // The shown left is the stored left minus 1.0, so a left stored as 11.0 appears as 10. Width
    // is right minus left, so edges 11 and 41 give 30.
    FillLength(*m_left, picture->GetLeft() - 1.0);
    FillLength(*m_top, picture->GetTop() - 1.0);
    FillLength(*m_width, picture->GetRight() - picture->GetLeft());
    FillLength(*m_height, picture->GetBottom() - picture->GetTop());
    m_rotation = picture->GetRotation();
    m_fixedRatio = picture->GetFixedRatio();
    m_lock = picture->IsLocked();
    m_actualSize = picture->GetActualSize();
    WriteControls();
}

void CPropertyPictureDlg::OnCommand(int id) {
    if (id == IDC_PIC_CHOOSE)
        OnChooseImage();
}

void CPropertyPictureDlg::OnChooseImage() {
    // Without a window there is no file dialog to open.
    if (!Window())
        return;
    // Reading first keeps the rotation radio and the path edit as the user left them, because
    // WriteControls below writes the members back.
    ReadControls();
    CString chosen;
    if (!Window()->ChooseOpenFile(kPictureFileFilter, chosen))
        return;
    m_preview.SetImagePath(chosen);
    // The preview takes the rotation picked so far; the member then returns to 0, so WriteControls
    // checks the 0-degree radio for the new file.
    m_preview.SetRotation(m_rotation);
    m_rotation = 0;
    m_path = chosen;
    WriteControls();
}

bool CPropertyPictureDlg::OnEnterKey(int id) {
    if (id != IDC_PIC_PATH)
        return false;
    ReadControls();
    // Placeholders are replaced only for the preview; m_path keeps the text as typed.
    m_preview.SetImagePath(core::ProcessPlaceholders(m_path));
    m_preview.Publish(Controls());
    return true;
}

void CPropertyPictureDlg::OnOK() {
    // Without a window, or when BeginOK refuses, nothing on the object changes.
    if (!HasWindow() || !BeginOK())
        return;
    ReadControls();
    auto *picture = dynamic_cast<CDiagramPicture *>(GetEntity());
    // The box is read while the entity still has its old edges, before any setter below runs.
    const BoxEdges box = ReadBox(*GetEntity(), *m_left, *m_top, *m_width, *m_height);
    CDiagramEntity *e = GetEntity();
    // The file, the ratio and the rotation need the picture type; any other entity still takes the
    // base settings.
    if (picture)
        picture->SetImageFile(m_path);
    // Every OK switches the outline off, whatever it was before.
    e->SetNoOutline(TRUE);
    e->SetActualSize(m_actualSize);
    e->SetLocked(m_lock);
    e->SetLeft(box.left);
    e->SetTop(box.top);
    e->SetRight(box.right);
    e->SetBottom(box.bottom);
    if (picture) {
        picture->SetFixedRatio(m_fixedRatio);
        picture->SetRotation(m_rotation);
    }
    FinishOK();
    // An actual-size picture gets one more Redraw after FinishOK.
    if (m_actualSize)
        Redraw();
}
