#include <algorithm>
#include <fstream>
#include <functional>
#include <sys/ioctl.h>
#include <termios.h>
#include <utility>

#include <gtest/gtest.h>

#include "app/printroad/SettingsFile.h"
#include "objects/PrinterOutput.h"
#include "peers/PtyPrinter.h"
#include "peers/ScriptedOutputQueue.h"
#include "platform/Ini.h"
#include "printerlink/ribbonet/EventPump.h"
#include "printerlink/ribbonet/Log.h"
#include "printerlink/ribbonet/TavrekDevice.h"
#include "tests/support/FakeMemoryDC.h"
#include "tests/support/JobFixture.h"

namespace {

// What this program does with the turns the printer library gives it while it waits on the
// line: whatever a test puts here, as the editor runs its window events there.
std::function<void()> g_eachTurn;

} // namespace

extern "C" void TabrinoRunPendingEvents(int) {
    if (g_eachTurn)
        g_eachTurn();
}

namespace {

class SerialJobTest : public JobTest {
protected:
    // COMn of the program is the simulator's pseudo-terminal.
    void MapPort(int com, const std::string &path) {
        std::ofstream(m_home / "Inkroll.ini", std::ios::app)
            << "[ComPorts]\nCOM" << com << "=" << path << "\n";
    }
    void SetUp() override {
        JobTest::SetUp();
        MapPort(1, printer.SlavePath());
    }

    app::DirectJob SerialJob() {
        app::DirectJob job = Job(app::kRouteSerial);
        job.line = app::ReadSerialLine();
        return job;
    }

    std::string Received(size_t expected) {
        printer.WaitForBytes(expected);
        return printer.Raw();
    }

    peers::PtyPrinter printer;
};

struct OpenFailureCase {
    const char *what;
    const char *settings; // DEVICE_PORT
    bool portExists;
};

class SerialOpenFailureTest : public SerialJobTest, public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(SerialOpenFailureTest, GivesTheTwoReportLinesAndSendsNothing) {
    const OpenFailureCase c = GetParam();
    WriteSettings(c.settings);
    if (!c.portExists)
        MapPort(2, (m_home / "no-such-port").string());
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(SerialJob()), app::JobOutcome::OpenFailed);
    EXPECT_EQ(progress.everything, "시리얼 포트를 오픈할 수 없습니다.\r\n"
                                   "프린터 연결 상태 및 환경 설정을 점검하십시오.\r\n");
    EXPECT_TRUE(pass.modes.empty());
    EXPECT_FALSE(printer.WaitForBytes(1, std::chrono::milliseconds(200)));
}

INSTANTIATE_TEST_SUITE_P(
    Opens, SerialOpenFailureTest,
    ::testing::Values(OpenFailureCase{"NoSuchPort", "[DEVICE_PORT]\nCOM_PORT=1\n", false},
                      // The printer is there, but the settings ask for a line the port refuses.
                      OpenFailureCase{"SixDataBits", "[DEVICE_PORT]\nDATA=6\n", true},
                      OpenFailureCase{"ParityLetter", "[DEVICE_PORT]\nPARITY=110\n", true},
                      OpenFailureCase{"ThreeStopBits", "[DEVICE_PORT]\nSTOP=3\n", true}),
    [](const auto &info) { return std::string(info.param.what); });

// A pseudo-terminal takes the speed the port is given, but its frame (data bits, parity,
// stop bits) stays as the terminal has it; the frame is seen in the line the job asks
// for, and in the opens the port refuses above.
struct LineCase {
    const char *settings;
    int com;
    speed_t speed;
    app::SerialLine line;
};

class SerialLineSettingsTest : public SerialJobTest, public ::testing::WithParamInterface<LineCase> {};

