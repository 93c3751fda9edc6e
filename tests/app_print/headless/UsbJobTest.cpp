#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "JobFixture.h"
#include "peers/FakeUsbBackend.h"
#include "printerlink/zorvek/Transport.h"

namespace {

using platform::UsbStatus;

class UsbJobTest : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        backend = std::make_shared<peers::FakeUsbBackend>();
        backend->AddDevice("TB0001");
        zorvek::SetWritePause(std::chrono::milliseconds(0));
        zorvek::InstallBackend(backend);
    }
    void TearDown() override
    {
        zorvek::InstallBackend(nullptr);
        zorvek::SetWritePause(std::chrono::milliseconds(100));
        JobTest::TearDown();
    }
    std::string Written() { return backend->WrittenText("TB0001"); }

    std::shared_ptr<peers::FakeUsbBackend> backend;
};

TEST_F(UsbJobTest, GoldenJobWithFormDownload)
{
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(Job(app::kRouteUsb)), app::JobOutcome::Printed);
    EXPECT_EQ(Written(), "FK1\r\nFS1\"Form1\"\r\nZB\r\nQ624,800\r\n" + kLabelLines + "P3\r\nFE\r\n");
    EXPECT_EQ(pass.modes, std::vector<int>{app::kRouteUsb});
    EXPECT_EQ(progress.report, "전체인쇄 :  (1 / 1) - 100%\r\n"
                               "복사매수 :  (3 / 3) - 100%\r\n"
                               "문서이름 :  라벨1.LID\r\n"
                               "인쇄장치 :  USB\r\n");
    // The port is closed at the end.
    EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
    EXPECT_EQ(backend->Dev("TB0001").liveConnections, 0);
}

TEST_F(UsbJobTest, RotatedWithoutFormDownload)
{
    app::DirectJob j = Job(app::kRouteUsb);
    j.formDownload = false;
    j.rotation = 1;
    j.copies = 1;
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(j), app::JobOutcome::Printed);
    EXPECT_EQ(Written(), "ZT\r\nQ624,800\r\n" + kLabelLines + "P1\r\n");
}

TEST_F(UsbJobTest, NoPrinterGivesTheTwoReportLinesAndSendsNothing)
{
    backend->Dev("TB0001").openable = false;
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(Job(app::kRouteUsb)), app::JobOutcome::OpenFailed);
    EXPECT_EQ(progress.everything, "USB 포트를 오픈할 수 없습니다.\r\n프린터 연결 상태를 점검하십시오.\r\n");
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(pass.modes.empty());
}

TEST_F(UsbJobTest, UnpluggedDuringThePassEndsTheJobAndStillTriesFormEndAndClose)
{
    pass.beforePass = [this] { backend->Unplug("TB0001"); };
    app::DirectJob j = Job(app::kRouteUsb);
    j.records = {1, 3};
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(j), app::JobOutcome::Failed);
    // Nothing went out after the printer was pulled, and no second record was tried.
    EXPECT_EQ(Written(), "FK1\r\nFS1\"Form1\"\r\nZB\r\nQ624,800\r\n");
    EXPECT_EQ(pass.modes.size(), 1u);
    EXPECT_NE(progress.everything.find("프린터로 보내지 못했습니다"), std::string::npos);
    EXPECT_NE(progress.everything.find("FE 명령"), std::string::npos) << "form end was not tried";
    EXPECT_NE(progress.everything.find("인쇄를 마치지 못했습니다."), std::string::npos);
    EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
}

struct RefusalCase {
    const char *what;
    int paperWidthMm;
    int copies;
    bool stopOnError;
    const char *written;
};

class UsbRefusalTest : public UsbJobTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refused framing command is reported; with STOPERROR on it ends the job, with it off
// the job goes on, and either way the job does not end as printed.
TEST_P(UsbRefusalTest, RefusedCommandIsReported)
{
    const RefusalCase c = GetParam();
    app::DirectJob j = Job(app::kRouteUsb);
    j.formDownload = false;
    j.paperWidthMm = c.paperWidthMm;
    j.copies = c.copies;
    j.stopOnError = c.stopOnError;
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(j), app::JobOutcome::Failed);
    EXPECT_EQ(Written(), c.written);
    EXPECT_NE(progress.everything.find("프린터 명령이 거부되었습니다"), std::string::npos);
    EXPECT_NE(progress.everything.find("인쇄를 마치지 못했습니다."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, UsbRefusalTest,
    ::testing::Values(RefusalCase{"paper too wide, stop", 81, 1, true, "ZB\r\n"},
                      RefusalCase{"too many copies, stop", 78, 100, true,
                                  "ZB\r\nQ624,800\r\nA93,46,0,3,1,1,N,\"Label Text Data\"\r\nLT73,236,473,236,1\r\n"
                                  "LB53,296,513,611,1\r\n"},
                      RefusalCase{"paper too wide, go on", 81, 2, false,
                                  "ZB\r\nA93,46,0,3,1,1,N,\"Label Text Data\"\r\nLT73,236,473,236,1\r\n"
                                  "LB53,296,513,611,1\r\nP2\r\n"}),
    [](const auto &info) {
        std::string name = info.param.what;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(UsbJobTest, CancelThenCancelStopsAfterTheCurrentRecordAndStillCloses)
{
    app::DirectJob j = Job(app::kRouteUsb);
    j.records = {1, 3};
    progress.keepGoing = {false};     // Cancel pressed during record 1
    progress.cancelAnswers = {true};  // and Cancel in the question
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(j), app::JobOutcome::Cancelled);
    EXPECT_EQ(pass.modes.size(), 1u);
    EXPECT_EQ(progress.questions, 1);
    EXPECT_EQ(Written(), "FK1\r\nFS1\"Form1\"\r\nZB\r\nQ624,800\r\n" + kLabelLines + "P3\r\nFE\r\n");
    EXPECT_EQ(zorvek::LiveHandleCount(), 0u);
}

TEST_F(UsbJobTest, RetryInTheQuestionGoesOnWithTheNextRecord)
{
    app::DirectJob j = Job(app::kRouteUsb);
    j.formDownload = false;
    j.records = {1, 2};
    progress.keepGoing = {false, true};
    progress.cancelAnswers = {false};
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(j), app::JobOutcome::Printed);
    EXPECT_EQ(pass.modes.size(), 2u);
    EXPECT_EQ(progress.records, 2);
    EXPECT_EQ(progress.report.substr(0, progress.report.find("\r\n")), "전체인쇄 :  (2 / 2) - 100%");
    EXPECT_EQ(Written(), "ZB\r\nQ624,800\r\n" + kLabelLines + "P3\r\n" + kLabelLines + "P3\r\n");
}

} // namespace
