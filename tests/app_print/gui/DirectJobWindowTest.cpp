// A direct job as the user runs it: the print command inside the program's running event
// loop, the print dialog started with a real click or a real Enter, the label going to a
// serial printer on a pseudo-terminal or to the USB printer of the fake backend.
#include <dirent.h>

#include <algorithm>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "PrintCommandFixture.h"
#include "WxTestEnvironment.h"
#include "app/printroad/gui/PrintCommand.h"
#include "app/printroad/gui/PrintingReportMessageBox.h"
#include "objects/DiagramBarcode.h"
#include "objects/DiagramPicture.h"
#include "objects/DiagramQRCode.h"
#include "objects/PrinterOutput.h"
#include "peers/FakeUsbBackend.h"
#include "peers/PtyPrinter.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPort.h"
#include "printerlink/ribbonet/TavrekDevice.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/JobFixture.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/wx/DesktopFont.h"
#include "tests/support/wx/ModalScript.h"
#include "tests/support/wx/Pump.h"
#include "tests/support/wx/ToolkitCheck.h"

#include "tests/support/wx/Screenshot.h"

#include <gtk/gtk.h>

namespace {

constexpr int kGtkCancel = -6; // GTK_RESPONSE_CANCEL
constexpr int kGtkOk = -5;     // GTK_RESPONSE_OK: the question's Retry

enum class Start { Click, Enter };

struct RouteCase {
    const char *name;
    int route;
    Start start;
};

void PrintTo(const RouteCase &c, std::ostream *os) {
    *os << c.name;
}

// Whether this process still holds the device open.
bool HoldsOpen(const std::string &device) {
    char target[4096];
    bool open = false;
    DIR *dir = opendir("/proc/self/fd");
    while (dirent *e = dir ? readdir(dir) : nullptr) {
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == device)
            open = true;
    }
    if (dir)
        closedir(dir);
    return open;
}

