// DialogModel: the logic of one dialog of the program, without a window toolkit. It holds
// the controls' state (DialogControls) and the handlers; its window is made from the XRC
// template named by its id on the first Create or DoModal (see DialogWindow).
//
// The window calls, for each user action, Pull (screen to controls), one handler, then
// Push (controls to screen): OnCommand for buttons, radios and checks, OnSelChange for
// lists, OnEditChange for typed text, OnSpin for up-down arrows, OnEnterKey for Enter in a
// control, OnOK and OnCancel.
#pragma once

#include <memory>
#include <vector>

#include "app/controls/NumSpinCtrl.h"
#include "app/dialogs/DialogControls.h"
#include "app/dialogs/DialogWindow.h"
#include "core/TabrinoDoc.h" // IDOK, IDCANCEL

class CWnd;
class CDC;

namespace app {

class DialogModel {
public:
    explicit DialogModel(UINT templateId);
    virtual ~DialogModel();
    DialogModel(const DialogModel &) = delete;
    DialogModel &operator=(const DialogModel &) = delete;

    UINT GetTemplateId() const { return m_templateId; }
    DialogControls &Controls() { return m_controls; }
    const DialogControls &Controls() const { return m_controls; }

    // Modal: IDOK or IDCANCEL (IDCANCEL too when the template cannot be loaded). The window
    // is destroyed afterwards.
    int DoModal(CWnd *parent);
    // Modeless: makes the window once; false when the template cannot be loaded.
    bool CreateWindow(CWnd *parent);
    bool HasWindow() const { return m_window && m_window->IsWindow(); }
    bool IsVisible() const { return HasWindow() && m_window->IsShown(); }
    void ShowDialog(bool show);
    void DestroyWindow();
    // The window, or null before the first Create.
    DialogWindow *Window() const { return m_window.get(); }
    // Ends a modal run or hides a modeless window.
    void EndDialog(int result);

    // Handlers (see the header comment).
    virtual void OnInitDialog() {}
    virtual void OnCommand(int /*id*/) {}
    virtual void OnSelChange(int /*id*/) {}
    virtual void OnEditChange(int /*id*/) {}
    // An arrow of up-down spinId: the spin registered for it steps.
    virtual void OnSpin(int spinId, int delta);
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // A control the template leaves to the dialog (a panel named by its id) paints itself:
    // the whole client rectangle, `face` being the system's button face colour.
    virtual void OnPaintControl(int /*id*/, CDC & /*dc*/, const CRect & /*client*/, COLORREF /*face*/) {}
    // Enter pressed while the focus is in control id: true when the dialog takes it there,
    // and the default button is then not pressed.
    virtual bool OnEnterKey(int /*id*/) { return false; }
    // Answers the default button Enter presses (the OK button, id 1).
    virtual int DefaultButton() const { return IDOK; }

    // A spin over an (edit, up-down) pair of this dialog's controls.
    CNumSpinCtrl &AddSpin(int editId, int spinId);
    CNumSpinCtrl *FindSpin(int spinId);

protected:
    void Bell();
    void Message(const CString &text);

private:
    struct Spin {
        int editId;
        int spinId;
        std::unique_ptr<CNumSpinCtrl> control;
        std::unique_ptr<ControlsSpinPeer> peer;
    };

    UINT m_templateId;
    DialogControls m_controls;
    std::vector<Spin> m_spins;
    std::unique_ptr<DialogWindow> m_window;
};

} // namespace app
