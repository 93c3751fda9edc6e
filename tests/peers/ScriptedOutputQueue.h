// A serial port's output queue as a script over time of its own: the queue holds `bytes`,
// stands still while the printer holds XOFF, then drains at the line's pace, and may hang up
// on the way. Time passes only when the port pauses, so a job that waits half a minute for a
// slow line runs at once.
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include "platform/SerialPort.h"

namespace peers {

class ScriptedOutputQueue : public platform::OutputQueue {
public:
    using Clock = std::chrono::steady_clock;

    // A queue of `bytes` held for `held`, then sent at `baud` (ten bit times a byte); a baud
    // of 0 never drains.
    ScriptedOutputQueue(int bytes, std::chrono::milliseconds held, int baud)
        : m_bytes(bytes), m_held(held), m_bytesPerSecond(baud / 10.0) {}

    // From `when` on the line is hung up: the queue cannot be asked, as a hung-up
    // terminal's cannot (EIO).
    void HangUpAt(std::chrono::milliseconds when) { m_hangUp = when; }

    bool Get(int, int &bytes) override {
        if (m_hangUp && m_elapsed >= *m_hangUp) {
            errno = EIO;
            return false;
        }
        const double running = std::chrono::duration<double>(m_elapsed - m_held).count();
        const double sent = running > 0 ? running * m_bytesPerSecond : 0.0;
        bytes = static_cast<int>(std::max(0.0, m_bytes - sent));
        return true;
    }
    void Pause(std::chrono::microseconds time) override { m_elapsed += time; }
    Clock::time_point Now() override { return m_start + m_elapsed; }

    // Script time passed so far.
    std::chrono::duration<double> Elapsed() const { return m_elapsed; }

private:
    double m_bytes;
    std::chrono::microseconds m_held;
    double m_bytesPerSecond;
    Clock::time_point m_start = Clock::now();
    std::chrono::microseconds m_elapsed{0};
    std::optional<std::chrono::microseconds> m_hangUp;
};

// Installs a queue for every port while it lives.
class OutputQueueScope {
public:
    explicit OutputQueueScope(platform::OutputQueue &queue) { platform::SerialPort::SetOutputQueue(&queue); }
    ~OutputQueueScope() { platform::SerialPort::SetOutputQueue(nullptr); }
    OutputQueueScope(const OutputQueueScope &) = delete;
    OutputQueueScope &operator=(const OutputQueueScope &) = delete;
};

} // namespace peers
