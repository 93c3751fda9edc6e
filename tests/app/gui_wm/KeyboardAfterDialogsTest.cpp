// The keyboard after a window of ours closes: an operator who prints by keyboard presses
// Ctrl+P, Enter on 시작 and Enter on the closing report's 확인, and does it again. Every key
// goes through the display server to the window that has the keyboard focus, as a
// keyboard's do. These run with a window manager on their display and again without one.
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include <gtk/gtk.h>

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "app/controls/gui/DialogWindowWx.h"
#include "app/shell/Resource.h"
#include "peers/PtyPrinter.h"
#include "platform/ProgramFolder.h"
#include "tests/support/wx/AppFixture.h"
#include "tests/support/wx/QueuedInput.h"
#include "tests/support/wx/ToolkitCheck.h"

namespace {

// How long a step may wait for the window manager or the program before the keys count as
// lost: only a stuck test waits that long, however busy the machine is.
constexpr long kStuckMs = support::kPumpDeadline.count();

class KeyboardAfterDialogsTest : public AppTest {
protected:
    // The serial printer on the pseudo-terminal is the printer of every job.
    void UseSerialPrinter() {
        std::ofstream(platform::ProgramFile("Inkroll.ini"))
            << "[ComPorts]\nCOM1=" << printer.SlavePath() << "\n";
        std::ofstream(platform::ProgramFile("Tabrinoinfo.ini"))
            << "[PROGRAM]\nPRINTING_MODE=1\n[DEVICE_PORT]\nCOM_PORT=0\nBAUDRATE=115200\n";
    }

    // The program up with a box on its page, the serial printer the printer of every job, and
    // the keyboard where the user leaves it: the page, which has the focus from the start.
    void StartOnThePage() {
        UseSerialPrinter();
        ASSERT_TRUE(Start());
        AddRect(30, 30, 120, 90);
        support::UserInput().MoveTo(PageMiddle());
        ASSERT_TRUE(PumpUntil([&] { return TakesKeys(EditorWindow()); }))
            << "the page has no focus at the start";
    }
    wxPoint PageMiddle() {
        const wxRect page = EditorWindow()->GetScreenRect();
        return page.GetPosition() + wxPoint(page.width / 2, page.height / 2);
    }

    // Runs the program's event loop and calls step every 20 ms until it answers true (or
    // the deadline passes, which fails the test); modal windows the steps open run inside
    // and are closed when the steps end before them.
    bool RunSteps(const std::function<bool()> &step,
                  std::chrono::seconds deadline = std::chrono::seconds(100)) {
        bool stepping = true, late = false;
        wxStopWatch clock;
        wxTimer tick;
        tick.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            if (stepping && clock.Time() > std::chrono::milliseconds(deadline).count())
                late = true;
            if (stepping && !late && !step())
                return;
            stepping = false;
            // Whatever is still open goes, so that the loop ends.
            bool open = false;
            for (GtkWindow *box : support::VisibleMessageBoxes()) {
                support::AnswerMessageBox(box, GTK_RESPONSE_CANCEL);
                open = true;
            }
            for (wxWindow *w : wxTopLevelWindows)
                if (auto *d = dynamic_cast<wxDialog *>(w); d && d->IsModal()) {
                    d->EndModal(wxID_CANCEL);
                    open = true;
                }
            if (!open)
                wxTheApp->ExitMainLoop();
        });
        tick.Start(20);
        wxTheApp->MainLoop();
        return !late;
    }

    // The modal window of that title once it takes keys (its OK up, the keyboard going to
    // it), else null.
    static wxDialog *UpAndReady(const char *title) {
        wxDialog *d = ModalDialog(title);
        if (!d || !d->IsShownOnScreen())
            return nullptr;
        if (auto *ok = dynamic_cast<wxButton *>(d->FindWindow(wxID_OK));
            !ok || !ok->IsShown() || !ok->IsEnabled())
            return nullptr;
        return KeysReachUs() ? d : nullptr;
    }

    // A job by keys, one step at each look of RunSteps: once `closing` (a window of ours the
    // user closed) has gone and the page takes the keys, Ctrl+P; Enter on 시작; Enter on the
    // closing report, whose text is kept. True once the report has gone, or when the keys went
    // nowhere (lost says why).
    class JobByKeys {
    public:
        // From now: the window the user just closed, or null.
        void Begin(const char *closing) {
            m_closing = closing;
            m_stage = kPrint;
            m_sinceKey.Start();
        }
        bool Step(wxWindow *page, std::string &lost) {
            switch (m_stage) {
            case kPrint:
                if ((m_closing && ModalDialog(m_closing)) || !TakesKeys(page)) {
                    if (m_sinceKey.Time() > kStuckMs) {
                        lost = m_closing && ModalDialog(m_closing) ? std::string(m_closing) + " did not close"
                                                                   : "the focus never came back to the page";
                        return true;
                    }
                    return false;
                }
                support::QueueKey('p', wxMOD_CONTROL);
                m_sinceKey.Start();
                m_stage = kStart;
                return false;
            case kStart:
                if (UpAndReady("인쇄")) {
                    support::QueueKey(WXK_RETURN);
                    m_stage = kReport;
                } else if (m_sinceKey.Time() > kStuckMs) {
                    lost = "Ctrl+P opened no print dialog";
                    return true;
                }
                return false;
            case kReport:
                if (wxDialog *d = UpAndReady("인쇄중...")) {
                    report = dynamic_cast<wxTextCtrl *>(d->FindWindow(XRCID("1162")))
                                 ->GetValue()
                                 .ToStdString(wxConvUTF8);
                    if (!reportShot.empty())
                        SaveScreenshot(reportShot);
                    support::QueueKey(WXK_RETURN);
                    m_stage = kClosed;
                }
                return false;
            case kClosed:
                return !ModalDialog("인쇄중...") && !ModalDialog("인쇄");
            }
            return true;
        }
        std::string report;
        std::string reportShot; // when set, the name of a screenshot of the closing report

    private:
        enum { kPrint, kStart, kReport, kClosed } m_stage = kPrint;
        const char *m_closing = nullptr;
        wxStopWatch m_sinceKey;
    };

    peers::PtyPrinter printer;
};

