// The serial route against the pseudo-terminal printer: line settings, exclusive opens,
// the bytes that reach the printer, replies and their time-outs, the DSR line and XON/XOFF.
#include "RibbonetFixture.h"
#include "peers/ScriptedInput.h"
#include "peers/ScriptedOutputQueue.h"

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <termios.h>

namespace rbtest {
namespace {

using namespace std::chrono_literals;

struct LineCase {
    const char *name;
    std::function<int()> open;
    speed_t speed;
    int dataBits;
    char parity;
    int stopBits;
};

TEST_F(SerialTest, OpenSetsTheLineAsAsked) {
    const std::vector<LineCase> cases = {
        {"plain open: 8 bits, even parity, one stop", [] { return RB_SerialOpen(1, 9600); }, B9600, 8, 'E',
         1},
        {"115200 8N1", [] { return RB_SerialOpenOption(1, 115200, 'N', 8, 1); }, B115200, 8, 'N', 1},
        {"1200 7O2", [] { return RB_SerialOpenOption(1, 1200, 'O', 7, 2); }, B1200, 7, 'O', 2},
        {"38400 8E1", [] { return RB_SerialOpenOption(1, 38400, 'E', 8, 1); }, B38400, 8, 'E', 1},
        {"plain open again", [] { return RB_SerialOpen(1, 2400); }, B2400, 8, 'E', 1},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.open(), 0);
        termios t = printer.SlaveSettings();
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        // XON/XOFF from the printer is honoured; we never send it ourselves.
        EXPECT_TRUE(t.c_iflag & IXON);
        EXPECT_FALSE(t.c_iflag & IXOFF);
        EXPECT_EQ(t.c_cc[VSTART], 0x11);
        EXPECT_EQ(t.c_cc[VSTOP], 0x13);
        // Raw: no echo, no line editing, no output translation.
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_FALSE(t.c_oflag & OPOST);
        EXPECT_FALSE(t.c_iflag & (ICRNL | ISTRIP | INLCR));
        // A pseudo-terminal keeps no character frame; the line the library asked for is
        // the one it keeps.
        EXPECT_EQ(g_printDevice.m_dcb.dataBits, c.dataBits);
        EXPECT_EQ(g_printDevice.m_dcb.parity, c.parity);
        EXPECT_EQ(g_printDevice.m_dcb.stopBits, c.stopBits);
        EXPECT_EQ(RB_SerialClose(), 0);
    }
}

TEST_F(SerialTest, OpenRefusalsLeaveThePortClosed) {
    home.MapPort(2, home.Path() + "/no-such-tty");
    struct Case {
        const char *name;
        std::function<int()> open;
        int code;
    } cases[] = {
        {"57600 baud", [] { return RB_SerialOpenOption(1, 57600, 'N', 8, 1); }, 100},
        {"57600 baud, plain open", [] { return RB_SerialOpen(1, 57600); }, 100},
        {"parity n", [] { return RB_SerialOpenOption(1, 9600, 'n', 8, 1); }, 101},
        {"6 data bits", [] { return RB_SerialOpenOption(1, 9600, 'N', 6, 1); }, 102},
        {"9 data bits", [] { return RB_SerialOpenOption(1, 9600, 'N', 9, 1); }, 102},
        {"0 stop bits", [] { return RB_SerialOpenOption(1, 9600, 'N', 8, 0); }, 103},
        {"3 stop bits", [] { return RB_SerialOpenOption(1, 9600, 'N', 8, 3); }, 103},
        {"baud checked first", [] { return RB_SerialOpenOption(1, 57600, 'x', 6, 0); }, 100},
        {"port 0", [] { return RB_SerialOpenOption(0, 9600, 'N', 8, 1); }, -11},
        {"port -3", [] { return RB_SerialOpen(-3, 9600); }, -11},
        {"port 256", [] { return RB_SerialOpen(256, 9600); }, -11},
        {"missing device", [] { return RB_SerialOpenOption(2, 9600, 'N', 8, 1); }, -11},
        {"not a tty", [] { return RB_SerialOpen(3, 9600); }, -11},
    };
    home.MapPort(3, "/dev/null");
    // Ports out of range lead to the printer too: only the range keeps them closed.
    for (int port : {0, -3, 256})
        home.MapPort(port, printer.SlavePath());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.open(), c.code);
        EXPECT_EQ(RB_P_Print(1), -12) << "the port must stay closed";
    }
    EXPECT_EQ(printer.Raw(), "");
    // The last port in range opens the same printer.
    home.MapPort(255, printer.SlavePath());
    EXPECT_EQ(RB_SerialOpen(255, 9600), 0);
    EXPECT_EQ(RB_SerialClose(), 0);
    // Nothing was left half open: the printer's port opens at once.
    EXPECT_EQ(RB_SerialOpenOption(1, 9600, 'N', 8, 1), 0);
    EXPECT_EQ(RB_P_Print(1), 0);
}

