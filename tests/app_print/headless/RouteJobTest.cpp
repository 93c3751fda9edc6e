// What a direct job sends and reports, the same on both routes: the serial job into the
// pseudo-terminal printer, the USB job into the fake USB printer.
#include <chrono>
#include <deque>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "app/printroad/SettingsFile.h"
#include "peers/FakeUsbBackend.h"
#include "peers/PtyPrinter.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/JobFixture.h"

namespace {

const std::string kFraming = "FK1\r\nFS1\"Form1\"\r\nZB\r\nQ624,800\r\n";
const std::string kGoldenJob = kFraming + kLabelLines + "P3\r\nFE\r\n";

class RouteJobTest : public JobTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        JobTest::SetUp();
        std::ofstream(m_home / "Inkroll.ini", std::ios::app)
            << "[ComPorts]\nCOM1=" << pty.SlavePath() << "\n";
        usb = std::make_shared<peers::FakeUsbBackend>();
        usb->AddDevice("TB0001");
        zorvek::InstallBackend(usb);
    }
    void TearDown() override {
        zorvek::InstallBackend(nullptr);
        JobTest::TearDown();
    }

    int Route() const { return GetParam(); }
    app::DirectJob RouteJob() {
        app::DirectJob job = Job(Route());
        if (Route() == app::kRouteSerial)
            job.line = app::ReadSerialLine();
        return job;
    }
    // Everything the printer got, once `expected` bytes are there (or the wait ran out).
    std::string Received(size_t expected) {
        if (Route() == app::kRouteUsb)
            return usb->WrittenText("TB0001");
        pty.WaitForBytes(expected);
        return pty.Raw();
    }
    void ClearPrinter() {
        pty.Clear();
        usb->Dev("TB0001").writes.clear();
    }
    std::string DeviceLine() const { return Route() == app::kRouteSerial ? "Serial" : "USB"; }

    peers::PtyPrinter pty;
    std::shared_ptr<peers::FakeUsbBackend> usb;
};

TEST_P(RouteJobTest, GoldenJobByteForByte) {
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(RouteJob()), app::JobOutcome::Printed) << progress.everything;
    EXPECT_EQ(Received(kGoldenJob.size()), kGoldenJob);
    EXPECT_EQ(pass.modes, std::vector<int>{Route()});
    EXPECT_EQ(progress.report, "전체인쇄 :  (1 / 1) - 100%\r\n"
                               "복사매수 :  (3 / 3) - 100%\r\n"
                               "문서이름 :  라벨1.LID\r\n"
                               "인쇄장치 :  " +
                                   DeviceLine() + "\r\n");
    EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
}

// Where a Cancel lands decides what the job sends and what the closing report says: a label
// stopped before its print command never prints and the job says it was cancelled; once the
// print command has gone the labels print, and the report says they were sent.
struct CancelCase {
    const char *what;
    int lastRecord;
    std::deque<bool> keepGoing;     // the abort checks' answers, in order (then: go on)
    std::deque<bool> cancelAnswers; // the question's answers: true for Cancel
    std::string sent;               // after the framing
    app::JobOutcome outcome;
    int questions;
    std::string lastLine; // of the closing report; empty: the record's own lines end it
};

