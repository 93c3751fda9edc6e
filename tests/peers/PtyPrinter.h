// A label printer on the master side of a pseudo-terminal: the program under test opens
// the slave path as its COM port. The printer splits what arrives into CR LF lines, takes
// a "GP" graphic's payload by the size its header announces, answers the status query
// "^S" as scripted, and can throttle the line with XOFF/XON or hang up, also before it reads
// what was sent last.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

#include "platform/SerialPort.h"

namespace peers {

inline constexpr std::chrono::milliseconds kArrivalBound{30000};

class PtyPrinter {
public:
    // One thing the printer took in: a command line (without CR LF) or a graphic header
    // with its payload.
    struct Item {
        std::string line;
        std::string payload;     // GP only: bytes per row x rows bytes
        bool terminated = false; // GP only: a 0x00 followed the payload
    };

    PtyPrinter();
    ~PtyPrinter();
    PtyPrinter(const PtyPrinter &) = delete;
    PtyPrinter &operator=(const PtyPrinter &) = delete;

    const std::string &SlavePath() const { return m_slavePath; }

    // The slave's line settings as the program set them.
    termios SlaveSettings() const;

    // How the printer answers "^S": these bytes (after a delay), or not at all.
    void AnswerStatus(std::string bytes, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    void StaySilent();

    // Bytes to the program, as the printer would send them unasked.
    void Send(const std::string &bytes);
    void SendXoff() { Send("\x13"); }
    void SendXon() { Send("\x11"); }
    // Stops the line (XOFF) and returns once the program's port holds it: the port takes the
    // printer's bytes in order, so once a byte sent after the XOFF waits there, the XOFF has
    // stopped the output. That byte is read off again. False when it never came.
    bool StopLine(platform::SerialPort &port);
    // The printer goes away: the master side closes.
    void HangUp();
    // The printer takes what comes up to and including the line `line`, then reads nothing
    // more, and goes away (as HangUp) as soon as anything more waits for it: what came after
    // that line is never read.
    void GoAwayAfter(const std::string &line);
    // Bytes the program wrote that wait at the printer, not read yet; 0 once it is gone.
    size_t Unread() const;

    // Snapshots.
    std::vector<Item> Items() const;
    std::vector<std::string> Lines() const; // the items' lines
    std::string Raw() const;                // every byte received, in order
    size_t StatusQueries() const;

    // Waits (bounded) until at least n bytes or n items have arrived. The default bound is
    // for what must arrive: only a stuck test meets it, however busy the machine is. A check
    // that nothing arrives passes a short bound of its own.
    bool WaitForBytes(size_t n, std::chrono::milliseconds limit = kArrivalBound) const;
    bool WaitForItems(size_t n, std::chrono::milliseconds limit = kArrivalBound) const;
    // Waits (bounded) until the bytes received so far end with `tail`: a marker sent after
    // a job tells that everything before it has arrived, or that nothing did.
    bool WaitForEnding(const std::string &tail, std::chrono::milliseconds limit = kArrivalBound) const;

    void Clear();

private:
    void Run();
    void Take(const char *data, size_t n);
    void Reply();

    int m_master = -1;
    std::string m_slavePath;
    std::thread m_reader;
    bool m_stop = false;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::string m_raw;
    std::string m_current;
    std::vector<Item> m_items;
    size_t m_payloadLeft = 0;
    bool m_wantTerminator = false;
    size_t m_statusQueries = 0;
    std::optional<std::string> m_answer;
    std::chrono::milliseconds m_answerDelay{0};
    std::optional<std::string> m_lastLine; // GoAwayAfter's line, until it came
    bool m_holding = false;                // it came: nothing more is read
};

// The port's output queue as a line in front of this printer has it: what the printer has
// not read yet counts as not out, as bytes a UART has not shifted out do, so a wait for the
// queue is a wait for the printer. The port's own query is asked after the printer, so a line
// that hung up cannot tell its queue, as a real one cannot. Time is the system's.
class PtyPrinterQueue : public platform::OutputQueue {
public:
    explicit PtyPrinterQueue(const PtyPrinter &printer) : m_printer(printer) {}
    bool Get(int fd, int &bytes) override;
    void Pause(std::chrono::microseconds time) override;
    std::chrono::steady_clock::time_point Now() override;

private:
    const PtyPrinter &m_printer;
    platform::TermiosOutputQueue m_port;
};

} // namespace peers
