/*
 * Gives dialog models a window: MakeDialogWindow uses the installed factory, and without one a
 * HeadlessDialogWindow that needs no toolkit. The headless window's modal run, font choice and
 * file choice come from a script and answers kept in function-local statics, set beforehand
 * through its static setters. A DialogModel makes a fresh window for each DoModal and destroys it
 * afterward, and keeps each spin control together with a peer that works on its controls by id.
 */
#include "app/dialogs/DialogModel.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "core/TabrinoDoc.h"  // IDOK, IDCANCEL

namespace app {

namespace {

DialogWindowFactory &FactorySlot()
{
    static DialogWindowFactory factory;
    return factory;
}

HeadlessDialogWindow::ModalScript &ScriptSlot()
{
    static HeadlessDialogWindow::ModalScript script;
    return script;
}

std::optional<std::pair<LOGFONT, COLORREF>> &FontAnswerSlot()
{
    static std::optional<std::pair<LOGFONT, COLORREF>> answer;
    return answer;
}

} // namespace

DialogWindowFactory SetDialogWindowFactory(DialogWindowFactory factory)
{
    // Answers the previous factory so a caller can put it back; an empty factory selects the
    // headless window.
    return std::exchange(FactorySlot(), std::move(factory));
}

std::unique_ptr<DialogWindow> MakeDialogWindow(DialogModel &model)
{
    if (FactorySlot())
        return FactorySlot()(model);
    return std::make_unique<HeadlessDialogWindow>(model);
}

bool HeadlessDialogWindow::Create(CWnd *)
{
    // OnInitDialog runs once per window object, however often Create is called.
    if (!m_created) {
        m_created = true;
        m_model.OnInitDialog();
    }
    return true;
}

int HeadlessDialogWindow::RunModal(CWnd *parent)
{
    Create(parent);
    m_shown = true;
    m_inModal = true;
    // The result starts as IDCANCEL, so a run whose script never calls End, or with no script,
    // ends as cancelled.
    m_result = IDCANCEL;
    if (ScriptSlot())
        ScriptSlot()(m_model);
    m_inModal = false;
    m_shown = false;
    return m_result;
}

void HeadlessDialogWindow::End(int result)
{
    // Outside a modal run End only hides the window and records no result.
    if (m_inModal)
        m_result = result;
    m_shown = false;
}

bool HeadlessDialogWindow::ChooseFont(LOGFONT &font, COLORREF &colour)
{
    if (!FontAnswerSlot())
        return false;
    const LOGFONT &answer = FontAnswerSlot()->first;
    // Only height, weight, italic, underline, strike-out and face are copied; the character set
    // and other fields keep the caller's values. Without an answer the font and colour are left
    // untouched.
    font.lfHeight = answer.lfHeight;
    font.lfWeight = answer.lfWeight;
    font.lfItalic = answer.lfItalic;
    font.lfUnderline = answer.lfUnderline;
    font.lfStrikeOut = answer.lfStrikeOut;
    std::copy(std::begin(answer.lfFaceName), std::end(answer.lfFaceName), std::begin(font.lfFaceName));
    colour = FontAnswerSlot()->second;
    return true;
}

namespace {
std::optional<CString> &FileAnswerSlot()
{
    static std::optional<CString> answer;
    return answer;
}
CString &FileFilterSlot()
{
    static CString filter;
    return filter;
}
} // namespace

bool HeadlessDialogWindow::ChooseOpenFile(const CString &filter, CString &path)
{
    // The filter is recorded even when no answer is set, so LastFileFilter can report it.
    FileFilterSlot() = filter;
    if (!FileAnswerSlot())
        return false;
    path = *FileAnswerSlot();
    return true;
}

void HeadlessDialogWindow::SetFileAnswer(const CString *path)
{
    if (path)
        FileAnswerSlot() = *path;
    else
        FileAnswerSlot().reset();
}

CString HeadlessDialogWindow::LastFileFilter() { return FileFilterSlot(); }

void HeadlessDialogWindow::SetModalScript(ModalScript script) { ScriptSlot() = std::move(script); }

void HeadlessDialogWindow::SetFontAnswer(const LOGFONT *font, COLORREF colour)
{
    if (font)
        FontAnswerSlot() = std::make_pair(*font, colour);
    else
        FontAnswerSlot().reset();
}

DialogModel::DialogModel(UINT templateId) : m_templateId(templateId) {}

DialogModel::~DialogModel() { DestroyWindow(); }

int DialogModel::DoModal(CWnd *parent)
{
    // Any earlier window is dropped first; every code other than IDOK comes back as IDCANCEL.
    DestroyWindow();
    m_window = MakeDialogWindow(*this);
    const int result = m_window->RunModal(parent);
    DestroyWindow();
    return result == IDOK ? IDOK : IDCANCEL;
}

bool DialogModel::CreateWindow(CWnd *parent)
{
    // A window already made counts as success; a failed Create drops the new window object.
    if (HasWindow())
        return true;
    m_window = MakeDialogWindow(*this);
    if (!m_window->Create(parent)) {
        m_window.reset();
        return false;
    }
    return true;
}

void DialogModel::ShowDialog(bool show)
{
    if (HasWindow())
        m_window->Show(show);
}

void DialogModel::DestroyWindow()
{
    // The window object unhooks its handlers before the toolkit lets the window go.
    m_window.reset();
}

void DialogModel::EndDialog(int result)
{
    if (m_window)
        m_window->End(result);
}

void DialogModel::OnSpin(int spinId, int delta)
{
    // An unknown spin id is ignored.
    if (CNumSpinCtrl *spin = FindSpin(spinId))
        spin->OnDeltaPos(delta);
}

CNumSpinCtrl &DialogModel::AddSpin(int editId, int spinId)
{
    // A spin id already present returns its existing control, and the new edit id is not used.
    for (Spin &s : m_spins)
        if (s.spinId == spinId)
            return *s.control;
    Spin s{editId, spinId, std::make_unique<CNumSpinCtrl>(),
           std::make_unique<ControlsSpinPeer>(m_controls, editId, spinId)};
    // Each control sits in its own allocation, so the reference returned stays valid as m_spins
    // grows.
    s.control->Attach(s.peer.get());
    m_spins.push_back(std::move(s));
    return *m_spins.back().control;
}

CNumSpinCtrl *DialogModel::FindSpin(int spinId)
{
    for (Spin &s : m_spins)
        if (s.spinId == spinId)
            return s.control.get();
    return nullptr;
}

void DialogModel::Bell()
{
    // Without a window Bell and Message do nothing.
    if (m_window)
        m_window->Bell();
}

void DialogModel::Message(const CString &text)
{
    if (m_window)
        m_window->Message(text);
}

} // namespace app
