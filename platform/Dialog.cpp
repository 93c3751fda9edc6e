/*
 * Keeps one process-wide factory for dialog windows and lets CDialog create, drive and drop its
 * window through it. Without a factory no window is made, so DoModal answers IDCANCEL and
 * CreateWindow answers false. The other calls on the window do nothing while there is none.
 */
#include "platform/Dialog.h"

#include <utility>

namespace platform {

namespace {
DialogWindowFactory &FactorySlot() {
    static DialogWindowFactory factory;
    return factory;
}
} // namespace

DialogWindowFactory SetDialogWindowFactory(DialogWindowFactory factory) {
    // Answers the factory it replaces, so a caller can put it back afterwards.
    return std::exchange(FactorySlot(), std::move(factory));
}

std::unique_ptr<DialogWindow> MakeDialogWindow(CDialog &dialog) {
    return FactorySlot() ? FactorySlot()(dialog) : nullptr;
}

} // namespace platform

CDialog::CDialog(UINT templateId) : m_templateId(templateId) {}

CDialog::~CDialog() {
    DestroyWindow();
}

int CDialog::DoModal(CWnd *parent) {
    // Drops any window left from an earlier Create first, so each modal run starts from a new
    // window. The reset after the run lets OnDestroy come before DoModal returns.
    DestroyWindow();
    m_window = platform::MakeDialogWindow(*this);
    const int result = m_window ? m_window->RunModal(parent) : IDCANCEL;
    DestroyWindow();
    return result == IDOK ? IDOK : IDCANCEL;
}

bool CDialog::CreateWindow(CWnd *parent) {
    if (HasWindow())
        return true;
    m_window = platform::MakeDialogWindow(*this);
    if (!m_window || !m_window->Create(parent)) {
        m_window.reset();
        return false;
    }
    return true;
}

void CDialog::ShowDialog(bool show) {
    if (HasWindow())
        m_window->Show(show);
}

void CDialog::DestroyWindow() {
    // The window object tells OnDestroy and unhooks its handlers before the toolkit lets
    // the window go.
    m_window.reset();
}

void CDialog::EndDialog(int result) {
    if (m_window)
        m_window->End(result);
}

void CDialog::PushControls() {
    if (m_window)
        m_window->Push();
}

void CDialog::Bell() {
    if (m_window)
        m_window->Bell();
}

void CDialog::Message(const CString &text) {
    if (m_window)
        m_window->Message(text);
}

void CDialog::GotoDlgCtrl(int id) {
    if (m_window)
        m_window->FocusControl(id);
}
