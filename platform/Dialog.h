// CDialog: the logic of one dialog, without a window toolkit. It holds the controls' state
// (DialogControls) and the handlers; its window is made from the XRC template named by its
// id on the first Create or DoModal (see DialogWindow), so objects that own dialogs are
// built without a display.
//
// The window calls, for each user action, Pull (screen to controls), one handler, then
// Push (controls to screen): OnCommand for buttons, radios and checks, OnSelChange for
// lists, OnEditChange for typed text, OnSpin for up-down arrows, OnEnterKey for Enter in a
// control, OnOK and OnCancel (Escape), OnSize when the window takes a size. OnDestroy comes
// just before the window goes. Messages sent to the window reach OnMessage; each paint of
// the window's background asks OnCtlColor.
//
// A template that is a panel, not a dialog, makes a child window of the parent: it lives
// inside that window (a bar, say) instead of standing on its own, and is never modal.
#pragma once

#include <memory>
#include <optional>

#include "platform/DialogControls.h"
#include "platform/DialogWindow.h"
#include "platform/Types.h"

class CWnd;
class CDC;

// The part of a dialog whose colour OnCtlColor is asked for: the dialog's own background.
enum : UINT { CTLCOLOR_DLG = 4 };

class CDialog {
public:
    explicit CDialog(UINT templateId);
    virtual ~CDialog();
    CDialog(const CDialog &) = delete;
    CDialog &operator=(const CDialog &) = delete;

    UINT GetTemplateId() const { return m_templateId; }
    platform::DialogControls &Controls() { return m_controls; }
    const platform::DialogControls &Controls() const { return m_controls; }

    // Modal: IDOK or IDCANCEL (IDCANCEL too when the window cannot be made). The window is
    // destroyed afterwards.
    int DoModal(CWnd *parent);
    // Modeless: makes the window once; false when it cannot be made.
    bool CreateWindow(CWnd *parent);
    bool HasWindow() const { return m_window && m_window->IsWindow(); }
    bool IsVisible() const { return HasWindow() && m_window->IsShown(); }
    void ShowDialog(bool show);
    void DestroyWindow();
    // The window, or null before the first Create.
    platform::DialogWindow *Window() const { return m_window.get(); }
    // The dialog's window as a CWnd (the parent of windows placed on it), or null.
    CWnd *GetDialogWnd() const { return m_window ? m_window->Face() : nullptr; }
    // Ends a modal run or hides a modeless window.
    void EndDialog(int result);

    // Handlers (see the header comment).
    virtual void OnInitDialog() {}
    virtual void OnCommand(int /*id*/) {}
    virtual void OnSelChange(int /*id*/) {}
    virtual void OnEditChange(int /*id*/) {}
    virtual void OnSpin(int /*spinId*/, int /*delta*/) {}
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    virtual void OnDestroy() {}
    // The window's client area is cx x cy pixels now: once when it is made, then at every
    // change. A dialog that places its controls itself does it here (DialogControls::Move).
    virtual void OnSize(int /*cx*/, int /*cy*/) {}
    // A control the template leaves to the dialog (a panel named by its id) paints itself:
    // the whole client rectangle, `face` being the system's button face colour.
    virtual void OnPaintControl(int /*id*/, CDC & /*dc*/, const CRect & /*client*/, COLORREF /*face*/) {}
    // Enter pressed while the focus is in control id: true when the dialog takes it there,
    // and the default button is then not pressed.
    virtual bool OnEnterKey(int /*id*/) { return false; }
    // A message sent to the dialog's window (an application message, say): the answer of the
    // dialog's handler, or nothing when the dialog has none for it.
    virtual std::optional<LRESULT> OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
        return std::nullopt;
    }
    // WM_CTLCOLOR, asked at every paint: the colour of a part of the window (CTLCOLOR_DLG:
    // the dialog's own background), or nothing for the toolkit's own.
    virtual std::optional<COLORREF> OnCtlColor(UINT /*ctlColor*/) { return std::nullopt; }

protected:
    // Shows the controls as they are now. The handlers need not: the window does it after
    // each of them; a change that comes from elsewhere in the program does.
    void PushControls();
    void Bell();
    void Message(const CString &text);
    // Control id takes the focus, its text selected.
    void GotoDlgCtrl(int id);

private:
    UINT m_templateId;
    platform::DialogControls m_controls;
    std::unique_ptr<platform::DialogWindow> m_window;
};
