// CPrintingReportMessageBox: the small modeless window a print job shows while it runs:
// the report lines, Cancel during the job and OK at its end. Its buttons set g_bUserAbort,
// which the job's abort procedure watches; OK keeps the window's place in the settings.
#pragma once

#include <chrono>
#include <functional>

#include <wx/dialog.h>

#include "app/printroad/PrintRoad.h"
#include "platform/MfcString.h"

class wxButton;
class wxTextCtrl;

class CPrintingReportMessageBox : public wxDialog {
public:
    // Creates the window at once, modeless, and clears g_bUserAbort.
    explicit CPrintingReportMessageBox(wxWindow *parent);

    // Places the window as it was left (or centred on the main window) and shows it.
    void OnInitDialog();
    void OnOK();
    void OnCancel();

    // The report operations of the job. They are the window's own, not the view's: each
    // works on this window's controls and nothing of the view, and the print road that calls
    // them lies below the view (app/shell), which it may not reach.
    int PrepareReport(_stPrintStatus &status); // hides OK, shows Cancel, takes the error switches
    void ClearReport();
    void AppendReportText(const CString &text);
    void AppendReport(const wchar_t *format, ...);
    CString ReportText() const;

    // The closing report: OK shown, Cancel hidden, held until the user presses OK (or Enter).
    // Input queued before it shows does not press it.
    void HoldUntilOk();

    wxTextCtrl *ReportControl() const { return m_report; }
    wxButton *OkButton() const { return m_ok; }
    wxButton *CancelButton() const { return m_cancel; }

private:
    static void DiscardQueuedInput();
    // The closing report: the window grows to hold every line, as far as the screen lets it,
    // and the report is shown from its first line.
    void ShowWholeReport();

    wxTextCtrl *m_report = nullptr;
    wxButton *m_ok = nullptr;
    wxButton *m_cancel = nullptr;
};

namespace app {

// The job's abort procedure: lets the window's buttons work between print steps.
// 0 once the user asked to stop or the program is quitting, else 1.
int PrintAbortProc();

// Handles the pending window events for about `budget` at most: the printer library's
// reply wait runs it (TabrinoRunPendingEvents) so the windows stay live while it waits.
void RunPendingEvents(std::chrono::milliseconds budget);

// The print progress window as the direct and driver jobs talk to it.
class ReportWindowProgress : public PrintProgress {
public:
    explicit ReportWindowProgress(CPrintingReportMessageBox &box) : m_box(box) {}
    void BeginRecord() override;
    void Report(const CString &text) override { m_box.AppendReportText(text); }
    bool KeepGoing() override { return PrintAbortProc() != 0; }
    bool ConfirmCancel() override;

    // The Retry/Cancel question; tests answer it themselves. True for Cancel.
    std::function<bool()> askCancel;

private:
    CPrintingReportMessageBox &m_box;
};

} // namespace app