TEST_F(SerialTest, PortIsOursAlone) {
    Open();
    platform::SerialPort other;
    EXPECT_FALSE(other.Open(printer.SlavePath()));
    EXPECT_EQ(RB_SerialOpenOption(1, 9600, 'N', 8, 1), -16);
    EXPECT_EQ(RB_P_Print(3), 0) << "the open port stays open";
    EXPECT_EQ(Sent(), "P3\r\n");
    // A plain open of an open port starts over instead of failing on our own lock.
    EXPECT_EQ(RB_SerialOpen(1, 115200), 0);
    EXPECT_EQ(RB_SerialClose(), 0);
    EXPECT_TRUE(other.Open(printer.SlavePath()));
}

TEST_F(SerialTest, PortNamesFollowTheNumber) {
    home.MapPort(9, printer.SlavePath());
    ASSERT_EQ(RB_SerialOpen(9, 9600), 0);
    EXPECT_STREQ(g_printDevice.m_portName, "COM9");
    RB_SerialClose();
    home.MapPort(10, printer.SlavePath());
    ASSERT_EQ(RB_SerialOpen(10, 9600), 0);
    EXPECT_STREQ(g_printDevice.m_portName, "\\\\.\\com10");
}

TEST_F(SerialTest, ClosedPortRefusesCommands) {
    EXPECT_EQ(RB_SerialClose(), 0);
    EXPECT_EQ(RB_P_Print(1), -12);
    unsigned char status = 0;
    EXPECT_EQ(RB_PrinterStatus(&status), -12);
    EXPECT_EQ(g_printDevice.m_hComPort.Fd(), -1);
    EXPECT_EQ(printer.Raw(), "");
}

TEST_F(SerialTest, EveryByteValueArrivesAfterAnImmediateClose) {
    Open();
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    ASSERT_EQ(RB_DirectCommand(all.data(), static_cast<int>(all.size())), 0);
    ASSERT_EQ(RB_P_Print(1), 0);
    ASSERT_EQ(RB_SerialClose(), 0);
    ASSERT_TRUE(printer.WaitForBytes(all.size() + 6));
    EXPECT_EQ(printer.Raw(), all + "\r\nP1\r\n");
}

struct ReplyCase {
    const char *name;
    std::optional<std::string> answer; // none: the printer stays silent
    std::chrono::milliseconds at;      // after the query, on the script's clock
    int code;
    unsigned char status;
};

