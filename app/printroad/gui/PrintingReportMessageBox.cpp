#include "app/printroad/gui/PrintingReportMessageBox.h"

#include <cstdarg>
#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <gdk/gdk.h>

#include "app/printroad/SettingsFile.h"
#include "platform/gui/WxConvert.h"
#include "printerlink/ribbonet/EventPump.h"

namespace {

using platform::ToWx;

} // namespace

CPrintingReportMessageBox::CPrintingReportMessageBox(wxWindow *parent) {
    wxXmlResource::Get()->LoadDialog(this, parent, "166");
    m_report = dynamic_cast<wxTextCtrl *>(FindWindow(XRCID("1162")));
    m_ok = dynamic_cast<wxButton *>(FindWindow(wxID_OK));
    m_cancel = dynamic_cast<wxButton *>(FindWindow(wxID_CANCEL));
    if (m_ok)
        m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOK(); });
    if (m_cancel)
        m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnCancel(); });
    // The title bar's close and Escape count as Cancel.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { OnCancel(); });
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            OnCancel();
        else
            e.Skip();
    });
    g_bUserAbort = 0;
    OnInitDialog();
}

void CPrintingReportMessageBox::OnInitDialog() {
    wxRect main(0, 0, 0, 0);
    if (wxWindow *top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr; top && top != this)
        main = top->GetScreenRect();
    const wxSize size = GetSize();
    const CPoint at = app::ProgressWindowOrigin(
        CRect(main.x, main.y, main.GetRight() + 1, main.GetBottom() + 1), CSize(size.x, size.y));
    Move(at.x, at.y);
    Show();
}

void CPrintingReportMessageBox::OnOK() {
    g_bUserAbort = 1;
    const wxPoint at = GetScreenPosition();
    app::StoreProgressWindowOrigin(CPoint(at.x, at.y));
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

void CPrintingReportMessageBox::OnCancel() {
    g_bUserAbort = 1;
    // Hidden, not destroyed: the job shows the window again.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

int CPrintingReportMessageBox::PrepareReport(_stPrintStatus &status) {
    if (m_ok)
        m_ok->Hide();
    if (m_cancel)
        m_cancel->Show();
    Layout();
    status.stopOnError = app::ReadSetting(app::kSectionProgram, L"STOPERROR", 1) != 0 ? 1 : 0;
    status.beepOnError = app::ReadSetting(app::kSectionProgram, L"BEEPERROR", 0) != 0 ? 1 : 0;
    status.ended = 0;
    return 1;
}

void CPrintingReportMessageBox::ClearReport() {
    if (m_report)
        m_report->ChangeValue(wxString());
}

void CPrintingReportMessageBox::AppendReportText(const CString &text) {
    if (!m_report)
        return;
    // The report is written with CR LF line ends; the edit control wants LF.
    CString lines = text;
    lines.Replace(L"\r\n", L"\n");
    m_report->AppendText(ToWx(lines));
    m_report->ShowPosition(m_report->GetLastPosition());
}

void CPrintingReportMessageBox::AppendReport(const wchar_t *format, ...) {
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    AppendReportText(text);
}

CString CPrintingReportMessageBox::ReportText() const {
    return m_report ? platform::FromWx(m_report->GetValue()) : CString();
}

void CPrintingReportMessageBox::HoldUntilOk() {
    if (m_cancel)
        m_cancel->Hide();
    if (m_ok) {
        m_ok->Show();
        m_ok->Disable();
    }
    Layout();
    // A click or key the user gave while the job ran was meant for the running job. OK takes
    // Cancel's place, so such a click would press it the moment the report appears, and the
    // report would be gone unread: everything queued so far is handed out while OK takes
    // nothing.
    DiscardQueuedInput();
    // OK is the report's default button: Enter presses it, also from the report text.
    if (m_ok) {
        m_ok->Enable();
        m_ok->SetDefault();
        m_ok->SetFocus();
    }
    if (IsShown())
        Hide();
    ShowModal();
}

void CPrintingReportMessageBox::DiscardQueuedInput() {
    if (!wxTheApp)
        return;
    // The round trip brings in every event the display server holds for us; only the user's
    // input is handed out now, everything else keeps its turn.
    if (GdkDisplay *display = gdk_display_get_default())
        gdk_display_sync(display);
    if (wxEventLoopBase *loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(wxEVT_CATEGORY_USER_INPUT);
    } else if (wxAppTraits *traits = wxTheApp->GetTraits()) {
        std::unique_ptr<wxEventLoopBase> once(traits->CreateEventLoop());
        once->YieldFor(wxEVT_CATEGORY_USER_INPUT);
    }
}

namespace app {

namespace {

// Whether the program's main loop has been told to end. The loop's own Dispatch() is no
// sign of it: under GTK it also answers "quit" for as long as the main loop is busy in the
// handler that ran a modal dialog (the print dialog), because a nested loop that ends asks
// the loop around it to look at its exit flag again.
struct LoopExitFlag : wxEventLoopBase {
    static bool Raised(const wxEventLoopBase &loop) { return loop.*(&LoopExitFlag::m_shouldExit); }
};

bool Quitting() {
    const wxEventLoopBase *main = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
    return main && LoopExitFlag::Raised(*main);
}

using Clock = std::chrono::steady_clock;

// Handles the window events that are pending until none is left or `stop` says enough.
// False when the program is quitting.
bool DispatchPendingEvents(const std::function<bool()> &stop) {
    if (!wxTheApp)
        return true;
    wxEventLoopBase *loop = wxEventLoopBase::GetActive();
    if (!loop) {
        // Outside a running loop (start-up, tests) the pending events are handled in one go.
        wxTheApp->Yield(true);
        return true;
    }
    while (loop->Pending()) {
        loop->Dispatch();
        if (Quitting())
            return false;
        if (stop())
            return true;
    }
    wxTheApp->ProcessPendingEvents();
    return !Quitting();
}

} // namespace

int PrintAbortProc() {
    if (g_bUserAbort)
        return 0;
    if (!DispatchPendingEvents([] { return g_bUserAbort != 0; }))
        return 0;
    return g_bUserAbort ? 0 : 1;
}

void RunPendingEvents(std::chrono::milliseconds budget) {
    const Clock::time_point end = Clock::now() + budget;
    DispatchPendingEvents([end] { return Clock::now() >= end; });
}

void ReportWindowProgress::BeginRecord() {
    m_box.Show();
    m_box.Refresh();
    m_box.Update();
    m_box.ClearReport();
}

bool ReportWindowProgress::ConfirmCancel() {
    g_bUserAbort = 0;
    m_box.Show();
    if (askCancel)
        return askCancel();
    wxMessageDialog question(&m_box, "Do you want to cancel the current job?", m_box.GetTitle(),
                             wxOK | wxCANCEL | wxICON_QUESTION);
    question.SetOKCancelLabels("&Retry", "Cancel");
    return question.ShowModal() == wxID_CANCEL;
}

} // namespace app

// The printer library's serial reply wait lends the program its time in slices of 10 ms:
// the windows stay live and the progress window's Cancel works while the printer is asked
// for its status.
extern "C" void TabrinoRunPendingEvents(int milliseconds) {
    app::RunPendingEvents(std::chrono::milliseconds(milliseconds));
}