// BAUDRATE, PARITY, DATA, STOP and COM_PORT reach the port the job opens.
TEST_P(SerialLineSettingsTest, SettingsFileDecidesTheLine) {
    const LineCase c = GetParam();
    WriteSettings(c.settings);
    if (c.com != 1)
        MapPort(c.com, printer.SlavePath());
    termios seen{};
    pass.beforePass = [&] { seen = printer.SlaveSettings(); };
    app::DirectJob j = SerialJob();
    j.formDownload = false;
    app::DirectPrintJob job(progress, pass);
    ASSERT_EQ(job.Run(j), app::JobOutcome::Printed) << progress.everything;
    EXPECT_EQ(j.line, c.line);
    EXPECT_EQ(cfgetospeed(&seen), c.speed);
    const std::string expected = "ZB\r\nQ624,800\r\n" + kLabelLines + "P3\r\n";
    EXPECT_EQ(Received(expected.size()), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, SerialLineSettingsTest,
    ::testing::Values(
        LineCase{"", 1, B9600, {1, 9600, 'N', 8, 1}},
        LineCase{"[DEVICE_PORT]\nPARITY=1\nDATA=0\nSTOP=1\n", 1, B9600, {1, 9600, 'E', 7, 2}},
        LineCase{"[DEVICE_PORT]\nPARITY=2\nBAUDRATE=19200\n", 1, B19200, {1, 19200, 'O', 8, 1}},
        LineCase{"[DEVICE_PORT]\nBAUDRATE=57600\nCOM_PORT=2\n", 3, B9600, {3, 9600, 'N', 8, 1}},
        LineCase{"[DEVICE_PORT]\nBAUDRATE=115200\nCOM_PORT=11\nDATA=1\n", 12, B115200, {12, 115200, 'N', 8, 1}}));
// clang-format on

// The printer stops taking data as the label goes out: it holds XOFF (out of paper, say), or
// it hangs up (its side of the line closes). Either ends the job with a report in words the
// operator can act on, the command and its code left to the printer library's log: a
// printer that took nothing for five seconds says so, and one that hung up is no longer
// connected, told at once, without a wait for the line.
TEST_F(SerialJobTest, APrinterThatStopsTakingDataEndsTheJobWithAReport) {
    const struct {
        const char *name;
        std::function<void(peers::PtyPrinter &)> stop;
        const wchar_t *words;
    } cases[] = {
        {"holds XOFF", [](peers::PtyPrinter &p) { ASSERT_TRUE(p.StopLine(g_printDevice.m_hComPort)); },
         objects::kPrinterTookNoData},
        {"hangs up", [](peers::PtyPrinter &p) { p.HangUp(); }, objects::kPrinterGone},
    };
    const std::string inkroll = (m_home / "Inkroll.ini").string();
    WritePrivateProfileString("LogLevel", "LogLevel", "3", inkroll);
    ribbonet::Log::Instance().Start();
    // The log goes off again with the test, whatever happens in it.
    struct LogOff {
        std::string ini;
        ~LogOff() {
            WritePrivateProfileString("LogLevel", "LogLevel", "0", ini);
            ribbonet::Log::Instance().Start();
        }
    } logOff{inkroll};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peers::PtyPrinter line;
        WritePrivateProfileString("ComPorts", "COM1", line.SlavePath().c_str(), inkroll);
        progress = ScriptedProgress{};
        CountingPass counted(pass);
        counted.beforePass = [&] {
            line.WaitForBytes(std::string("FK1\r\nFS1\"Form1\"\r\nZB\r\nQ624,800\r\n").size());
            c.stop(line);
        };
        app::DirectJob j = SerialJob();
        j.records = {1, 2};
        EXPECT_EQ(app::DirectPrintJob(progress, counted).Run(j), app::JobOutcome::Failed);
        EXPECT_EQ(counted.modes.size(), 1u);
        // The words of this failure alone, then the job's end.
        EXPECT_TRUE(
            progress.report.ends_with(CString(c.words).ToUtf8() + "\r\n인쇄를 마치지 못했습니다.\r\n"))
            << progress.everything;
        EXPECT_EQ(progress.everything.find("오류 코드"), std::string::npos) << progress.everything;
        if (c.words == objects::kPrinterTookNoData)
            line.SendXon();
    }
    std::ifstream in(ribbonet::Log::Instance().Path(), std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(log.find("2.DirectCommand, SerialWrite1 First Error ErrorCode=[-1]!!!"), std::string::npos)
        << log;
}

// The printer goes away (switched off, its USB serial adapter pulled out) after the job's
// last commands were written and before it read them: the print command, or the form end
// after it. Those bytes never left, so the job is not printed: it ends with the words that the
// printer is no longer connected, as a hang-up mid-label does, and nothing else is claimed.
TEST_F(SerialJobTest, APrinterThatGoesAwayBeforeReadingTheLastCommandsFailsTheJob) {
    const std::string framing = "ZB\r\nQ624,800\r\n";
    const std::string form = "FK1\r\nFS1\"Form1\"\r\n";
    const struct {
        const char *name;
        bool formDownload;
        const char *lastRead; // the last line the printer reads
        std::string received;
    } cases[] = {
        {"the print command unread", false, "LB53,296,513,611,1", framing + kLabelLines},
        {"the form end unread", true, "P3", form + framing + kLabelLines + "P3\r\n"},
    };
    const std::string inkroll = (m_home / "Inkroll.ini").string();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peers::PtyPrinter line;
        WritePrivateProfileString("ComPorts", "COM1", line.SlavePath().c_str(), inkroll);
        line.GoAwayAfter(c.lastRead);
        // The port's queue holds what the printer has not read, as a UART's holds what it has
        // not sent.
        peers::PtyPrinterQueue queue(line);
        peers::OutputQueueScope scope(queue);
        progress = ScriptedProgress{};
        app::DirectJob j = SerialJob();
        j.formDownload = c.formDownload;
        EXPECT_EQ(app::DirectPrintJob(progress, pass).Run(j), app::JobOutcome::Failed) << progress.everything;
        EXPECT_EQ(line.Raw(), c.received);
        EXPECT_TRUE(progress.report.ends_with(CString(objects::kPrinterGone).ToUtf8() +
                                              "\r\n인쇄를 마치지 못했습니다.\r\n"))
            << progress.everything;
        EXPECT_EQ(progress.everything.find("오류 코드"), std::string::npos) << progress.everything;
        EXPECT_EQ(progress.everything.find(CString(objects::kPrinterTookNoData).ToUtf8()), std::string::npos)
            << progress.everything;
    }
}

