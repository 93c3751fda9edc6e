// The progress window while the serial printer is asked for its status: the printer library
// lends the program its waiting time, so the window's Cancel reacts before a printer that
// never answers has had its second.
#include <fstream>
#include <functional>
#include <sys/ioctl.h>

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include "WxTestEnvironment.h"
#include "app/printroad/SettingsFile.h"
#include "app/printroad/gui/PrintingReportMessageBox.h"
#include "peers/PtyPrinter.h"
#include "platform/SerialPort.h"
#include "tests/support/JobFixture.h"

namespace {

// DSR as the printer shows it: up for the open, down at the next command's check (which then
// asks the printer for its status), up again after.
class DsrDropsOnce : public platform::ModemLines {
public:
    std::function<void()> whenDropped;
    bool Get(int, int &bits) override {
        ++m_queries;
        if (m_queries == 2 && whenDropped)
            whenDropped();
        bits = m_queries == 2 ? 0 : TIOCM_DSR;
        return true;
    }

private:
    int m_queries = 0;
};

// The progress window, and a look at the job's state as each report line comes.
class WatchedProgress : public app::ReportWindowProgress {
public:
    using ReportWindowProgress::ReportWindowProgress;
    void Report(const CString &text) override {
        ReportWindowProgress::Report(text);
        if (onReport)
            onReport();
    }
    std::function<void()> onReport;
};

class StatusWaitTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        std::ofstream(m_home / "Inkroll.ini") << "[ComPorts]\nCOM1=" << printer.SlavePath() << "\n";
        frame = new wxFrame(nullptr, wxID_ANY, "Tabrino", wxPoint(0, 0), wxSize(900, 700));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
    }
    void TearDown() override {
        platform::SerialPort::SetModemLines(nullptr);
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        JobTest::TearDown();
    }

    peers::PtyPrinter printer; // never answers the status query
    wxFrame *frame = nullptr;
};

TEST_F(StatusWaitTest, CancelReactsWhileThePrinterIsAskedForItsStatus) {
    auto *box = new CPrintingReportMessageBox(frame);
    _stPrintStatus status;
    box->PrepareReport(status);
    WatchedProgress progress(*box);
    progress.askCancel = [] { return true; };

    // The user presses Cancel just as the printer's status is asked for; the press waits in
    // the queue like any other window event.
    DsrDropsOnce dsr;
    bool asked = false;
    dsr.whenDropped = [&] {
        asked = true;
        wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
        press.SetEventObject(box->CancelButton());
        wxPostEvent(box->CancelButton(), press);
    };
    platform::SerialPort::SetModemLines(&dsr);
    // The first line the job reports after the query ended shows what the window did meanwhile.
    bool cancelled = false;
    bool hidden = false;
    bool looked = false;
    progress.onReport = [&] {
        if (asked && !looked) {
            looked = true;
            cancelled = g_bUserAbort != 0;
            hidden = !box->IsShown();
        }
    };

    app::DirectJob job = Job(app::kRouteSerial);
    job.line = app::ReadSerialLine();
    job.formDownload = false;
    // The job runs from the program's event loop, as the print command does.
    wxGUIEventLoop loop;
    app::JobOutcome outcome = app::JobOutcome::Printed;
    wxTheApp->CallAfter([&] {
        outcome = app::DirectPrintJob(progress, pass).Run(job);
        loop.Exit();
    });
    loop.Run();

    ASSERT_TRUE(asked);
    EXPECT_EQ(printer.StatusQueries(), 1u);
    ASSERT_TRUE(looked);
    EXPECT_TRUE(cancelled) << "the Cancel press waited for the end of the status query";
    EXPECT_TRUE(hidden);
    EXPECT_EQ(outcome, app::JobOutcome::Failed) << "the printer's line went down";
    box->Destroy();
}

} // namespace