// The reply wait on a scripted clock: the printer answers when the script says, and the
// second the library waits for it passes at once.
TEST_F(SerialTest, RepliesAndTimeOuts) {
    std::string longReply(600, 'x');
    longReply[510] = 'K';
    const ReplyCase cases[] = {
        {"last byte before the zero", std::string("AB\0", 3), 0ms, 0, 'B'},
        {"no zero at all", std::string("Z"), 0ms, 0, 'Z'},
        {"a zero ends the reply", std::string("A\0B", 3), 0ms, 0, 'A'},
        {"kept to 511 bytes", longReply, 0ms, 0, 'K'},
        {"late but in time", std::string("Q"), 990ms, 0, 'Q'},
        {"only a zero is no reply", std::string("\0", 1), 0ms, -19, 0},
        {"silence", std::nullopt, 0ms, -19, 0},
        {"too late", std::string("L"), 1010ms, -19, 0},
    };
    const std::function<int(unsigned char &)> queries[] = {
        [](unsigned char &status) { return RB_PrinterStatus(&status); },
        [](unsigned char &reply) { return RB_DirectCommandAndResp("^S", 2, &reply); },
    };
    Open();
    for (const ReplyCase &c : cases) {
        for (const auto &query : queries) {
            SCOPED_TRACE(c.name);
            peers::ScriptedInput input(printer);
            peers::InputWaitScope scope(input);
            if (c.answer)
                input.Answer(c.at, *c.answer);
            unsigned char status = 0xEE;
            EXPECT_EQ(query(status), c.code);
            if (c.code == 0) {
                EXPECT_EQ(status, c.status);
                EXPECT_LE(input.Elapsed(), std::max(c.at, 10ms)) << "the reply ends the wait";
            } else {
                EXPECT_EQ(status, 0xEE) << "no status on a failure";
                if (c.answer != std::string("\0", 1)) {
                    EXPECT_EQ(input.Elapsed(), 1000ms) << "no reply: the wait lasts its second";
                }
            }
        }
    }
    EXPECT_EQ(RB_PrinterStatus(nullptr), -12);
}

TEST_F(SerialTest, DsrLowAtOpenQueriesTheStatusAndCloses) {
    ScriptedDsr dsr;
    dsr.high = [](int) { return false; };
    platform::SerialPort::SetModemLines(&dsr);
    printer.AnswerStatus(std::string("S\x41", 2));
    EXPECT_EQ(RB_SerialOpenOption(1, 9600, 'N', 8, 1), -15);
    EXPECT_EQ(printer.StatusQueries(), 1u);
    EXPECT_EQ(RB_PrinterLastError(), 'A');
    EXPECT_EQ(RB_P_Print(1), -12) << "the port was closed again";

    printer.StaySilent();
    EXPECT_EQ(RB_SerialOpen(1, 9600), -15);
    EXPECT_EQ(static_cast<unsigned char>(RB_PrinterLastError()), 0xFF) << "a failed query";
}

TEST_F(SerialTest, DsrDroppingMidCommandStopsTheLine) {
    Open();
    ScriptedDsr dsr;
    // The command's own check, then one query before each step of a few milliseconds of
    // line time: the third step finds DSR low.
    dsr.high = [](int q) { return q <= 3; };
    platform::SerialPort::SetModemLines(&dsr);
    printer.AnswerStatus("R");
    std::string command;
    for (int i = 0; i < 200; ++i)
        command += static_cast<char>('A' + i % 26);
    const size_t step = g_printDevice.m_hComPort.ChunkBytes();
    ASSERT_LT(2 * step, command.size());
    EXPECT_EQ(RB_DirectCommand(command.data(), static_cast<int>(command.size())), -15);
    ASSERT_TRUE(printer.WaitForBytes(2 * step + 4));
    // The partial line stays as it went out; the status query follows it.
    EXPECT_EQ(printer.Raw(), command.substr(0, 2 * step) + "^S\r\n");
    dsr.high = [](int) { return false; };
    printer.Clear();
    EXPECT_EQ(RB_Z_PrintDirection('T'), -15);
    EXPECT_EQ(RB_PrinterLastError(), 'R') << "the printer's answer to the query";
    EXPECT_EQ(printer.Lines(), std::vector<std::string>{"^S"});
    unsigned char status = 0;
    EXPECT_EQ(RB_PrinterStatus(&status), -15);
}

TEST_F(SerialTest, XoffStallsTheLineAndXonResumesIt) {
    Open();
    ASSERT_TRUE(printer.StopLine(g_printDevice.m_hComPort));
    // Holding the line is the kernel's doing, not the library's, so no clock of ours can
    // stand in for it: the command is given real time to send anything.
    auto pending =
        std::async(std::launch::async, [] { return RB_A_ASCIIText(1, 2, 0, 1, 1, 1, 'N', "HELD", 4); });
    EXPECT_EQ(pending.wait_for(300ms), std::future_status::timeout);
    EXPECT_EQ(printer.Raw(), "");
    printer.SendXon();
    EXPECT_EQ(pending.get(), 0);
    EXPECT_EQ(Sent(), "A1,2,0,1,1,1,N,\"HELD\"\r\n");
}