// What a user does, as real input through the display server. The pointer is over the
// button before it is pressed; the press itself is the running job's to take.
void ClickOn(wxWindow *w) {
    const wxRect r = w->GetScreenRect();
    support::UserInput().MoveTo(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    wxUIActionSimulator().MouseClick();
}

void PressEnterIn(wxWindow *w) {
    w->Raise();
    w->SetFocus();
    support::PumpUntil([w] { return wxWindow::FindFocus() == w; });
    wxUIActionSimulator().Char(WXK_RETURN);
}

// Whether the pass under way sends to the printer (not the job's check of the label first).
bool Sending() {
    const objects::PrintOutput *output = objects::PrintOutput::Current();
    return output && &output->Commands() != &objects::CheckingPrinterCommands();
}

// A box that, while the job sends it, lets the test act as a user would meanwhile.
class ActingRect : public CDiagramRect {
public:
    std::function<void()> whileSent;
    void Draw(CDC *dc, int mode, CRect rect) override {
        if (IsDirectMode(mode) && Sending() && whileSent)
            std::exchange(whileSent, nullptr)();
        CDiagramRect::Draw(dc, mode, rect);
    }
};

class DirectJobWindowTest : public PrintCommandTest {
protected:
    void SetUp() override {
        PrintCommandTest::SetUp();
        std::ofstream(platform::ProgramFile("Inkroll.ini"))
            << "[ComPorts]\nCOM1=" << printer.SlavePath() << "\n";
    }
    // program: more keys of the section PROGRAM, each ending in a line feed.
    void UseRoute(int route, const std::string &program = "") {
        WriteSettings(std::string("[PROGRAM]\nPRINTING_MODE=") + (route == app::kRouteSerial ? "1" : "2") +
                      "\n" + program + "[DEVICE_PORT]\nCOM_PORT=0\nBAUDRATE=115200\n");
    }
    bool PortOpen(int route) {
        return route == app::kRouteSerial ? HoldsOpen(printer.SlavePath()) : zorvek::LiveHandleCount() != 0;
    }
    std::string Sent(int route) {
        if (route == app::kRouteUsb)
            return backend->WrittenText("TB0001");
        printer.WaitForBytes(kLabelLines.size());
        return printer.Raw();
    }

    // What the user saw of one job.
    struct Seen {
        bool started = false;
        bool okShown = false;
        bool portOpenAtOk = true;
        std::vector<std::string> questions; // the toolkit's message boxes, by text
        std::vector<wxString> otherWindows; // any other window of ours on the screen
        std::string report;                 // the closing report
    };

    // The print command inside a running event loop, as the program's menu runs it. The
    // print dialog is started as `start` says; the closing report's OK is clicked; every
    // message box is answered with `answer` and recorded.
    Seen RunCommand(Start start, int answer = kGtkCancel, int route = app::kRouteSerial) {
        Seen seen;
        bool done = false, gaveUp = false;
        wxStopWatch clock;
        wxTimer tick;
        tick.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            if (done)
                return;
            if (clock.Time() > support::kPumpDeadline.count()) {
                // The job is stuck in a window: close them all so the test ends and says so.
                if (!std::exchange(gaveUp, true))
                    ADD_FAILURE() << "the job did not end";
                for (GtkWindow *box : support::VisibleMessageBoxes())
                    support::AnswerMessageBox(box, kGtkCancel);
                for (wxWindow *w : wxTopLevelWindows)
                    if (auto *d = dynamic_cast<wxDialog *>(w); d && d->IsModal())
                        d->EndModal(wxID_OK);
                return;
            }
            for (GtkWindow *box : support::VisibleMessageBoxes()) {
                seen.questions.push_back(support::MessageBoxText(box));
                support::AnswerMessageBox(box, answer);
            }
            if (!seen.started) {
                if (wxDialog *d = ModalDialog("인쇄")) {
                    seen.started = true;
                    if (start == Start::Click)
                        ClickOn(d->FindWindow(wxID_OK));
                    else
                        PressEnterIn(d->FindWindow(wxID_OK));
                }
                return;
            }
            wxDialog *box = ModalDialog("인쇄중...");
            if (!box && duringJob)
                duringJob();
            if (!box || seen.okShown || !box->FindWindow(wxID_OK)->IsShown())
                return;
            seen.okShown = true;
            seen.portOpenAtOk = PortOpen(route);
            for (wxWindow *w : wxTopLevelWindows)
                if (w != frame && w != box && w->IsShown())
                    seen.otherWindows.push_back(w->GetLabel());
            seen.report = dynamic_cast<wxTextCtrl *>(box->FindWindow(XRCID("1162")))
                              ->GetValue()
                              .ToStdString(wxConvUTF8);
            if (closeReport)
                closeReport(*box);
            else
                ClickOn(box->FindWindow(wxID_OK));
        });
        tick.Start(20);
        wxTheApp->CallAfter([&] {
            app::PrintCommandContext ctx;
            ctx.mainWindow = frame;
            ctx.view = viewWindow;
            ctx.editor = &editor;
            ctx.title = L"라벨1.LID";
            app::RunPrintCommand(ctx);
            done = true;
            wxTheApp->ExitMainLoop();
        });
        wxTheApp->MainLoop();
        return seen;
    }

    // The printer stops the line.
    void StopPrinter() { ASSERT_TRUE(printer.StopLine(g_printDevice.m_hComPort)); }

    // A serial job whose line the printer stops as a box on the label goes out; `stalled`
    // turns true then.
    void StallAtABox(bool &stalled) {
        auto *box = new ActingRect;
        box->SetRect(30, 320, 120, 360);
        sides[0].Add(box);
        UseRoute(app::kRouteSerial);
        box->whileSent = [this, &stalled] {
            StopPrinter();
            stalled = true;
        };
    }

    // The progress window while the job runs.
    static wxDialog *ProgressWindow() {
        for (wxWindow *w : wxTopLevelWindows)
            if (w->GetLabel() == wxString::FromUTF8("인쇄중...") && w->IsShown())
                return dynamic_cast<wxDialog *>(w);
        return nullptr;
    }

    peers::PtyPrinter printer;
    // Called at every look the test takes while the job runs (the progress window up).
    std::function<void()> duringJob;
    // Closes the closing report; unset: OK is clicked.
    std::function<void(wxDialog &)> closeReport;
};

// Paint events a window gets, counted where the count outlives the test's locals.
std::shared_ptr<int> CountPaints(wxWindow *w) {
    auto count = std::make_shared<int>(0);
    w->Bind(wxEVT_PAINT, [count](wxPaintEvent &e) {
        ++*count;
        e.Skip();
    });
    return count;
}

class DirectJobRouteTest : public DirectJobWindowTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(DirectJobRouteTest, JobEndsWithOkShownNoQuestionAndThePortClosed) {
    const RouteCase &c = GetParam();
    UseRoute(c.route);
    const Seen seen = RunCommand(c.start, kGtkCancel, c.route);

    EXPECT_TRUE(seen.started);
    EXPECT_TRUE(seen.okShown);
    EXPECT_TRUE(seen.questions.empty()) << seen.questions.front();
    EXPECT_TRUE(seen.otherWindows.empty()) << seen.otherWindows.front();
    EXPECT_FALSE(seen.portOpenAtOk);
    EXPECT_NE(seen.report.find("(1 / 1) - 100%"), std::string::npos) << seen.report;
    EXPECT_EQ(seen.report.find("취소"), std::string::npos) << seen.report;
    EXPECT_NE(Sent(c.route).find(kLabelLines + "P1\r\n"), std::string::npos) << Sent(c.route);
    EXPECT_FALSE(PortOpen(c.route));
    EXPECT_EQ(g_bUserAbort, 0);
}

