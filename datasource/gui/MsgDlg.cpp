/*
 * A modeless wait box serving the IWaitBox calls of long operations. Create loads the numbered
 * template, checks that the message edit and the progress bar exist, wires OK, Cancel and close to
 * one end, disables the top-level parent and keeps its focus, then shows the box. Loops call
 * Yield, which lets pending events run at most every 50 ms. Finish is the single way out: it
 * clears g_pMsgDlg, re-enables the parent, runs onEnded only when the user ended the box, and
 * destroys the window.
 */
#include "datasource/gui/MsgDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/xrc/xmlres.h>

#include "datasource/gui/HMXEdit.h"
#include "platform/gui/ControlMakers.h"

CMsgDlg *g_pMsgDlg = nullptr;

namespace {
// How often a long loop lets the toolkit run.
constexpr long kYieldMilliseconds = 50;
} // namespace

CMsgDlg::CMsgDlg() {
    g_pMsgDlg = this;
}

CMsgDlg::~CMsgDlg() {
    if (g_pMsgDlg == this)
        g_pMsgDlg = nullptr;
    // A box destroyed without Finish still gives back the main window it disabled.
    if (!m_finished && m_mainWindow)
        m_mainWindow->Enable();
    m_focusBack.reset();
}

bool CMsgDlg::Create(wxWindow *parent, std::function<void()> onEnded) {
    m_onEnded = std::move(onEnded);
    if (!wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", IDD_WAIT_BOX)))
        return false;
    // The bar and the message take the places the template keeps for them.
    if (!platform::PlaceMadeControls(this, IDD_WAIT_BOX))
        return false;
    m_message = dynamic_cast<CHMXEdit *>(FindWindow(wxString::Format("%d", IDC_WAIT_MESSAGE)));
    // Creation fails when the message control is not a CHMXEdit or the bar's window was not made.
    if (!m_message || !m_progress.GetWindow())
        return false;
    m_message->Disable();
    m_ok = dynamic_cast<wxButton *>(FindWindow(wxID_OK));
    m_cancel = dynamic_cast<wxButton *>(FindWindow(wxID_CANCEL));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent &) { OnCancel(); }, wxID_CANCEL);
    // Closing the box by its frame counts as Cancel.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { OnCancel(); });
    g_pMsgDlg = this;

    m_mainWindow = parent ? wxGetTopLevelParent(parent) : nullptr;
    // Only a window that was enabled is disabled and remembered, so Finish re-enables only what
    // this box turned off.
    if (m_mainWindow && m_mainWindow->IsEnabled()) {
        m_focusBack.emplace();
        m_mainWindow->Disable();
    } else {
        m_mainWindow = nullptr;
    }
    CentreOnParent();
    Show();
    return true;
}

void CMsgDlg::SetMessageText(const CString &text) {
    m_text = text;
    if (!m_message)
        return;
    CString shown = text;
    shown.Replace(L"\r\n", L"\n");
    m_message->ChangeValue(wxString(shown.c_str()));
}

void CMsgDlg::ShowProgress(bool show) {
    if (m_progress.GetWindow())
        m_progress.GetWindow()->Show(show);
}

void CMsgDlg::ShowCancel(bool show) {
    if (m_cancel)
        m_cancel->Show(show);
}

void CMsgDlg::ShowOk(bool show) {
    if (!m_ok)
        return;
    m_ok->Show(show);
    if (show)
        m_ok->SetDefault();
}

void CMsgDlg::Yield() {
    // The first call always yields; later ones return until 50 ms have passed since the last
    // yield.
    if (m_yielded && m_sinceYield.Time() < kYieldMilliseconds)
        return;
    m_yielded = true;
    m_sinceYield.Start();
    Update();
    // Yield(true) returns at once when a yield is already running, so nested calls do not re-enter
    // the event loop.
    if (wxTheApp)
        wxTheApp->Yield(true);
}

void CMsgDlg::Finish(bool byUser) {
    // Repeated calls, such as Cancel after End, do nothing.
    if (m_finished)
        return;
    m_finished = true;
    if (g_pMsgDlg == this)
        g_pMsgDlg = nullptr;
    if (m_mainWindow)
        m_mainWindow->Enable();
    m_mainWindow = nullptr;
    Hide();
    m_focusBack.reset();
    // End passes false, so a box ended by the program does not run onEnded.
    if (byUser && m_onEnded)
        m_onEnded();
    // Destroy deletes the dialog later, at idle time; the object must not be used after Finish.
    Destroy();
}
