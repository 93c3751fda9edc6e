// The window of a dialog model, as the model sees it. The application installs the
// toolkit's version (app/DialogWindowWx); without one, dialogs get a headless window that
// only records what was asked of it, which is what the tests without a display drive.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/MfcString.h"
#include "platform/Types.h"

class CWnd;

namespace app {

class DialogModel;

class DialogWindow {
public:
    virtual ~DialogWindow() = default;

    // Makes the window from the model's template (the model's OnInitDialog runs inside);
    // false when the template cannot be loaded.
    virtual bool Create(CWnd *parent) = 0;
    // Makes the window and runs it modally: IDOK or IDCANCEL.
    virtual int RunModal(CWnd *parent) = 0;
    virtual bool IsWindow() const = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsShown() const = 0;
    virtual void SetFocus() = 0;
    // Ends a modal run with IDOK or IDCANCEL; a modeless window hides.
    virtual void End(int result) = 0;
    // Controls to the screen and back.
    virtual void Push() = 0;
    virtual void Pull() = 0;
    virtual void Bell() = 0;
    virtual void Message(const CString &text) = 0;
    // The font dialog with its effects: face, height, weight, italic, underline and
    // strike-out of font, and the text colour; false on Cancel.
    virtual bool ChooseFont(LOGFONT &font, COLORREF &colour) = 0;
    // The toolkit's file-open dialog with a filter ("name|*.a;*.b|name|*.c"): the chosen
    // path (UTF-8 in a CString); false on Cancel.
    virtual bool ChooseOpenFile(const CString &filter, CString &path)
    {
        (void)filter;
        (void)path;
        return false;
    }
    // Repaints a control the model paints itself (OnPaintControl) now.
    virtual void RefreshControl(int /*id*/) {}
};

using DialogWindowFactory = std::function<std::unique_ptr<DialogWindow>(DialogModel &model)>;
DialogWindowFactory SetDialogWindowFactory(DialogWindowFactory factory);
std::unique_ptr<DialogWindow> MakeDialogWindow(DialogModel &model);

// The window without a display: it exists once created, shows and hides, counts the bells
// and keeps the messages. A modal run calls the installed script, which acts on the model
// as a user would; without a script the run is cancelled.
class HeadlessDialogWindow : public DialogWindow {
public:
    explicit HeadlessDialogWindow(DialogModel &model) : m_model(model) {}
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

    int bells = 0;
    std::map<int, int> refreshes; // repaints asked for, by control
    std::vector<CString> messages;

    // What the user does in the next modal runs, and the font and colour the font dialog
    // answers (null: the user cancels).
    using ModalScript = std::function<void(DialogModel &model)>;
    static void SetModalScript(ModalScript script);
    static void SetFontAnswer(const LOGFONT *font, COLORREF colour = 0);
    // The path the file dialog answers; null: the user cancels. The filter last asked
    // with is kept.
    static void SetFileAnswer(const CString *path);
    static CString LastFileFilter();

private:
    DialogModel &m_model;
    bool m_created = false;
    bool m_shown = false;
    bool m_inModal = false;
    int m_result = 0;
};

} // namespace app