const RouteCase kRoutes[] = {
    {"SerialByClick", app::kRouteSerial, Start::Click},
    {"SerialByEnter", app::kRouteSerial, Start::Enter},
    {"UsbByClick", app::kRouteUsb, Start::Click},
    {"UsbByEnter", app::kRouteUsb, Start::Enter},
};

INSTANTIATE_TEST_SUITE_P(Routes, DirectJobRouteTest, ::testing::ValuesIn(kRoutes),
                         [](const auto &info) { return std::string(info.param.name); });

// Cancel pressed while the label goes out: the job asks before its print command, and the
// answer decides whether the label prints.
TEST_F(DirectJobWindowTest, CancelDuringAJobAsksAndACancelledJobSaysSo) {
    auto *box = new ActingRect;
    box->SetRect(30, 320, 120, 360);
    sides[0].Add(box);
    UseRoute(app::kRouteSerial);

    for (const int answer : {kGtkCancel, kGtkOk}) {
        SCOPED_TRACE(answer == kGtkCancel ? "answered Cancel" : "answered Retry");
        box->whileSent = [] {
            wxDialog *progress = nullptr;
            for (wxWindow *w : wxTopLevelWindows)
                if (w->GetLabel() == wxString::FromUTF8("인쇄중...") && w->IsShown())
                    progress = dynamic_cast<wxDialog *>(w);
            ASSERT_NE(progress, nullptr);
            ClickOn(progress->FindWindow(wxID_CANCEL));
        };
        printer.Clear();
        const Seen seen = RunCommand(Start::Click, answer);

        ASSERT_EQ(seen.questions.size(), 1u);
        EXPECT_EQ(seen.questions[0], "Do you want to cancel the current job?");
        EXPECT_TRUE(seen.okShown);
        EXPECT_FALSE(seen.portOpenAtOk);
        const bool saysCancelled = seen.report.find("인쇄를 취소했습니다.") != std::string::npos;
        EXPECT_EQ(saysCancelled, answer == kGtkCancel) << seen.report;
        // The job was asked before its print command: a cancelled label never prints.
        if (answer == kGtkOk)
            EXPECT_TRUE(printer.WaitForEnding("P1\r\n")) << printer.Raw();
        else
            EXPECT_FALSE(printer.WaitForEnding("P1\r\n", std::chrono::milliseconds(300))) << printer.Raw();
        EXPECT_NE(printer.Raw().find(kLabelLines), std::string::npos) << printer.Raw();
    }
}

// The printer stops reading while the label goes out. The windows stay live meanwhile: the
// progress window and the page repaint, and the progress window's Cancel works while the
// line still stands. When the printer reads again the job asks, and a cancelled label never
// gets its print command.
TEST_F(DirectJobWindowTest, WindowsStayLiveWhileTheLineStallsAndACancelThereKeepsTheLabelFromPrinting) {
    bool stalled = false;
    StallAtABox(stalled);
    enum { kFind, kRepaint, kCancel, kDone } stage = kFind;
    std::shared_ptr<int> progressPaints, viewPaints = CountPaints(viewWindow);
    bool repaintedWhileStalled = false, cancelledWhileStalled = false;
    wxDialog *progress = nullptr;
    wxStopWatch sinceClick;
    long reactionMs = -1;
    duringJob = [&] {
        if (!stalled)
            return;
        switch (stage) {
        case kFind:
            if (!(progress = ProgressWindow()))
                return;
            progressPaints = CountPaints(progress);
            *viewPaints = 0;
            progress->Refresh();
            viewWindow->Refresh();
            stage = kRepaint;
            return;
        case kRepaint:
            if (*progressPaints == 0 || *viewPaints == 0)
                return;
            repaintedWhileStalled = true;
            SaveScreenshot("progress-while-stalled");
            sinceClick.Start();
            ClickOn(progress->FindWindow(wxID_CANCEL));
            stage = kCancel;
            return;
        case kCancel:
            if (g_bUserAbort == 0)
                return;
            reactionMs = sinceClick.Time();
            // The line still stands: what went out ends with the label before the held box
            // (bytes the printer took before it stopped may reach it late on a busy machine).
            cancelledWhileStalled = !progress->IsShown() && printer.WaitForEnding(kLabelLines);
            stalled = false;
            printer.SendXon();
            stage = kDone;
            return;
        case kDone:
            return;
        }
    };
    const Seen seen = RunCommand(Start::Click, kGtkCancel);
    RecordProperty("cancel_reaction_ms", static_cast<int>(reactionMs));

    EXPECT_TRUE(repaintedWhileStalled) << "nothing repainted while the line stood";
    EXPECT_TRUE(cancelledWhileStalled) << "Cancel did nothing while the line stood";
    ASSERT_EQ(seen.questions.size(), 1u);
    EXPECT_EQ(seen.questions[0], "Do you want to cancel the current job?");
    EXPECT_TRUE(seen.report.ends_with("인쇄를 취소했습니다.\n")) << seen.report;
    EXPECT_FALSE(printer.WaitForEnding("P1\r\n", std::chrono::milliseconds(300))) << printer.Raw();
    EXPECT_NE(printer.Raw().find(kLabelLines), std::string::npos) << "the label itself went out";
    EXPECT_FALSE(PortOpen(app::kRouteSerial));
}

