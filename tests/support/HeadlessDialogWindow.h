// A dialog's window without a display: it exists once created, shows and hides, counts the
// bells and keeps the messages, and messages sent to it reach the dialog. A modal run calls
// the installed script, which acts on the dialog as a user would; without a script the run
// is cancelled.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/Dialog.h"
#include "platform/DialogFace.h"
#include "platform/DialogWindow.h"

namespace support {

class HeadlessDialogWindow : public platform::DialogWindow {
public:
    explicit HeadlessDialogWindow(CDialog &dialog) : m_dialog(dialog) {}
    bool Create(CWnd *parent) override;
    int RunModal(CWnd *parent) override;
    bool IsWindow() const override { return m_created; }
    void Show(bool show) override { m_shown = m_created && show; }
    bool IsShown() const override { return m_shown; }
    void SetFocus() override {}
    void End(int result) override;
    void Push() override {}
    void Pull() override {}
    void Bell() override { ++bells; }
    void Message(const CString &text) override { messages.push_back(text); }
    bool ChooseFont(LOGFONT &font, COLORREF &colour) override;
    bool ChooseOpenFile(const CString &filter, CString &path) override;
    void RefreshControl(int id) override { ++refreshes[id]; }
    void FocusControl(int id) override { focused = id; }
    CWnd *Face() override { return m_face.IsWindow() ? &m_face : nullptr; }

    int bells = 0;
    std::map<int, int> refreshes; // repaints asked for, by control
    int focused = 0;              // the control last given the focus
    std::vector<CString> messages;

    // What the user does in the next modal runs, and the font and colour the font dialog
    // answers (null: the user cancels).
    using ModalScript = std::function<void(CDialog &dialog)>;
    static void SetModalScript(ModalScript script);
    static void SetFontAnswer(const LOGFONT *font, COLORREF colour = 0);
    // The path the file dialog answers; null: the user cancels. The filter last asked
    // with is kept.
    static void SetFileAnswer(const CString *path);
    static CString LastFileFilter();

    // The headless window of a dialog that has one.
    static HeadlessDialogWindow &Of(CDialog &dialog);

private:
    CDialog &m_dialog;
    platform::DialogFace m_face{m_dialog}; // messages sent to the window reach the dialog
    bool m_created = false;
    bool m_shown = false;
    bool m_inModal = false;
    int m_result = 0;
};

// Every dialog made from now on gets a headless window.
void InstallHeadlessDialogWindows();

} // namespace support
