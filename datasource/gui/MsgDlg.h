// CMsgDlg: the please-wait box of the record browser (template 198): a progress bar with its
// percentage, a message and OK/Cancel buttons that start hidden. It is modeless and lives on
// the user-interface thread: while it is up the main window is disabled, and the browser's
// long loops let the toolkit run through Yield, so OK and Cancel are heard.
#pragma once

#include <functional>
#include <optional>

#include <wx/dialog.h>
#include <wx/stopwatch.h>

#include "datasource/WaitBox.h"
#include "datasource/gui/TextProgressCtrl.h"
#include "platform/gui/FocusReturn.h"

class wxButton;
class CHMXEdit;

// Dialog 198 and the controls it leaves to the program.
enum : int {
    IDD_WAIT_BOX = 198,
    IDC_WAIT_PROGRESS = 1164,
    IDC_WAIT_MESSAGE = 1063,
};

class CMsgDlg : public wxDialog, public datasource::IWaitBox {
public:
    CMsgDlg();
    ~CMsgDlg() override;

    // Loads the template, disables the main window and shows the box. onEnded runs when the
    // user ends the box with OK or Cancel.
    bool Create(wxWindow *parent, std::function<void()> onEnded);

    void SetMessageText(const CString &text) override;
    void EnablePercentText(BOOL on) override { m_progress.EnablePercentText(on); }
    void SetRange(int lower, int upper) override { m_progress.SetRange(lower, upper); }
    void SetPos(int pos) override { m_progress.SetPos(pos); }
    void ShowProgress(bool show) override;
    void ShowCancel(bool show) override;
    void ShowOk(bool show) override;
    void Yield() override;
    void End() override { Finish(false); }

    // OK and Cancel both end the box as cancelled.
    void OnOK() { Finish(true); }
    void OnCancel() { Finish(true); }

    CTextProgressCtrl &Progress() { return m_progress; }
    CHMXEdit *MessageEdit() const { return m_message; }
    wxButton *OkButton() const { return m_ok; }
    wxButton *CancelButton() const { return m_cancel; }

private:
    void Finish(bool byUser);

    CHMXEdit *m_message = nullptr;
    CString m_text;
    CTextProgressCtrl m_progress;
    wxButton *m_cancel = nullptr;
    wxButton *m_ok = nullptr;
    wxWindow *m_mainWindow = nullptr; // disabled while the box is up
    // The focus the main window had: it keeps none while disabled.
    std::optional<platform::FocusReturn> m_focusBack;
    std::function<void()> m_onEnded;
    wxStopWatch m_sinceYield;
    bool m_yielded = false;
    bool m_finished = false;
};

// The one wait box or null; cleared before the box goes.
extern CMsgDlg *g_pMsgDlg;