// The output queue of a real port (a UART driver takes bytes in while the printer holds
// XOFF): a label and the port's close count only once the queue has drained, and the line
// is given up only when the queue stops shrinking for five seconds.
struct QueueCase {
    const char *name;
    int bytes;
    std::chrono::milliseconds held;
    int baud;
    int result;                    // of the print command
    double minSeconds, maxSeconds; // script time the print command (and a close) took
};

void PrintTo(const QueueCase &c, std::ostream *os) {
    *os << c.name;
}

class SerialQueueTest : public SerialTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(SerialQueueTest, PrintAndCloseWaitWhileTheQueueMoves) {
    const QueueCase c = GetParam();
    home.StartLog(2);
    Open();
    {
        peers::ScriptedOutputQueue queue(c.bytes, c.held, c.baud);
        peers::OutputQueueScope scope(queue);
        EXPECT_EQ(RB_P_Print(1), c.result);
        if (c.result == 0) {
            ASSERT_TRUE(printer.WaitForBytes(4));
            EXPECT_EQ(printer.Raw(), "P1\r\n");
        } else {
            // Nothing is added to a queue that does not move.
            EXPECT_FALSE(printer.WaitForBytes(1, 200ms));
        }
        const double printSeconds = queue.Elapsed().count();
        EXPECT_GE(printSeconds, c.minSeconds);
        EXPECT_LE(printSeconds, c.maxSeconds);
    }
    {
        // The same queue again at the close. A line that failed already was reported by
        // the print command and is closed at once.
        peers::ScriptedOutputQueue queue(c.bytes, c.held, c.baud);
        peers::OutputQueueScope scope(queue);
        EXPECT_EQ(RB_SerialClose(), 0);
        const double closeSeconds = queue.Elapsed().count();
        if (c.result == 0) {
            EXPECT_GE(closeSeconds, c.minSeconds);
            EXPECT_LE(closeSeconds, c.maxSeconds);
        } else {
            EXPECT_EQ(closeSeconds, 0.0) << "no second wait on a dead line";
        }
    }
    EXPECT_EQ(HasLogLine(home.LogText(), "2.P_Print, SerialWrite1 Error ErrorCode=[-1]!!!"), c.result != 0);
    EXPECT_EQ(RB_P_Print(1), -12) << "the port is closed";
}