TEST_F(KeyboardAfterDialogsTest, TwoJobsPrintByKeyboardAlone) {
    ASSERT_NO_FATAL_FAILURE(StartOnThePage());

    enum { kPrint, kStart, kReport, kClosed } stage = kPrint;
    int jobs = 0;
    wxStopWatch sinceKey;
    std::string lost; // what went wrong
    wxWindow *focusThen = nullptr;
    const bool finished = RunSteps([&] {
        switch (stage) {
        case kPrint:
            // The window manager (if any) hands the keyboard back in its own time.
            if (!TakesKeys(EditorWindow())) {
                if (sinceKey.Time() < kStuckMs)
                    return false;
                lost = "the focus never came back to the page";
                focusThen = wxWindow::FindFocus();
                return true;
            }
            support::QueueKey('p', wxMOD_CONTROL);
            sinceKey.Start();
            stage = kStart;
            return false;
        case kStart:
            if (UpAndReady("인쇄")) {
                SaveScreenshot("keyboard-print-dialog-" + std::to_string(jobs));
                support::QueueKey(WXK_RETURN);
                sinceKey.Start();
                stage = kReport;
            } else if (sinceKey.Time() > kStuckMs) {
                lost = "Ctrl+P opened no print dialog";
                focusThen = wxWindow::FindFocus();
                return true;
            }
            return false;
        case kReport:
            if (UpAndReady("인쇄중...")) {
                SaveScreenshot("keyboard-report-" + std::to_string(jobs));
                support::QueueKey(WXK_RETURN);
                stage = kClosed;
            } else if (ModalDialog("인쇄") && sinceKey.Time() > kStuckMs) {
                lost = "Enter on 시작 started no job";
                focusThen = wxWindow::FindFocus();
                return true;
            }
            return false;
        case kClosed:
            if (ModalDialog("인쇄중...") || ModalDialog("인쇄"))
                return false;
            ++jobs;
            if (jobs == 2)
                return true;
            sinceKey.Start();
            stage = kPrint;
            return false;
        }
        return true;
    });
    EXPECT_TRUE(finished) << "the keys did not finish two jobs (stuck at step " << stage << ")";
    EXPECT_TRUE(lost.empty()) << lost << " after " << jobs << " jobs; the focus was on "
                              << (focusThen ? focusThen->GetClassInfo()->GetClassName() : L"nothing");
    EXPECT_EQ(jobs, 2);
    EXPECT_TRUE(printer.WaitForEnding("P1\r\n"));
    const std::string sent = printer.Raw();
    size_t prints = 0;
    for (size_t at = sent.find("P1\r\n"); at != std::string::npos; at = sent.find("P1\r\n", at + 1))
        ++prints;
    EXPECT_EQ(prints, 2u) << sent;
}

