/*
 * Gives a dialog a window with no display, driven by test settings kept in function-local statics.
 * Those settings are the modal script, the font and file answers and the last file filter. They
 * are shared by every headless window and stay set until a test changes or resets them. Create
 * attaches the face and runs the dialog's OnInitDialog on the first call only. RunModal creates
 * the window, marks it shown and modal, and starts with IDCANCEL as the result. It then runs the
 * script, which can call End through the dialog to set the result.
 */
#include "tests/support/HeadlessDialogWindow.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace support {

namespace {

HeadlessDialogWindow::ModalScript &ScriptSlot() {
    static HeadlessDialogWindow::ModalScript script;
    return script;
}

std::optional<std::pair<LOGFONT, COLORREF>> &FontAnswerSlot() {
    static std::optional<std::pair<LOGFONT, COLORREF>> answer;
    return answer;
}

std::optional<CString> &FileAnswerSlot() {
    static std::optional<CString> answer;
    return answer;
}

CString &FileFilterSlot() {
    static CString filter;
    return filter;
}

} // namespace

void InstallHeadlessDialogWindows() {
    platform::SetDialogWindowFactory(
        [](CDialog &dialog) { return std::make_unique<HeadlessDialogWindow>(dialog); });
}

HeadlessDialogWindow &HeadlessDialogWindow::Of(CDialog &dialog) {
    // The reference dynamic_cast throws std::bad_cast when the dialog's window is some other kind
    // of window.
    return dynamic_cast<HeadlessDialogWindow &>(*dialog.Window());
}

bool HeadlessDialogWindow::Create(CWnd *parent) {
    // RunModal also calls Create, so this guard keeps OnInitDialog from running a second time for
    // a dialog that was already created.
    if (!m_created) {
        m_created = true;
        m_face.Attach(std::make_unique<IWindowPeer>(), parent, WS_VISIBLE);
        m_dialog.OnInitDialog();
    }
    return true;
}

int HeadlessDialogWindow::RunModal(CWnd *parent) {
    Create(parent);
    m_shown = true;
    m_inModal = true;
    // A run with no script, or whose script never calls End, returns IDCANCEL.
    m_result = IDCANCEL;
    if (ScriptSlot())
        ScriptSlot()(m_dialog);
    m_inModal = false;
    m_shown = false;
    return m_result;
}

void HeadlessDialogWindow::End(int result) {
    // Outside a modal run End only hides the window; the result is kept only while a run is in
    // progress.
    if (m_inModal)
        m_result = result;
    m_shown = false;
}

bool HeadlessDialogWindow::ChooseFont(LOGFONT &font, COLORREF &colour) {
    if (!FontAnswerSlot())
        return false;
    const LOGFONT &answer = FontAnswerSlot()->first;
    // Only height, weight, italic, underline, strike-out and face name are copied; the caller's
    // other LOGFONT fields keep their values.
    font.lfHeight = answer.lfHeight;
    font.lfWeight = answer.lfWeight;
    font.lfItalic = answer.lfItalic;
    font.lfUnderline = answer.lfUnderline;
    font.lfStrikeOut = answer.lfStrikeOut;
    std::copy(std::begin(answer.lfFaceName), std::end(answer.lfFaceName), std::begin(font.lfFaceName));
    colour = FontAnswerSlot()->second;
    return true;
}

bool HeadlessDialogWindow::ChooseOpenFile(const CString &filter, CString &path) {
    // The filter is recorded before the answer is checked, so LastFileFilter reports it even when
    // the user cancels.
    FileFilterSlot() = filter;
    if (!FileAnswerSlot())
        return false;
    path = *FileAnswerSlot();
    return true;
}

void HeadlessDialogWindow::SetFileAnswer(const CString *path) {
    if (path)
        FileAnswerSlot() = *path;
    else
        FileAnswerSlot().reset();
}

CString HeadlessDialogWindow::LastFileFilter() {
    return FileFilterSlot();
}

void HeadlessDialogWindow::SetModalScript(ModalScript script) {
    ScriptSlot() = std::move(script);
}

void HeadlessDialogWindow::SetFontAnswer(const LOGFONT *font, COLORREF colour) {
    if (font)
        FontAnswerSlot() = std::make_pair(*font, colour);
    else
        FontAnswerSlot().reset();
}

} // namespace support