TEST_P(RouteJobTest, CancelStopsTheJobWhereItStandsAndTheReportSaysWhatWent) {
    const std::string label = kLabelLines + "P3\r\n";
    const CancelCase cases[] = {
        {"Cancel while the label goes out",
         3,
         {false},
         {true},
         kLabelLines + "FE\r\n",
         app::JobOutcome::Cancelled,
         1,
         "인쇄를 취소했습니다.\r\n"},
        {"Retry after a Cancel while the label goes out",
         1,
         {false},
         {false},
         label + "FE\r\n",
         app::JobOutcome::Printed,
         1,
         ""},
        {"Cancel after the first of three records",
         3,
         {true, false},
         {true},
         label + "FE\r\n",
         app::JobOutcome::Cancelled,
         1,
         "레코드 1 / 3 의 라벨을 보낸 뒤 나머지 인쇄를 취소했습니다.\r\n"},
        {"Cancel after the last print command",
         1,
         {true, false},
         {},
         label + "FE\r\n",
         app::JobOutcome::Printed,
         0,
         "라벨을 모두 프린터로 보냈습니다.\r\n"},
    };
    for (const CancelCase &c : cases) {
        SCOPED_TRACE(c.what);
        ClearPrinter();
        progress = ScriptedProgress{};
        progress.keepGoing = c.keepGoing;
        progress.cancelAnswers = c.cancelAnswers;
        app::DirectJob j = RouteJob();
        j.records = {1, c.lastRecord};
        app::DirectPrintJob job(progress, pass);
        EXPECT_EQ(job.Run(j), c.outcome) << progress.everything;
        EXPECT_EQ(progress.questions, c.questions);
        EXPECT_EQ(Received(kFraming.size() + c.sent.size()), kFraming + c.sent);
        // The record's own lines, then the last line.
        const std::string recordLines = "복사매수 :  (3 / 3) - 100%\r\n"
                                        "문서이름 :  라벨1.LID\r\n"
                                        "인쇄장치 :  " +
                                        DeviceLine() + "\r\n";
        EXPECT_TRUE(progress.report.ends_with(recordLines + c.lastLine)) << progress.report;
        // The port was closed: the next job opens it again.
        EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
    }
    ClearPrinter();
    ScriptedProgress again;
    app::DirectPrintJob next(again, pass);
    EXPECT_EQ(next.Run(RouteJob()), app::JobOutcome::Printed) << again.everything;
    EXPECT_EQ(Received(kGoldenJob.size()), kGoldenJob);
}

struct RefusalCase {
    const char *what;
    int paperWidthMm;
    int paperHeightMm;
    int copies;
    bool stopOnError;
    app::JobOutcome outcome;
    const char *refused; // the command the report names
    std::string written;
};

class RouteRefusalTest : public RouteJobTest {
protected:
    void Check(const RefusalCase &c) {
        app::DirectJob j = RouteJob();
        j.formDownload = false;
        j.paperWidthMm = c.paperWidthMm;
        j.paperHeightMm = c.paperHeightMm;
        j.copies = c.copies;
        j.stopOnError = c.stopOnError;
        app::DirectPrintJob job(progress, pass);
        EXPECT_EQ(job.Run(j), c.outcome) << progress.everything;
        EXPECT_EQ(Received(c.written.size()), c.written);
        const std::string why = std::string("프린터 명령이 거부되었습니다: ") + c.refused + " 명령";
        // The reason stays in the window after the record cleared it.
        EXPECT_NE(progress.report.find(why), std::string::npos) << progress.report;
        const bool failed = c.outcome == app::JobOutcome::Failed;
        EXPECT_EQ(progress.everything.find("인쇄를 마치지 못했습니다.") != std::string::npos, failed);
    }
};

// A paper size or direction the printer refuses is left undone and the label still prints;
// a refused print command is a label that did not print.
TEST_P(RouteRefusalTest, RefusedCommandsAreReported) {
    const std::string body = kLabelLines;
    const RefusalCase cases[] = {
        // clang-format off
        {"paper 88 mm wide", 88, 100, 2, true, app::JobOutcome::Printed, "Q", "ZB\r\n" + body + "P2\r\n"},
        {"paper 107 mm long, go on", 78, 107, 1, false, app::JobOutcome::Printed, "Q", "ZB\r\n" + body + "P1\r\n"},
        {"100 copies", 78, 100, 100, true, app::JobOutcome::Failed, "P", "ZB\r\nQ624,800\r\n" + body},
        // clang-format on
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.what);
        Check(c);
        ClearPrinter();
        progress = ScriptedProgress{};
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteJobTest, ::testing::Values(app::kRouteSerial, app::kRouteUsb),
                         [](const auto &info) { return info.param == app::kRouteSerial ? "Serial" : "Usb"; });
INSTANTIATE_TEST_SUITE_P(Routes, RouteRefusalTest, ::testing::Values(app::kRouteSerial, app::kRouteUsb),
                         [](const auto &info) { return info.param == app::kRouteSerial ? "Serial" : "Usb"; });

} // namespace