// An object's property dialog stands beside the main window; Enter presses its OK and it
// goes. The next key is the page's: Delete deletes the object.
TEST_F(KeyboardAfterDialogsTest, AfterAPropertyDialogClosesWithEnterThePageTakesTheKeys) {
    ASSERT_TRUE(Start());
    CDiagramEntity *box = AddRect(30, 30, 120, 90);
    ASSERT_TRUE(ClickToSelect(box));
    support::UserInput input;
    CRect r = box->GetRect();
    Editor().ObjectToWindowRect(r);

    support::QueueKey(WXK_RETURN, wxMOD_CONTROL);
    app::PropertyDialog *model = ShownPropertyDialog(box);
    ASSERT_NE(model, nullptr) << "Ctrl+Enter opened no property dialog";
    wxDialog *dlg = app::WxDialogOf(*model);
    // Without a window manager the keys go to the window under the pointer.
    input.MoveTo(dlg->GetScreenRect().GetPosition() + wxPoint(dlg->GetSize().x / 2, 10));
    ASSERT_TRUE(PumpUntil([&] {
        wxWindow *focus = wxWindow::FindFocus();
        return focus && TakesKeys(focus) && wxGetTopLevelParent(focus) == dlg;
    })) << "the dialog has no focus";
    SaveScreenshot("keyboard-property-dialog");
    support::QueueKey(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !dlg->IsShown(); })) << "Enter left the dialog open";
    input.MoveTo(EditorWindow()->ClientToScreen(wxPoint(r.right + 40, r.bottom + 40)));
    EXPECT_TRUE(PumpUntil([&] { return TakesKeys(EditorWindow()); }))
        << "the page did not get the focus back";

    support::QueueKey(WXK_DELETE);
    EXPECT_TRUE(PumpUntil([&] { return Side().GetSize() == 0; })) << "Delete after the dialog did nothing";
    EXPECT_EQ(wxWindow::FindFocus(), EditorWindow());
}

// A message box over a dialog over the main window: each gives the keyboard back as it
// goes. The stored-form dialog finds no USB printer and says so; Enter closes the message,
// Escape the dialog, and Ctrl+P prints.
TEST_F(KeyboardAfterDialogsTest, AfterAMessageBoxAndItsDialogCloseThePageTakesTheKeys) {
    ASSERT_NO_FATAL_FAILURE(StartOnThePage());
    support::UserInput input;

    enum { kOpen, kPrintForm, kAnswer, kEscape, kPrint } stage = kOpen;
    JobByKeys job;
    std::string message;
    wxRect placed;          // where the dialog's print button stood at the last look
    wxString focusedWindow; // the title of the window with the focus once the message went
    wxStopWatch sinceKey;
    std::string lost;
    const bool finished = RunSteps([&] {
        switch (stage) {
        case kOpen: {
            // The 폼 제어 button of the drawing bar, clicked.
            wxAuiToolBar *bar = Frame()->GetObjectBar();
            const wxRect button = bar->GetToolRect(WxId(ID_FORM_CONTROL));
            input.MoveTo(bar->ClientToScreen(button.GetPosition() + button.GetSize() / 2));
            support::QueueClick();
            stage = kPrintForm;
            return false;
        }
        case kPrintForm:
            if (wxDialog *d = UpAndReady("폼 다운로드 관리")) {
                // Clicked where it stands once a window manager has placed it.
                wxWindow *print = d->FindWindow(XRCID("1203"));
                PumpUntilDrawn();
                if (std::exchange(placed, print->GetScreenRect()) != placed)
                    return false;
                input.MoveTo(print->GetScreenRect().GetPosition() + print->GetSize() / 2);
                support::QueueClick();
                stage = kAnswer;
            }
            return false;
        case kAnswer:
            if (const auto boxes = support::VisibleMessageBoxes(); !boxes.empty() && KeysReachUs()) {
                message = support::MessageBoxText(boxes.front());
                SaveScreenshot("keyboard-message-box");
                support::QueueKey(WXK_RETURN);
                sinceKey.Start();
                stage = kEscape;
            }
            return false;
        case kEscape:
            if (!support::VisibleMessageBoxes().empty()) {
                if (sinceKey.Time() > kStuckMs) {
                    lost = "Enter left the message box open";
                    return true;
                }
                return false;
            }
            // The keyboard is the dialog's again once the message has gone.
            if (wxWindow *focus = wxWindow::FindFocus(); focus && TakesKeys(focus))
                focusedWindow = wxGetTopLevelParent(focus)->GetLabel();
            if (focusedWindow != wxString::FromUTF8("폼 다운로드 관리")) {
                if (sinceKey.Time() < kStuckMs)
                    return false;
                lost = "the focus never came back to the dialog";
                return true;
            }
            support::QueueKey(WXK_ESCAPE);
            job.Begin("폼 다운로드 관리");
            stage = kPrint;
            return false;
        case kPrint:
            return job.Step(EditorWindow(), lost);
        }
        return true;
    });
    EXPECT_TRUE(finished) << "stuck at step " << stage;
    EXPECT_TRUE(lost.empty()) << lost;
    EXPECT_EQ(message, "USB 포트를 열 수 없습니다.");
    EXPECT_EQ(focusedWindow, wxString::FromUTF8("폼 다운로드 관리"))
        << "the message box left the focus elsewhere";
    EXPECT_TRUE(printer.WaitForEnding("P1\r\n")) << printer.Raw();
    EXPECT_EQ(wxWindow::FindFocus(), EditorWindow());
}

