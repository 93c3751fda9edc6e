/*
 * Shows the grid width and height in two edits, and on OK accepts them only when both edits hold
 * whole numbers that fit an int.
 */
#include "app/dialogs/GridSizeDialog.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
constexpr int kWidthEdit = 1010;
constexpr int kHeightEdit = 1011;
} // namespace

void CGridSizeDialog::OnInitDialog() {
    Controls().SetText(kHeightEdit, FormatString(L"%d", m_height));
    Controls().SetText(kWidthEdit, FormatString(L"%d", m_width));
}

bool CGridSizeDialog::ReadInt(int id, int &value) const {
    const std::string text = CString(Controls().Text(id)).Trim().ToUtf8();
    if (text.empty())
        return false;
    errno = 0;
    char *end = nullptr;
    // The whole trimmed text must be consumed and must fit an int: " 20 " gives 20 and "+5" gives
    // 5, while "12a" and "99999999999" fail.
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

void CGridSizeDialog::OnOK() {
    // A value that is not a whole number keeps the dialog open on that edit, as the
    // framework's integer exchange does.
    for (int id : {kHeightEdit, kWidthEdit}) {
        int value = 0;
        if (ReadInt(id, value))
            continue;
        const CString message = L"정수를 입력하십시오.";
        if (m_prompt)
            m_prompt->ShowMessage(message);
        else
            Message(message);
        GotoDlgCtrl(id);
        return;
    }
    ReadInt(kHeightEdit, m_height);
    ReadInt(kWidthEdit, m_width);
    EndDialog(IDOK);
}
