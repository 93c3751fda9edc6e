/*
 * Tests the direct print job on the USB route against a fake USB backend that holds one device,
 * "TB0001". The fake is installed into the transport before each test and removed after it. Each
 * test builds a job from the fixture's Job, runs a DirectPrintJob with the fixture's progress and
 * pass recorders, and then checks the outcome, the exact text the device received, the progress
 * report and the number of passes. Faults are made in the fake: a device that cannot be opened, an
 * unplug, or a failing write, injected through pass.beforePass so they strike during the pass.
 */
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "objects/PrinterOutput.h"
#include "peers/FakeUsbBackend.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/JobFixture.h"

namespace {

using platform::UsbStatus;

class UsbJobTest : public JobTest {
protected:
    // The base fixture is set up first, and then the fake backend replaces the transport's
    // backend. TearDown undoes this in the reverse order.
    void SetUp() override {
        JobTest::SetUp();
        backend = std::make_shared<peers::FakeUsbBackend>();
        backend->AddDevice("TB0001");
        zorvek::InstallBackend(backend);
    }
    void TearDown() override {
        // Installing nullptr takes this fixture's fake out of the transport before the base
        // fixture tears down.
        zorvek::InstallBackend(nullptr);
        JobTest::TearDown();
    }
    // All bytes written to TB0001 as one string, so tests compare the whole printer stream at
    // once.
    std::string Written() { return backend->WrittenText("TB0001"); }

    std::shared_ptr<peers::FakeUsbBackend> backend;
};

TEST_F(UsbJobTest, RotatedWithoutFormDownload) {
    app::DirectJob j = Job(app::kRouteUsb);
    j.formDownload = false;
    j.rotation = 1;
    j.copies = 1;
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(j), app::JobOutcome::Printed);
    // No FK/FS form lines go out, because formDownload is false. Rotation 1 gives ZT where the
    // retry test, with its rotation left as Job sets it, gets ZB. Copies 1 ends the label with P1.
    EXPECT_EQ(Written(), "ZT\r\nQ624,800\r\n" + kLabelLines + "P1\r\n");
}

TEST_F(UsbJobTest, NoPrinterGivesTheTwoReportLinesAndSendsNothing) {
    // The device exists but cannot be opened, so the job must stop before any write.
    backend->Dev("TB0001").openable = false;
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(Job(app::kRouteUsb)), app::JobOutcome::OpenFailed);
    EXPECT_EQ(progress.everything, "USB 포트를 오픈할 수 없습니다.\r\n프린터 연결 상태를 점검하십시오.\r\n");
    EXPECT_TRUE(Written().empty());
    // No pass ran, because the open failure ends the job before the first record.
    EXPECT_TRUE(pass.modes.empty());
}

TEST_F(UsbJobTest, UnpluggedDuringThePassEndsTheJobAndClosesWithoutFormEnd) {
    pass.beforePass = [this] { backend->Unplug("TB0001"); };
    app::DirectJob j = Job(app::kRouteUsb);
    j.records = {1, 3};
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(j), app::JobOutcome::Failed);
    // Nothing went out after the printer was pulled, and no second record was tried.
    EXPECT_EQ(Written(), "FK1\r\nFS1\"Form1\"\r\nZB\r\nQ624,800\r\n");
    EXPECT_EQ(pass.modes.size(), 1u);
    // Said in words: the printer is no longer connected.
    EXPECT_NE(progress.everything.find(CString(objects::kPrinterGone).ToUtf8() + "\r\n"), std::string::npos)
        << progress.everything;
    // The unplug is reported in words only, with no error-code line.
    EXPECT_EQ(progress.everything.find("오류 코드"), std::string::npos) << progress.everything;
    // A dead line gets nothing more: no form end.
    EXPECT_EQ(progress.everything.find("FE 명령"), std::string::npos) << progress.everything;
    EXPECT_NE(progress.everything.find("인쇄를 마치지 못했습니다."), std::string::npos);
    // Every transport handle is closed even though the job failed.
    EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
}

// A write the printer never takes (out of paper, paused) times out: the report says so in
// words; a write that fails otherwise keeps its message with the command and the code.
TEST_F(UsbJobTest, AWriteThePrinterNeverTakesIsToldInWords) {
    const std::string took = CString(objects::kPrinterTookNoData).ToUtf8();
    for (const UsbStatus fault : {UsbStatus::Timeout, UsbStatus::Error}) {
        SCOPED_TRACE(fault == UsbStatus::Timeout ? "time-out" : "error");
        // The recorder is reset on each round so the second fault's report is not mixed with the
        // first.
        progress = ScriptedProgress{};
        pass.beforePass = [this, fault] { backend->FailNextWrite("TB0001", fault); };
        app::DirectJob j = Job(app::kRouteUsb);
        j.formDownload = false;
        EXPECT_EQ(app::DirectPrintJob(progress, pass).Run(j), app::JobOutcome::Failed);
        const bool inWords = progress.everything.find(took) != std::string::npos;
        EXPECT_EQ(inWords, fault == UsbStatus::Timeout) << progress.everything;
        // For Timeout, the words appear and "오류 코드 -1" must be absent. For Error, the words are
        // absent and the code must be present.
        EXPECT_EQ(progress.everything.find("오류 코드 -1") == std::string::npos, inWords)
            << progress.everything;
        EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
    }
}

TEST_F(UsbJobTest, RetryInTheQuestionGoesOnWithTheNextRecord) {
    app::DirectJob j = Job(app::kRouteUsb);
    j.formDownload = false;
    j.records = {1, 2};
    // Scripted answers: the first keep-going check says no, the one cancel question after it is
    // answered false, and the second check says yes, so both records still print.
    progress.keepGoing = {false, true};
    progress.cancelAnswers = {false};
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(j), app::JobOutcome::Printed);
    EXPECT_EQ(pass.modes.size(), 2u);
    EXPECT_EQ(progress.records, 2);
    EXPECT_EQ(progress.report.substr(0, progress.report.find("\r\n")), "전체인쇄 :  (2 / 2) - 100%");
    // One ZB/Q header is sent, then each of the two records as label lines ending in P3.
    EXPECT_EQ(Written(), "ZB\r\nQ624,800\r\n" + kLabelLines + "P3\r\n" + kLabelLines + "P3\r\n");
}

} // namespace