INSTANTIATE_TEST_SUITE_P(
    Queues, SerialQueueTest,
    ::testing::Values(QueueCase{"Empty", 0, 0ms, 115200, 0, 0.0, 0.0},
                      QueueCase{"FourKilobytesAt4800Baud", 4096, 0ms, 4800, 0, 8.4, 8.7},
                      QueueCase{"FourKilobytesAt1200Baud", 4096, 0ms, 1200, 0, 34.0, 34.3},
                      QueueCase{"XoffHeldFourSecondsThenDrains", 4096, 4000ms, 115200, 0, 4.3, 4.5},
                      QueueCase{"NeverDrains", 4096, 1000000ms, 115200, -1, 5.0, 5.1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SerialTest, StallAfterTheLastPrintFailsTheClose) {
    home.StartLog(2);
    Open();
    EXPECT_EQ(RB_P_Print(1), 0);
    peers::ScriptedOutputQueue queue(4096, 1000000ms, 9600);
    peers::OutputQueueScope scope(queue);
    errno = 0;
    EXPECT_EQ(RB_SerialClose(), -1);
    EXPECT_EQ(errno, ETIMEDOUT) << "the printer took no data";
    EXPECT_GE(queue.Elapsed().count(), 5.0);
    EXPECT_TRUE(HasLogLine(home.LogText(), "2.RB_SerialClose Drain Error, ErrorCode=[-1]!!!"))
        << home.LogText();
}

// Once a write has stalled, the line is dead until it is closed: a label to a printer that
// stopped taking bytes ends with its first command instead of waiting out the stall at each.
TEST_F(SerialTest, AStalledLineFailsEveryLaterCommandAtOnceUntilItIsClosed) {
    home.StartLog(2);
    Open();
    unsigned char status = 0;
    const struct {
        const char *name;
        std::function<int()> call;
    } later[] = {
        {"text", [] { return RB_A_ASCIIText(1, 2, 0, 1, 1, 1, 'N', "X", 1); }},
        {"print", [] { return RB_P_Print(1); }},
        {"pass-through", [] { return RB_DirectCommand("Z", 1); }},
        {"status query", [&status] { return RB_PrinterStatus(&status); }},
        {"command with reply", [&status] { return RB_DirectCommandAndResp("^S", 2, &status); }},
    };
    {
        peers::ScriptedOutputQueue queue(4096, 1000000ms, 115200);
        peers::OutputQueueScope scope(queue);
        EXPECT_EQ(RB_Z_PrintDirection('T'), -1);
        const auto stalled = queue.Elapsed();
        EXPECT_GE(stalled.count(), 5.0);
        for (const auto &c : later) {
            SCOPED_TRACE(c.name);
            g_printDevice.m_lastError = 0;
            EXPECT_EQ(c.call(), -1);
            EXPECT_EQ(g_printDevice.m_lastError, -1);
            EXPECT_EQ(queue.Elapsed(), stalled) << "no second wait on a dead line";
        }
    }
    EXPECT_TRUE(HasLogLine(home.LogText(), "2.P_Print, SerialWrite1 Error ErrorCode=[-1]!!!"))
        << home.LogText();
    EXPECT_EQ(RB_SerialClose(), 0);
    // A fresh open of the same port is a live line again; nothing of the dead one went out.
    Open();
    EXPECT_EQ(RB_P_Print(2), 0);
    EXPECT_EQ(Sent(), "P2\r\n");
}

// A printer that holds XOFF took no data for five seconds; one that hangs up is gone at once
// (ENODEV: no longer connected). Both fail the write with -1, and errno tells the caller
// which it was, also for the commands that fail at once on the dead line after it.
TEST_F(SerialTest, AFailedWriteSaysWhetherThePrinterTookNoDataOrHungUp) {
    const struct {
        const char *name;
        std::function<void()> fault;
        int error;
    } cases[] = {
        {"holds XOFF", [this] { ASSERT_TRUE(printer.StopLine(g_printDevice.m_hComPort)); }, ETIMEDOUT},
        {"hangs up", [this] { printer.HangUp(); }, ENODEV},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        c.fault();
        errno = 0;
        EXPECT_EQ(RB_P_Print(1), -1);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(g_printDevice.m_lastError, -1);
        errno = 0;
        EXPECT_EQ(RB_DirectCommand("Z", 1), -1);
        EXPECT_EQ(errno, c.error) << "a later command on the dead line";
        EXPECT_EQ(RB_SerialClose(), 0);
        EXPECT_EQ(RB_SerialOpenOption(99, 9600, 'N', 8, 1), -11);
        EXPECT_NE(errno, ETIMEDOUT) << "only a transport failure says it";
    }
}

// The line hangs up while bytes of ours still wait in the port's output queue: the queue can
// no longer be asked, and what was in it is not known to have left. The print command's wait
// for its bytes, a command's wait for room and the close's wait for the last bytes each end
// at the hang-up, at once (no wait for a stall), as a printer no longer connected. A hang-up
// once the queue was seen empty, with nothing written since, loses nothing.
TEST_F(SerialTest, AHangUpBeforeTheQueueDrainedIsAPrinterGoneNotADrain) {
    const struct {
        const char *name;
        std::function<int()> ours; // what went out before, over the pseudo-terminal's own queue
        int bytes;                 // then the queue the call finds
        std::chrono::milliseconds held;
        std::chrono::milliseconds hangUp;
        std::function<int()> call;
        int result;
        double seconds; // script time the call took
    } cases[] = {
        {"the print command waits for its bytes", [] { return RB_Z_PrintDirection('B'); }, 4, 10s, 1s,
         [] { return RB_P_Print(1); }, -1, 1.0},
        {"a command waits for room", [] { return RB_Z_PrintDirection('B'); }, 4096, 10s, 1s,
         [] { return RB_A_ASCIIText(1, 2, 0, 1, 1, 1, 'N', "X", 1); }, -1, 1.0},
        {"the close waits for the last bytes", [] { return RB_FE_EndFormStore(); }, 4096, 0ms, 1s,
         [] { return RB_SerialClose(); }, -1, 1.0},
        {"everything had left", [] { return RB_P_Print(1); }, 0, 0ms, 0ms, [] { return RB_SerialClose(); }, 0,
         0.0},
    };
    home.StartLog(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        ASSERT_EQ(c.ours(), 0);
        peers::ScriptedOutputQueue queue(c.bytes, c.held, 9600);
        queue.HangUpAt(c.hangUp);
        peers::OutputQueueScope scope(queue);
        errno = 0;
        g_printDevice.m_lastError = 0;
        EXPECT_EQ(c.call(), c.result);
        EXPECT_NEAR(queue.Elapsed().count(), c.seconds, 0.1);
        if (c.result == 0) {
            EXPECT_EQ(RB_P_Print(1), -12) << "the port is closed";
            continue;
        }
        EXPECT_EQ(errno, ENODEV) << "no longer connected";
        EXPECT_EQ(g_printDevice.m_lastError, -1);
        // The line is dead: a later command fails at once, as the line failed.
        errno = 0;
        EXPECT_EQ(RB_DirectCommand("Z", 1), g_printDevice.m_OpenStatus ? -1 : -12);
        if (g_printDevice.m_OpenStatus) {
            EXPECT_EQ(errno, ENODEV);
        }
        // What failed was told; the close says nothing more.
        EXPECT_EQ(RB_SerialClose(), 0);
    }
    const std::string log = home.LogText();
    EXPECT_TRUE(HasLogLine(log, "2.P_Print, SerialWrite1 Error ErrorCode=[-1]!!!")) << log;
    EXPECT_TRUE(HasLogLine(log, "2.RB_SerialClose Drain Error, ErrorCode=[-1]!!!")) << log;
}

// The printer's side of the line closes after a command was written and before the printer
// read it (switched off, or a USB serial adapter pulled out with the bytes in it): the print
// command's wait, or the close's, ends as a printer no longer connected, and nothing says
// the command went. A printer that had read everything loses nothing when it goes.
TEST_F(SerialTest, APrinterThatGoesAwayBeforeReadingTheLastCommandIsGone) {
    const struct {
        const char *name;
        const char *lastRead;
        std::function<int()> last;
        int lastResult;
        int closeResult;
        const char *received;
    } cases[] = {
        {"the print command unread", "ZB", [] { return RB_P_Print(1); }, -1, 0, "ZB\r\n"},
        {"the form end unread", "ZB", [] { return RB_FE_EndFormStore(); }, 0, -1, "ZB\r\n"},
        {"everything read", "P1", [] { return RB_P_Print(1); }, 0, 0, "ZB\r\nP1\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peers::PtyPrinter line;
        home.MapPort(1, line.SlavePath());
        peers::PtyPrinterQueue queue(line);
        peers::OutputQueueScope scope(queue);
        Open();
        line.GoAwayAfter(c.lastRead);
        EXPECT_EQ(RB_Z_PrintDirection('B'), 0);
        errno = 0;
        EXPECT_EQ(c.last(), c.lastResult);
        if (c.lastResult != 0) {
            EXPECT_EQ(errno, ENODEV);
        }
        ASSERT_TRUE(line.WaitForEnding(std::string(c.lastRead) + "\r\n"));
        line.HangUp();
        errno = 0;
        EXPECT_EQ(RB_SerialClose(), c.closeResult);
        if (c.closeResult != 0) {
            EXPECT_EQ(errno, ENODEV);
        }
        EXPECT_EQ(line.Raw(), c.received);
    }
}

} // namespace
} // namespace rbtest
