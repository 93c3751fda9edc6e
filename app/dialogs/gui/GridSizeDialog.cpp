/*
 * Edits a grid's height and width as integers in dialog template 102. OnInitDialog writes the
 * members into the two edits; OK first checks that both edits hold whole numbers, and only then
 * lets the base OK read them back into the members through DoDataExchange. A bad edit raises a
 * message, through m_prompt when one is set or a message box otherwise, and takes the focus with
 * its text selected.
 */
#include "app/dialogs/gui/GridSizeDialog.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
constexpr int kWidthEdit = 1010;
constexpr int kHeightEdit = 1011;
} // namespace

CGridSizeDialog::CGridSizeDialog(wxWindow *parent) : CSODialog(102, parent) {}

BOOL CGridSizeDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// Trims spaces at both ends and parses base 10. It fails on a missing control, empty text,
// trailing characters or a number outside int, and then leaves value as it was: " 42 " gives 42,
// while "4x" and "" fail.
bool CGridSizeDialog::ReadInt(int id, int &value) const
{
    auto *edit = dynamic_cast<wxTextCtrl *>(GetDlgItem(id));
    if (!edit) return false;
    const std::string text = edit->GetValue().Strip(wxString::both).ToStdString();
    if (text.empty()) return false;
    // Cleared first, so an ERANGE left by an earlier call cannot refuse this text.
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The INT bounds matter where long is wider than int: "3000000000" fits a 64-bit long but not
    // an int.
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

void CGridSizeDialog::WriteInt(int id, int value)
{
    if (auto *edit = dynamic_cast<wxTextCtrl *>(GetDlgItem(id))) edit->ChangeValue(wxString::Format("%d", value));
}

void CGridSizeDialog::DoDataExchange(BOOL saveAndValidate)
{
    CSODialog::DoDataExchange(saveAndValidate);
    if (saveAndValidate) {
        ReadInt(kHeightEdit, m_height);
        ReadInt(kWidthEdit, m_width);
    } else {
        WriteInt(kHeightEdit, m_height);
        WriteInt(kWidthEdit, m_width);
    }
}

void CGridSizeDialog::OnOK()
{
    // A value that is not a whole number keeps the dialog open on that edit, as the
    // framework's integer exchange does.
    for (int id : {kHeightEdit, kWidthEdit}) {
        int value = 0;
        // Height is checked before width, so when both are bad the height edit takes the focus.
        if (ReadInt(id, value)) continue;
        const CString message = L"Please enter an integer.";
        if (m_prompt)
            m_prompt->ShowMessage(message);
        else
            wxMessageBox(wxString(message.c_str()), "Tabrino", wxOK | wxICON_EXCLAMATION, GetDialog());
        if (auto *edit = dynamic_cast<wxTextCtrl *>(GetDlgItem(id))) {
            edit->SetFocus();
            edit->SelectAll();
        }
        return;
    }
    // Reached only when both edits parse.
    CSODialog::OnOK();
}