// A printer that never reads again: the line is given up after five seconds and the job fails.
// While it waits, nothing else of the program can be used: no second job, no closing the
// main window, no window beside it; a click where Cancel stands (OK takes its place in the
// closing report) does not take the report away, which waits for the user and closes with
// Enter.
TEST_F(DirectJobWindowTest, ALineThatNeverMovesAgainEndsInAFailureReportThatWaitsForTheUser) {
    bool stalled = false;
    StallAtABox(stalled);
    // Something of the program that stands beside the main window (a floating bar).
    auto *beside = new wxFrame(nullptr, wxID_ANY, "Zoom", wxPoint(950, 40), wxSize(200, 80));
    beside->Show();
    auto closeAsked = std::make_shared<bool>(false);
    frame->Bind(wxEVT_CLOSE_WINDOW, [closeAsked](wxCloseEvent &e) {
        *closeAsked = true;
        e.Veto();
    });
    bool tried = false, besideDisabled = false, secondDialog = false;
    duringJob = [&] {
        if (!stalled || tried)
            return;
        tried = true;
        besideDisabled = !beside->IsEnabled();
        {
            WhenDialogIsUp second("인쇄", [&](wxDialog &d) {
                secondDialog = true;
                d.EndModal(wxID_CANCEL);
            });
            app::RunPrintCommand(Context());
        }
        // The window manager's close button on the main window.
        gtk_window_close(GTK_WINDOW(frame->GetHandle()));
        support::PumpPending();
        ClickOn(ProgressWindow()->FindWindow(wxID_CANCEL));
    };
    bool reportWaited = false;
    closeReport = [&](wxDialog &report) {
        support::PumpPending();
        reportWaited = report.IsModal();
        SaveScreenshot("failure-report");
        PressEnterIn(report.FindWindow(XRCID("1162")));
    };
    const Seen seen = RunCommand(Start::Click, kGtkCancel);

    EXPECT_TRUE(tried);
    EXPECT_TRUE(besideDisabled);
    EXPECT_FALSE(secondDialog) << "a second job started under the first";
    EXPECT_FALSE(*closeAsked) << "the main window could be closed under the job";
    EXPECT_TRUE(reportWaited) << "the click meant for Cancel closed the report";
    EXPECT_TRUE(seen.okShown);
    EXPECT_TRUE(seen.questions.empty());
    // Said in words the operator can act on; the command and its code stay in the log.
    EXPECT_NE(seen.report.find(CString(objects::kPrinterTookNoData).ToUtf8()), std::string::npos)
        << seen.report;
    EXPECT_EQ(seen.report.find("오류 코드"), std::string::npos) << seen.report;
    EXPECT_TRUE(seen.report.ends_with("인쇄를 마치지 못했습니다.\n")) << seen.report;
    EXPECT_EQ(ModalDialog("인쇄중..."), nullptr) << "Enter closed the report";
    EXPECT_TRUE(beside->IsEnabled());
    EXPECT_TRUE(frame->IsEnabled());
    beside->Destroy();
}

