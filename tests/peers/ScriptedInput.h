// The printer's replies on a clock of their own: the script has the printer send its bytes,
// and anything else happen, at given times after the script began. Time passes only while
// the port waits for input, so a reply wait of a second runs at once, and a reply due at
// 990 ms or at 1010 ms lands exactly on its side of the deadline.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <vector>

#include "peers/PtyPrinter.h"
#include "platform/SerialPort.h"

namespace peers {

class ScriptedInput : public platform::InputWait {
public:
    using Clock = std::chrono::steady_clock;

    explicit ScriptedInput(PtyPrinter &printer) : m_printer(printer) {}

    // The printer sends these bytes once the script has run this long.
    void Answer(std::chrono::milliseconds at, std::string bytes) {
        m_events.push_back({at, std::move(bytes), {}});
    }
    // Something else happens then (a window event is queued, a button pressed).
    void At(std::chrono::milliseconds at, std::function<void()> what) {
        m_events.push_back({at, {}, std::move(what)});
    }

    bool Wait(int fd, std::chrono::milliseconds time) override {
        m_elapsed += time;
        size_t sent = 0;
        std::stable_sort(m_events.begin(), m_events.end(),
                         [](const Event &a, const Event &b) { return a.at < b.at; });
        while (!m_events.empty() && m_events.front().at <= m_elapsed) {
            Event e = std::move(m_events.front());
            m_events.erase(m_events.begin());
            if (e.what) {
                e.what();
            } else {
                m_printer.Send(e.bytes);
                sent += e.bytes.size();
            }
        }
        // What the printer sent is on its way through the terminal: give all of it the moment
        // it needs to arrive, on the real clock.
        const auto limit = Clock::now() + std::chrono::seconds(2);
        int waiting = 0;
        while (ioctl(fd, FIONREAD, &waiting) == 0 && static_cast<size_t>(waiting) < sent &&
               Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return waiting > 0;
    }
    Clock::time_point Now() override { return m_start + m_elapsed; }

    // Script time passed so far.
    std::chrono::milliseconds Elapsed() const { return m_elapsed; }

private:
    struct Event {
        std::chrono::milliseconds at;
        std::string bytes;
        std::function<void()> what;
    };
    PtyPrinter &m_printer;
    std::vector<Event> m_events;
    Clock::time_point m_start = Clock::now();
    std::chrono::milliseconds m_elapsed{0};
};

// Installs a script for every port's input wait while it lives.
class InputWaitScope {
public:
    explicit InputWaitScope(platform::InputWait &wait) { platform::SerialPort::SetInputWait(&wait); }
    ~InputWaitScope() { platform::SerialPort::SetInputWait(nullptr); }
    InputWaitScope(const InputWaitScope &) = delete;
    InputWaitScope &operator=(const InputWaitScope &) = delete;
};

} // namespace peers