// A real port's output queue in front of the printer: the job ends as printed only when
// its bytes left, and a line that stops moving for five seconds fails the job with a report.
struct QueueJobCase {
    const char *name;
    int bytes;
    std::chrono::milliseconds held;
    int baud;
    app::JobOutcome outcome;
    double maxSeconds; // script time the whole job may take
};

void PrintTo(const QueueJobCase &c, std::ostream *os) {
    *os << c.name;
}

class SerialQueueJobTest : public SerialJobTest, public ::testing::WithParamInterface<QueueJobCase> {};

TEST_P(SerialQueueJobTest, JobIsPrintedOnlyWhenItsBytesLeft) {
    const QueueJobCase c = GetParam();
    peers::ScriptedOutputQueue queue(c.bytes, c.held, c.baud);
    peers::OutputQueueScope scope(queue);
    app::DirectPrintJob job(progress, pass);
    EXPECT_EQ(job.Run(SerialJob()), c.outcome) << progress.everything;
    EXPECT_LE(queue.Elapsed().count(), c.maxSeconds);
    const std::string golden = "FK1\r\nFS1\"Form1\"\r\nZB\r\nQ624,800\r\n" + kLabelLines + "P3\r\nFE\r\n";
    if (c.outcome == app::JobOutcome::Printed) {
        EXPECT_EQ(Received(golden.size()), golden);
        EXPECT_EQ(progress.everything.find("프린터로 보내지 못했습니다"), std::string::npos);
    } else {
        // The first command waits behind the stuck queue and is given up on; the reason
        // stays in the window, and nothing more is sent or waited for.
        EXPECT_FALSE(printer.WaitForBytes(1, std::chrono::milliseconds(200)));
        EXPECT_TRUE(pass.modes.empty());
        EXPECT_NE(progress.report.find(CString(objects::kPrinterTookNoData).ToUtf8()), std::string::npos)
            << progress.report;
        EXPECT_NE(progress.everything.find("인쇄를 마치지 못했습니다."), std::string::npos);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Queues, SerialQueueJobTest,
    ::testing::Values(
        QueueJobCase{"FourKilobytesAt4800Baud", 4096, std::chrono::milliseconds(0), 4800, app::JobOutcome::Printed, 9.0},
        QueueJobCase{"FourKilobytesAt1200Baud", 4096, std::chrono::milliseconds(0), 1200, app::JobOutcome::Printed, 35.0},
        QueueJobCase{"XoffHeldThenReleased", 4096, std::chrono::milliseconds(4500), 9600, app::JobOutcome::Printed, 9.0},
        QueueJobCase{"NeverDrains", 4096, std::chrono::hours(1), 9600, app::JobOutcome::Failed, 5.1}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// The printer stops reading (XOFF) as the label goes out; the user presses Cancel while the
// line stands still, and then the printer reads again. The job ends before its print
// command: the label went to the printer, but no label prints, and the report says the job
// was cancelled.
TEST_F(SerialJobTest, CancelPressedWhileThePrinterStopsReadingEndsTheJobBeforeThePrintCommand) {
    pass.beforePass = [this] {
        // Once a byte sent after the XOFF waits at the port, the XOFF has stopped the output.
        printer.Send("\x13#");
        platform::SerialPort &port = g_printDevice.m_hComPort;
        ASSERT_EQ(port.AwaitInput(30000, 50, nullptr), 1);
        char mark = 0;
        ASSERT_EQ(port.Read(&mark, 1), 1);
    };
    int turns = 0;
    size_t sentWhileStopped = 0;
    g_eachTurn = [&] {
        if (++turns == 5)
            progress.keepGoing = {false}; // Cancel
        if (turns == 10) {
            sentWhileStopped = printer.Raw().size();
            printer.SendXon();
        }
    };
    progress.cancelAnswers = {true};
    app::DirectJob j = SerialJob();
    j.formDownload = false;
    j.copies = 5;
    app::DirectPrintJob job(progress, pass);
    const app::JobOutcome outcome = job.Run(j);
    g_eachTurn = nullptr;

    EXPECT_EQ(outcome, app::JobOutcome::Cancelled) << progress.everything;
    EXPECT_GE(turns, 10);
    const std::string framing = "ZB\r\nQ624,800\r\n";
    EXPECT_EQ(sentWhileStopped, framing.size());
    const std::string sent = framing + kLabelLines;
    EXPECT_EQ(Received(sent.size()), sent);
    EXPECT_FALSE(printer.WaitForBytes(sent.size() + 1, std::chrono::milliseconds(300))) << printer.Raw();
    EXPECT_EQ(progress.questions, 1);
    EXPECT_TRUE(progress.report.ends_with("인쇄장치 :  Serial\r\n인쇄를 취소했습니다.\r\n"))
        << progress.report;
}

// The windows stay live while the label waits on a line the printer stopped reading: the
// page repaints at the zoom the view shows. What the printer gets is what it gets without
// the stall, down to the second line of a text rendered as a graphic.
TEST_F(SerialJobTest, APageRepaintWhileTheLabelWaitsChangesNothingPrinted) {
    FakeMemoryDC::Install();
    sides[0].RemoveAll();
    auto *text = new CDiagramText;
    text->SetRect(60, 100, 200, 160);
    text->SetPrinterFont(0);
    text->SetFontHeight(13);
    text->SetData(L"첫째 줄 ABC\r\n둘째 줄");
    sides[0].Add(text);
    editor.SetZoom(1.5);
    app::DirectJob j = SerialJob();
    j.formDownload = false;
    ASSERT_EQ(app::DirectPrintJob(progress, pass).Run(j), app::JobOutcome::Printed) << progress.everything;
    ASSERT_TRUE(printer.WaitForEnding("P3\r\n"));
    const std::string unstalled = printer.Raw();
    ASSERT_EQ(std::count(unstalled.begin(), unstalled.end(), 'G'), 2) << "two graphic lines";
    printer.Clear();

    pass.beforePass = [this] {
        printer.Send("\x13#");
        platform::SerialPort &port = g_printDevice.m_hComPort;
        ASSERT_EQ(port.AwaitInput(30000, 50, nullptr), 1);
        char mark = 0;
        ASSERT_EQ(port.Read(&mark, 1), 1);
    };
    bool repainted = false;
    g_eachTurn = [&] {
        if (std::exchange(repainted, true))
            return;
        platform::RecordingDC screen;
        editor.Draw(&screen, CRect(0, 0, 800, 600));
        printer.SendXon();
    };
    progress = ScriptedProgress{};
    const app::JobOutcome outcome = app::DirectPrintJob(progress, pass).Run(j);
    g_eachTurn = nullptr;
    FakeMemoryDC::Uninstall();
    EXPECT_EQ(outcome, app::JobOutcome::Printed) << progress.everything;
    EXPECT_TRUE(repainted);
    ASSERT_TRUE(printer.WaitForEnding("P3\r\n"));
    EXPECT_TRUE(printer.Raw() == unstalled) << "the second line changed with the repaint";
}

// DSR stays low from the middle of the label on: the job says to check the connection.
class LowDsr : public platform::ModemLines {
public:
    bool low = false;
    bool Get(int, int &bits) override {
        bits = low ? 0 : TIOCM_DSR;
        return true;
    }
};

TEST_F(SerialJobTest, DsrDroppingDuringTheLabelAsksToCheckTheConnection) {
    LowDsr dsr;
    platform::SerialPort::SetModemLines(&dsr);
    printer.AnswerStatus("R");
    pass.beforePass = [&dsr] { dsr.low = true; };
    app::DirectPrintJob job(progress, pass);
    const app::JobOutcome outcome = job.Run(SerialJob());
    platform::SerialPort::SetModemLines(nullptr);
    EXPECT_EQ(outcome, app::JobOutcome::Failed);
    EXPECT_NE(progress.report.find("프린터 연결 상태 및 환경 설정을 점검하십시오.\r\n"), std::string::npos)
        << progress.report;
    EXPECT_EQ(progress.everything.find("프린터로 보내지 못했습니다"), std::string::npos)
        << progress.everything;
    // No form end after the line went down.
    EXPECT_EQ(printer.Raw().find("FE\r\n"), std::string::npos) << printer.Raw();
}

} // namespace