// The print command from the view at every zoom the zoom box and zoom-in give: the label,
// with text in NanumGothic rendered by the toolkit, a barcode, a QR code and a picture beside
// the label's own text, line and box, reaches the printer as the same bytes.
TEST_F(DirectJobWindowTest, TheSameLabelPrintsTheSameBytesAtEveryZoom) {
    auto *korean = new CDiagramText;
    korean->SetRect(60, 330, 200, 360);
    korean->SetPrinterFont(0);
    korean->SetFontName(L"NanumGothic");
    korean->SetFontHeight(12);
    korean->SetData(L"한글 라벨 123");
    sides[0].Add(korean);
    auto *barcode = new CDiagramBarcode;
    barcode->SetRect(101, 371, 203, 411);
    barcode->SetSymbology(BARCODE_CODE128B);
    barcode->SetData(L"ZOOM-42");
    barcode->BuildBitmap(barcode->GetBitmapFile());
    sides[0].Add(barcode);
    auto *qr = new CDiagramQRCode;
    qr->SetRect(151, 25, 203, 77);
    qr->SetData(L"줌 ^D0");
    sides[0].Add(qr);
    const std::string path = platform::ProgramFile("half.png");
    ASSERT_TRUE(fixtures::WritePng(path, 64, 32, [](int x, int) {
        return fixtures::Pixel{x < 32 ? RGB(0, 0, 0) : RGB(255, 255, 255)};
    }));
    auto *picture = new CDiagramPicture;
    picture->SetRect(37, 301, 71, 319);
    picture->SetImageFile(CString(path.c_str()));
    sides[0].Add(picture);
    UseRoute(app::kRouteUsb);

    std::string golden;
    for (const double zoom : {2.0, 1.5, 2.5, 3.0, 3.5, 5.0, 1.0}) {
        SCOPED_TRACE(zoom);
        editor.SetZoom(zoom);
        backend->Dev("TB0001").writes.clear();
        const Seen seen = RunCommand(Start::Click, kGtkCancel, app::kRouteUsb);
        EXPECT_TRUE(seen.okShown);
        const std::string bytes = backend->WrittenText("TB0001");
        if (golden.empty()) {
            golden = bytes;
            // The Korean text went out as a graphic, beside the label text's own graphic-free line.
            EXPECT_EQ(std::count(golden.begin(), golden.end(), 'G'), 2) << "two graphics: text and picture";
        }
        EXPECT_TRUE(bytes == golden) << "the label printed differently at this zoom";
        EXPECT_EQ(editor.GetZoom(), zoom);
    }
}

// A label the printer would refuse, from the print command: a Code 39 barcode holding a time
// and a paper wider than the printer takes. The port is not held at the end, and the closing
// report gives both reasons. With STOPERROR on (the default) nothing reaches the printer and
// the report says nothing was sent. With STOPERROR=0 in the settings file the report says the
// job goes on without them, and ends saying the label went without them; the printer gets the
// rest of the label and its print command, with no paper line and no barcode.
TEST_F(DirectJobWindowTest, ALabelThePrinterWouldRefusePrintsAsStopErrorSays) {
    const std::string reasons =
        "용지 크기 100 x 60 mm 는 라벨 프린터가 받지 않습니다 (폭 80 mm 이하, 높이 107 mm 미만).\n"
        "바코드를 만들 수 없어 인쇄하지 않았습니다: ^T0\n";
    const struct {
        const char *stopError; // the settings file's line, if any
        const char *screenshot;
        std::string reportStart, reportEnd, sent;
    } cases[] = {
        {"", "refused-job-report", reasons, "라벨을 인쇄할 수 없어 프린터로 아무것도 보내지 않았습니다.\n",
         ""},
        {"STOPERROR=0\n", "stoperror-off-job-report",
         reasons + "STOPERROR=0 설정에 따라 프린터가 받지 않는 위의 것은 빼고 나머지를 프린터로 보냅니다.\n"
                   "전체인쇄 :  (1 / 1) - 100%\n",
         "라벨을 프린터로 보냈지만 위에 적은 것은 빠졌습니다.\n", "ZB\r\n" + kLabelLines + "P1\r\n"},
    };
    auto *barcode = new CDiagramBarcode;
    barcode->SetRect(100, 330, 200, 370);
    barcode->SetSymbology(BARCODE_CODE39);
    barcode->SetData(L"^T0");
    sides[0].Add(barcode);
    editor.ChangePaperSize(
        CSize(static_cast<LONG>(96 * 100 / 25.399 + 0.5), static_cast<LONG>(96 * 60 / 25.399 + 0.5)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screenshot);
        printer.Clear();
        UseRoute(app::kRouteSerial, c.stopError);
        closeReport = [&c](wxDialog &report) {
            SaveScreenshot(c.screenshot);
            ClickOn(report.FindWindow(wxID_OK));
        };
        const Seen seen = RunCommand(Start::Click);

        EXPECT_TRUE(seen.okShown);
        EXPECT_TRUE(seen.questions.empty());
        EXPECT_FALSE(seen.portOpenAtOk);
        EXPECT_TRUE(seen.report.starts_with(c.reportStart)) << seen.report;
        EXPECT_TRUE(seen.report.ends_with(c.reportEnd)) << seen.report;
        if (c.sent.empty()) {
            EXPECT_FALSE(printer.WaitForBytes(1, std::chrono::milliseconds(300))) << printer.Raw();
        } else {
            EXPECT_TRUE(printer.WaitForEnding("P1\r\n")) << printer.Raw();
            EXPECT_EQ(printer.Raw(), c.sent);
        }
    }
}

// Where a span of the report lies against what its view shows: the text view's visible
// rectangle and the rectangles of the span's first and last characters, in the text's own
// coordinates.
struct SpanInView {
    bool first = false; // the span's first character is inside the visible part
    bool last = false;  // and its last
};