// The paper the operator types into 용지 재설정 is the paper the printer gets: 80 x 107 mm
// shows as 80 and 107 when the dialog opens again, and the job sends nothing, saying why in
// the printer's bounds; 60 x 40 mm then goes out as Q480,320 (the printer's first bytes: the
// refused job sent none). Typed with real keys, the dialog and the job driven by keyboard.
TEST_F(KeyboardAfterDialogsTest, ThePaperTypedIntoThePaperResetIsThePaperThePrinterGets) {
    ASSERT_NO_FATAL_FAILURE(StartOnThePage());
    support::UserInput input;

    const struct { const char *width, *height; } typed[] = {{"80", "107"}, {"60", "40"}};
    struct Seen {
        std::string width, height, report;
    } seen[2];
    enum { kOpen, kType, kReopen, kRead, kPrint } stage = kOpen;
    JobByKeys job;
    int round = 0;
    wxRect placed; // where the paper dialog stood at the last look
    wxStopWatch sinceKey;
    std::string lost;
    auto clickPaperReset = [&] {
        wxAuiToolBar *bar = Frame()->GetObjectBar();
        const wxRect button = bar->GetToolRect(WxId(ID_PAPER_RESET));
        input.MoveTo(bar->ClientToScreen(button.GetPosition() + button.GetSize() / 2));
        support::QueueClick();
    };
    auto field = [](wxDialog *d, int id) {
        return dynamic_cast<wxTextCtrl *>(d->FindWindow(XRCID(std::to_string(id).c_str())));
    };
    const bool finished = RunSteps([&] {
        switch (stage) {
        case kOpen:
            if (ModalDialog("인쇄중...") || !TakesKeys(EditorWindow()))
                return false;
            clickPaperReset();
            stage = kType;
            return false;
        case kType:
            if (wxDialog *d = UpAndReady("용지설정")) {
                // Clicked where the fields stand once a window manager has placed the dialog.
                PumpUntilDrawn();
                if (std::exchange(placed, d->GetScreenRect()) != placed)
                    return false;
                placed = wxRect();
                // A double click selects the number shown; what is typed takes its place.
                for (const auto &[id, text] :
                     {std::pair{1197, typed[round].width}, std::pair{1195, typed[round].height}}) {
                    const wxRect r = field(d, id)->GetScreenRect();
                    input.MoveTo(r.GetPosition() + wxPoint(r.width / 3, r.height / 2));
                    input.DoubleClick();
                    input.Text(text);
                }
                SaveScreenshot(std::string("paper-reset-typed-") + typed[round].width + "x" +
                               typed[round].height);
                support::QueueKey(WXK_RETURN);
                sinceKey.Start();
                stage = kReopen;
            }
            return false;
        case kReopen:
            if (ModalDialog("용지설정")) {
                if (sinceKey.Time() > kStuckMs) {
                    lost = "Enter left the paper dialog open";
                    return true;
                }
                return false;
            }
            clickPaperReset();
            stage = kRead;
            return false;
        case kRead:
            if (wxDialog *d = UpAndReady("용지설정")) {
                seen[round].width = field(d, 1197)->GetValue().ToStdString();
                seen[round].height = field(d, 1195)->GetValue().ToStdString();
                support::QueueKey(WXK_ESCAPE);
                input.MoveTo(PageMiddle());
                job.Begin("용지설정");
                job.reportShot =
                    std::string("paper-job-report-") + typed[round].width + "x" + typed[round].height;
                stage = kPrint;
            }
            return false;
        case kPrint:
            if (!job.Step(EditorWindow(), lost))
                return false;
            seen[round].report = job.report;
            if (!lost.empty() || ++round == 2)
                return true;
            stage = kOpen;
            return false;
        }
        return true;
    });
    EXPECT_TRUE(finished) << "stuck at step " << stage << " of paper " << round;
    EXPECT_TRUE(lost.empty()) << lost;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(seen[i].width, typed[i].width);
        EXPECT_EQ(seen[i].height, typed[i].height);
    }
    EXPECT_EQ(seen[0].report,
              "용지 크기 80 x 107 mm 는 라벨 프린터가 받지 않습니다 (폭 80 mm 이하, 높이 107 mm "
              "미만).\n라벨을 인쇄할 수 없어 프린터로 아무것도 보내지 않았습니다.\n");
    EXPECT_NE(seen[1].report.find("인쇄장치 :  Serial"), std::string::npos) << seen[1].report;
    EXPECT_TRUE(printer.WaitForEnding("P1\r\n")) << printer.Raw();
    EXPECT_TRUE(printer.Raw().starts_with("ZB\r\nQ480,320\r\n")) << printer.Raw();
}

} // namespace
