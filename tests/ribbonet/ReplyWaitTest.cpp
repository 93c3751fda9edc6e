// The program's windows while the library waits on the serial line (for the printer's reply,
// for room to write while the printer holds XOFF, for the output to drain): this test program
// stands in for the editor, with a queue of window events of its own that the library's
// waits let it run.
#include "RibbonetFixture.h"
#include "peers/ScriptedInput.h"
#include "peers/ScriptedOutputQueue.h"
#include "printerlink/ribbonet/EventPump.h"

#include <cstdlib>
#include <future>
#include <sys/wait.h>
#include <vector>

namespace {

std::vector<std::function<void()>> g_pendingEvents;
std::vector<int> g_sliceLengths;

} // namespace

extern "C" void TabrinoRunPendingEvents(int milliseconds) {
    g_sliceLengths.push_back(milliseconds);
    auto events = std::move(g_pendingEvents);
    g_pendingEvents.clear();
    for (auto &event : events)
        event();
}

namespace rbtest {
namespace {

using namespace std::chrono_literals;

class ReplyWaitTest : public SerialTest {
protected:
    void TearDown() override {
        g_pendingEvents.clear();
        g_sliceLengths.clear();
        SerialTest::TearDown();
    }
};

struct Handled {
    std::string what;
    std::chrono::milliseconds at;
    bool operator==(const Handled &) const = default;
};

void PrintTo(const Handled &h, std::ostream *os) {
    *os << h.what << " at " << h.at.count() << " ms";
}

// A printer that never answers: each wait lasts its full second, and the events queued
// before it and in the middle of it are handled in the slice that follows, not after it.
TEST_F(ReplyWaitTest, QueuedWindowEventsAreHandledWhileTheReplyIsAwaited) {
    ScriptedDsr lowDsr;
    lowDsr.high = [](int) { return false; };
    const struct {
        const char *name;
        std::function<int()> call;
        int code;
    } waits[] = {
        {"status query",
         [] {
             unsigned char status = 0;
             return RB_PrinterStatus(&status);
         },
         -19},
        {"command with reply",
         [] {
             unsigned char reply = 0;
             return RB_DirectCommandAndResp("^S", 2, &reply);
         },
         -19},
        // DSR low: the command asks for the printer's status before it gives up.
        {"status asked by a command",
         [&lowDsr] {
             platform::SerialPort::SetModemLines(&lowDsr);
             const int code = RB_P_Print(1);
             platform::SerialPort::SetModemLines(nullptr);
             return code;
         },
         -15},
    };
    Open();
    for (const auto &w : waits) {
        SCOPED_TRACE(w.name);
        peers::ScriptedInput input(printer);
        peers::InputWaitScope scope(input);
        std::vector<Handled> handled;
        g_sliceLengths.clear();
        g_pendingEvents.push_back([&] { handled.push_back({"queued before", input.Elapsed()}); });
        input.At(500ms, [&] {
            g_pendingEvents.push_back([&] { handled.push_back({"queued at 500 ms", input.Elapsed()}); });
        });
        EXPECT_EQ(w.call(), w.code);
        EXPECT_EQ(input.Elapsed(), 1000ms);
        EXPECT_EQ(handled, (std::vector<Handled>{{"queued before", 0ms}, {"queued at 500 ms", 500ms}}));
        ASSERT_FALSE(g_sliceLengths.empty());
        EXPECT_EQ(std::count(g_sliceLengths.begin(), g_sliceLengths.end(), 10), std::ssize(g_sliceLengths))
            << "slices of 10 ms";
    }
}

// An event that stays queued: it runs at every turn the library gives the program until
// `again` says enough.
void EveryTurn(std::function<bool()> again) {
    g_pendingEvents.push_back([again] {
        if (again())
            EveryTurn(again);
    });
}

// The printer stops taking bytes (XOFF) while a command goes out: the write waits, and the
// program's events keep running meanwhile, in slices of 10 ms. The printer lets the line go
// only once the program has had its turns, so a write that held them back would time out.
TEST_F(ReplyWaitTest, WindowEventsRunWhileAWriteWaitsForAStoppedLine) {
    Open();
    ASSERT_TRUE(printer.StopLine(g_printDevice.m_hComPort));

    bool queuedBefore = false;
    g_pendingEvents.push_back([&] { queuedBefore = true; });
    int turns = 0;
    std::string sentDuringTurns;
    EveryTurn([&] {
        sentDuringTurns += printer.Raw();
        if (++turns < 20)
            return true;
        printer.SendXon();
        return false;
    });
    EXPECT_EQ(RB_A_ASCIIText(1, 2, 0, 1, 1, 1, 'N', "HELD", 4), 0);
    EXPECT_TRUE(queuedBefore);
    EXPECT_EQ(turns, 20);
    EXPECT_EQ(sentDuringTurns, "") << "the line was stopped";
    EXPECT_EQ(std::count(g_sliceLengths.begin(), g_sliceLengths.end(), 10), std::ssize(g_sliceLengths))
        << "slices of 10 ms";
    EXPECT_EQ(Sent(), "A1,2,0,1,1,1,N,\"HELD\"\r\n");
}

// The port's output queue in front of a printer that holds XOFF for two seconds: the print
// command and the close wait for it to drain, and the program has its turn in every slice of
// 10 ms of that wait, from the first to the last.
TEST_F(ReplyWaitTest, WindowEventsRunWhileTheOutputDrains) {
    using Seconds = std::chrono::duration<double>;
    const struct {
        const char *name;
        std::function<int()> call;
    } waits[] = {
        {"print command", [] { return RB_P_Print(1); }},
        {"close", [] { return RB_SerialClose(); }},
    };
    Open();
    for (const auto &w : waits) {
        SCOPED_TRACE(w.name);
        peers::ScriptedOutputQueue queue(4096, 2000ms, 115200);
        peers::OutputQueueScope scope(queue);
        std::vector<Seconds> turns;
        EveryTurn([&] {
            turns.push_back(queue.Elapsed());
            return true;
        });
        EXPECT_EQ(w.call(), 0);
        g_pendingEvents.clear();
        const Seconds waited = queue.Elapsed();
        EXPECT_GE(waited.count(), 2.0);
        ASSERT_FALSE(turns.empty());
        Seconds last{0};
        for (const Seconds at : turns) {
            EXPECT_LE((at - last).count(), 0.0101) << "a turn at " << at.count() << " s";
            last = at;
        }
        EXPECT_LE((waited - last).count(), 0.0101);
    }
}

// The same across the shared library's boundary: a program that defines the event pump and
// links the real libRibbonet.so gets the waiting time of a status query nobody answers.
TEST(EventPump, AProgramThatDefinesItGetsTheReplyWaitsTime) {
    TempHome home;
    peers::PtyPrinter printer;
    home.MapPort(1, printer.SlavePath());
    const std::string command = std::string("TABRINO_HOME='") + home.Path() + "' " EVENT_PUMP_PROBE;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no open, 3: not a time-out, 1: the pump did not run";
}

} // namespace
} // namespace rbtest