SpanInView SpanShown(wxTextCtrl &report, long from, long to) {
    GtkTextView *view = GTK_TEXT_VIEW(report.GetConnectWidget());
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    auto inside = [&](long offset) {
        GtkTextIter at;
        gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(view), &at, static_cast<int>(offset));
        GdkRectangle r;
        gtk_text_view_get_iter_location(view, &at, &r);
        return r.y >= visible.y && r.y + r.height <= visible.y + visible.height && r.x >= visible.x &&
               r.x + r.width <= visible.x + visible.width;
    };
    return {inside(from), inside(to - 1)};
}

// Whether the report's vertical scroll bar is on the screen, taking room beside the text (not
// an overlay that shows only while the pointer moves).
bool ScrollBarShown(wxTextCtrl &report) {
    GtkScrolledWindow *scrolled = GTK_SCROLLED_WINDOW(report.GetHandle());
    GtkWidget *bar = gtk_scrolled_window_get_vscrollbar(scrolled);
    return bar && gtk_widget_get_mapped(bar) && gtk_widget_get_allocated_width(bar) > 1 &&
           !gtk_scrolled_window_get_overlay_scrolling(scrolled);
}

// A job with STOPERROR=0 that left out what the printer would refuse (Code 39 barcodes
// holding a time) ends with the report's reasons in view, in the desktop's font as the user
// has it: the window grows to hold the report, and the last line, which only points back at
// the reasons, is in view as well. A report longer than the screen shows its first lines,
// the reasons, with a scroll bar beside them that takes the user's click down to the end.
class ReportInViewTest : public DirectJobWindowTest, public ::testing::WithParamInterface<const char *> {
private:
    support::DesktopFont m_font{GetParam()};
};

TEST_P(ReportInViewTest, WhatWasLeftOutStaysInViewWhenTheJobEnds) {
    const std::string fontName = *GetParam() ? GetParam() : "desktop";
    std::string shotName = fontName;
    std::replace(shotName.begin(), shotName.end(), ' ', '-');
    const std::string reason = "바코드를 만들 수 없어 인쇄하지 않았습니다: ^T0";
    const std::string lastLine = "라벨을 프린터로 보냈지만 위에 적은 것은 빠졌습니다.";
    const struct {
        const char *what;
        int barcodes;
        bool fits; // the whole report fits on the screen
    } cases[] = {{"one left out", 1, true}, {"eighty left out", 80, false}};
    const int labelObjects = sides[0].GetSize();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        while (sides[0].GetSize() > labelObjects)
            sides[0].RemoveAt(sides[0].GetSize() - 1);
        for (int i = 0; i < c.barcodes; ++i) {
            auto *barcode = new CDiagramBarcode;
            barcode->SetRect(100, 330 + (i % 5) * 10, 200, 370 + (i % 5) * 10);
            barcode->SetSymbology(BARCODE_CODE39);
            barcode->SetData(L"^T0");
            sides[0].Add(barcode);
        }
        printer.Clear();
        UseRoute(app::kRouteSerial, "STOPERROR=0\n");
        bool looked = false;
        SpanInView reasonShown, lastShown, lastAfterScroll;
        bool barShown = false, withinScreen = false;
        closeReport = [&](wxDialog &report) {
            support::PumpUntilDrawn();
            auto *text = dynamic_cast<wxTextCtrl *>(report.FindWindow(XRCID("1162")));
            const wxString value = text->GetValue();
            const wxString reasonText = wxString::FromUTF8(reason), lastText = wxString::FromUTF8(lastLine);
            const long at = value.Find(reasonText);
            const long last = value.Find(lastText);
            looked = at != wxNOT_FOUND && last != wxNOT_FOUND;
            if (!looked) {
                ClickOn(report.FindWindow(wxID_OK));
                return;
            }
            auto lastLineShown = [&] {
                return SpanShown(*text, last, last + static_cast<long>(lastText.length()));
            };
            reasonShown = SpanShown(*text, at, at + static_cast<long>(reasonText.length()));
            lastShown = lastLineShown();
            barShown = ScrollBarShown(*text);
            withinScreen = wxDisplay(0u).GetClientArea().Contains(report.GetScreenRect());
            SaveScreenshot("partial-job-report-" + shotName + (c.fits ? "" : "-long"));
            if (barShown) {
                // The user clicks the bottom of the scroll bar's trough: the view goes there.
                GtkWidget *bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(text->GetHandle()));
                GtkAllocation a;
                gtk_widget_get_allocation(bar, &a);
                int x = 0, y = 0;
                gdk_window_get_origin(gtk_widget_get_window(bar), &x, &y);
                support::UserInput input;
                input.MoveTo(wxPoint(x + a.x + a.width / 2, y + a.y + a.height - 3));
                input.Click();
                support::PumpUntil([&] { return lastLineShown().last; });
                lastAfterScroll = lastLineShown();
                SaveScreenshot("partial-job-report-" + shotName + "-long-scrolled");
            }
            PressEnterIn(report.FindWindow(wxID_OK));
        };
        const Seen seen = RunCommand(Start::Click);

        EXPECT_TRUE(seen.okShown);
        ASSERT_TRUE(looked) << seen.report;
        EXPECT_TRUE(reasonShown.first && reasonShown.last) << "the reason is out of view";
        EXPECT_TRUE(withinScreen) << "the report reaches off the screen";
        if (c.fits) {
            EXPECT_TRUE(lastShown.first && lastShown.last) << "the report's end is out of view";
        } else {
            EXPECT_TRUE(barShown) << "no scroll bar beside a report longer than its view";
            EXPECT_TRUE(lastAfterScroll.last) << "the scroll bar did not take the view to the end";
        }
        EXPECT_TRUE(printer.WaitForEnding("P1\r\n")) << printer.Raw();
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, ReportInViewTest, ::testing::Values("", "NanumGothic 10", "NanumGothic 16"),
                         [](const auto &info) {
                             std::string name = *info.param ? info.param : "Desktop";
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

// The printer goes away while the label goes out: the USB printer is pulled out, or the
// serial printer's side of the line closes. The report says in words that the printer is no
// longer connected, the job ends at once (no wait for a line that will never move), and once
// the report is closed with Enter the main window is usable again and its page takes the keys.
class PrinterGoneTest : public DirectJobWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(PrinterGoneTest, APrinterThatGoesAwayMidJobIsToldInWordsAndTheWindowAnswers) {
    const int route = GetParam();
    auto *box = new ActingRect;
    box->SetRect(30, 320, 120, 360);
    sides[0].Add(box);
    UseRoute(route);
    box->whileSent = [this, route] {
        if (route == app::kRouteSerial)
            printer.HangUp();
        else
            backend->Unplug("TB0001");
    };
    auto keys = std::make_shared<int>(0);
    viewWindow->Bind(wxEVT_KEY_DOWN, [keys](wxKeyEvent &e) {
        if (e.GetKeyCode() == 'K')
            ++*keys;
        e.Skip();
    });
    viewWindow->SetFocus();
    ASSERT_TRUE(support::PumpUntil([this] { return support::TakesKeys(viewWindow); }));
    closeReport = [](wxDialog &report) {
        SaveScreenshot("printer-gone-report");
        PressEnterIn(report.FindWindow(wxID_OK));
    };
    const Seen seen = RunCommand(Start::Click, kGtkCancel, route);

    EXPECT_TRUE(seen.okShown);
    EXPECT_TRUE(seen.questions.empty());
    EXPECT_FALSE(seen.portOpenAtOk);
    EXPECT_NE(seen.report.find(CString(objects::kPrinterGone).ToUtf8() + "\n"), std::string::npos)
        << seen.report;
    // Told at once: not as a printer that took no data for the time-out, not as a bare code.
    EXPECT_EQ(seen.report.find(CString(objects::kPrinterTookNoData).ToUtf8()), std::string::npos)
        << seen.report;
    EXPECT_EQ(seen.report.find("오류 코드"), std::string::npos) << seen.report;
    EXPECT_TRUE(seen.report.ends_with("인쇄를 마치지 못했습니다.\n")) << seen.report;
    EXPECT_EQ(ModalDialog("인쇄중..."), nullptr);
    EXPECT_TRUE(frame->IsEnabled());
    // The keyboard is back on the page.
    ASSERT_TRUE(support::PumpUntil([this] { return support::TakesKeys(viewWindow); }));
    support::UserInput().Char('K');
    EXPECT_TRUE(support::PumpUntil([keys] { return *keys > 0; })) << "the page took no key";
}

INSTANTIATE_TEST_SUITE_P(Routes, PrinterGoneTest, ::testing::Values(app::kRouteSerial, app::kRouteUsb),
                         [](const auto &info) { return info.param == app::kRouteSerial ? "Serial" : "Usb"; });

// The user types more copies than the label printer prints into 인쇄 매수 and starts the job,
// with Enter or with a click on 시작: the dialog refuses the count with a message that names
// the range, and stays open with the count as typed and the keyboard in it. The count typed
// over it is what prints.
TEST_P(DirectJobRouteTest, CopiesPastTheRouteRangeAreRefusedAtStartAndTheCountShownPrints) {
    const RouteCase &c = GetParam();
    UseRoute(c.route);
    enum { kType, kMessage, kRetype, kReport, kDone } stage = kType;
    std::vector<std::string> messages;
    wxString shownAfterMessage;
    bool focusInCopies = false;
    std::string report;
    support::UserInput input;
    auto typeCopies = [&](wxDialog &d, const char *copies) {
        auto *field = dynamic_cast<wxSpinCtrl *>(d.FindWindow(XRCID("1154")));
        const wxRect r = field->GetScreenRect();
        input.MoveTo(r.GetPosition() + wxPoint(10, r.height / 2));
        input.DoubleClick(); // selects the number
        input.Text(copies);
    };
    // The start is the dialog's to take, and its message runs a loop of its own: the test
    // does not wait for it.
    auto start = [&](wxDialog &d) {
        if (c.start == Start::Click)
            ClickOn(d.FindWindow(wxID_OK));
        else
            wxUIActionSimulator().Char(WXK_RETURN);
    };
    wxStopWatch clock;
    wxTimer tick;
    tick.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (clock.Time() > support::kPumpDeadline.count() && stage != kDone) {
            ADD_FAILURE() << "stuck at stage " << stage;
            stage = kDone;
            for (GtkWindow *box : support::VisibleMessageBoxes())
                support::AnswerMessageBox(box, kGtkOk);
            for (wxWindow *w : wxTopLevelWindows)
                if (auto *d = dynamic_cast<wxDialog *>(w); d && d->IsModal())
                    d->EndModal(wxID_CANCEL);
            return;
        }
        wxDialog *dialog = ModalDialog("인쇄");
        switch (stage) {
        case kType:
            if (!dialog || !dialog->IsShownOnScreen())
                return;
            support::PumpUntilDrawn();
            stage = kMessage;
            typeCopies(*dialog, "150");
            start(*dialog);
            return;
        case kMessage: {
            const std::vector<GtkWindow *> boxes = support::VisibleMessageBoxes();
            if (boxes.empty())
                return;
            messages.push_back(support::MessageBoxText(boxes.front()));
            SaveScreenshot(std::string("copies-refused-") + c.name);
            stage = kRetype;
            support::ClickMessageBoxButton(boxes.front(), kGtkOk);
            return;
        }
        case kRetype:
            if (!support::VisibleMessageBoxes().empty() || !dialog)
                return;
            if (!support::PumpUntil([dialog] { return dialog->IsActive(); }))
                return;
            {
                auto *field = dynamic_cast<wxSpinCtrl *>(dialog->FindWindow(XRCID("1154")));
                shownAfterMessage = field->GetTextValue();
                const wxWindow *focus = wxWindow::FindFocus();
                focusInCopies = focus && (focus == field || focus->GetParent() == field);
            }
            stage = kReport;
            // The count is typed over the one selected.
            input.Text("50");
            start(*dialog);
            return;
        case kReport: {
            wxDialog *box = ModalDialog("인쇄중...");
            if (!support::VisibleMessageBoxes().empty()) {
                for (GtkWindow *more : support::VisibleMessageBoxes()) {
                    messages.push_back(support::MessageBoxText(more));
                    support::AnswerMessageBox(more, kGtkOk);
                }
                return;
            }
            if (!box || !box->FindWindow(wxID_OK)->IsShown())
                return;
            report = dynamic_cast<wxTextCtrl *>(box->FindWindow(XRCID("1162")))
                         ->GetValue()
                         .ToStdString(wxConvUTF8);
            stage = kDone;
            ClickOn(box->FindWindow(wxID_OK));
            return;
        }
        case kDone:
            return;
        }
    });
    tick.Start(20);
    wxTheApp->CallAfter([&] {
        app::RunPrintCommand(Context());
        wxTheApp->ExitMainLoop();
    });
    wxTheApp->MainLoop();
    tick.Stop();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "인쇄 매수는 1부터 99까지 입력할 수 있습니다.");
    EXPECT_EQ(shownAfterMessage, "150") << "the count typed was changed";
    EXPECT_TRUE(focusInCopies);
    EXPECT_NE(report.find("복사매수 :  (50 / 50) - 100%"), std::string::npos) << report;
    const std::string sent = Sent(c.route);
    EXPECT_NE(sent.find(kLabelLines + "P50\r\n"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("P99"), std::string::npos) << sent;
}

// The job's abort check inside the running loop: a modal dialog that has just closed is no
// reason to stop; the main loop told to end is.
TEST_F(DirectJobWindowTest, AbortCheckStopsOnlyForTheUserOrTheEndOfTheProgram) {
    int afterDialog = -1, afterExit = -1;
    wxTheApp->CallAfter([&] {
        wxDialog modal(frame, wxID_ANY, "modal");
        wxTheApp->CallAfter([&] { modal.EndModal(wxID_OK); });
        modal.ShowModal();
        afterDialog = app::PrintAbortProc();
        wxTheApp->ExitMainLoop();
        afterExit = app::PrintAbortProc();
    });
    wxTheApp->MainLoop();
    EXPECT_EQ(afterDialog, 1);
    EXPECT_EQ(afterExit, 0);
}

} // namespace
