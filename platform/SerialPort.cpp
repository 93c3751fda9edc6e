#include "platform/SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "platform/Ini.h"
#include "platform/ProgramFolder.h"

namespace platform {
namespace {

ModemLines *g_modemLines = nullptr;
OutputQueue *g_outputQueue = nullptr;
InputWait *g_inputWait = nullptr;

OutputQueue &Queue() {
    static TermiosOutputQueue real;
    return g_outputQueue ? *g_outputQueue : real;
}

InputWait &Input() {
    static PollInputWait real;
    return g_inputWait ? *g_inputWait : real;
}

speed_t SpeedOf(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Unix98 pseudo-terminal slaves (majors 136-143) carry bytes without a character frame:
// the driver keeps them at 8 bits, no parity, and refuses a request to change that.
bool IsPseudoTerminal(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143;
}

} // namespace

bool TermiosModemLines::Get(int fd, int &bits) {
    return ioctl(fd, TIOCMGET, &bits) == 0;
}

bool TermiosOutputQueue::Get(int fd, int &bytes) {
    return ioctl(fd, TIOCOUTQ, &bytes) == 0;
}
void TermiosOutputQueue::Pause(std::chrono::microseconds time) {
    std::this_thread::sleep_for(time);
}
std::chrono::steady_clock::time_point TermiosOutputQueue::Now() {
    return std::chrono::steady_clock::now();
}

bool PollInputWait::Wait(int fd, std::chrono::milliseconds time) {
    const auto end = Clock::now() + time;
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(time.count())) <= 0)
        return false;
    int n = 0;
    if (ioctl(fd, FIONREAD, &n) == 0 && n > 0)
        return true;
    // Woken with nothing to read: the line hung up. The time is spent all the same, so a
    // dead line is not asked again and again.
    std::this_thread::sleep_until(end);
    return false;
}

std::chrono::steady_clock::time_point PollInputWait::Now() {
    return Clock::now();
}

// At exit the port closes as it stands; nothing queued is thrown away.
SerialPort::~SerialPort() {
    if (m_fd >= 0)
        close(m_fd);
}

std::string SerialPort::DevicePath(int portNumber) {
    std::string key = "COM" + std::to_string(portNumber);
    std::string fallback = "/dev/ttyS" + std::to_string(portNumber - 1);
    return GetPrivateProfileString("ComPorts", key.c_str(), fallback.c_str(), ProgramFile("Inkroll.ini"));
}

void SerialPort::SetModemLines(ModemLines *lines) {
    g_modemLines = lines;
}
void SerialPort::SetOutputQueue(OutputQueue *queue) {
    g_outputQueue = queue;
}
void SerialPort::SetInputWait(InputWait *wait) {
    g_inputWait = wait;
}

void SerialPort::SetWaitTurns(int sliceMs, std::function<void(int)> turn) {
    m_sliceMs = std::max(1, sliceMs);
    m_turn = std::move(turn);
}

bool SerialPort::BaudSupported(int baud) {
    return SpeedOf(baud) != B0;
}

bool SerialPort::Open(const std::string &path) {
    Close(0);
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    m_unsent = false;
    return true;
}

bool SerialPort::Configure(const LineSettings &s) {
    if (m_fd < 0 || !BaudSupported(s.baud))
        return false;
    termios t{};
    if (tcgetattr(m_fd, &t) != 0)
        return false;
    const tcflag_t frame = CSIZE | PARENB | PARODD | CSTOPB;
    const tcflag_t deviceFrame = t.c_cflag & frame;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(frame | CRTSCTS);
    if (IsPseudoTerminal(m_fd)) {
        t.c_cflag |= deviceFrame;
    } else {
        t.c_cflag |= s.dataBits == 7 ? CS7 : CS8;
        if (s.parity == 'E')
            t.c_cflag |= PARENB;
        if (s.parity == 'O')
            t.c_cflag |= PARENB | PARODD;
        if (s.stopBits == 2)
            t.c_cflag |= CSTOPB;
    }
    // The printer throttles us with XOFF/XON; we never throttle it.
    t.c_iflag |= IXON;
    t.c_iflag &= ~static_cast<tcflag_t>(IXOFF | IXANY);
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, SpeedOf(s.baud));
    cfsetospeed(&t, SpeedOf(s.baud));
    if (tcsetattr(m_fd, TCSANOW, &t) != 0)
        return false;
    m_baud = s.baud;
    return true;
}

void SerialPort::Purge() {
    if (m_fd >= 0 && tcflush(m_fd, TCIOFLUSH) == 0)
        m_unsent = false;
}

bool SerialPort::DsrReady() const {
    if (m_fd < 0)
        return true;
    TermiosModemLines real;
    ModemLines *lines = g_modemLines ? g_modemLines : &real;
    int bits = 0;
    if (!lines->Get(m_fd, bits))
        return true;
    return (bits & TIOCM_DSR) != 0;
}

bool SerialPort::Write(const void *data, size_t size, int timeoutMs) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    const auto *p = static_cast<const unsigned char *>(data);
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(m_fd, p + done, size - done);
        if (n > 0) {
            m_unsent = true;
            done += static_cast<size_t>(n);
            deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        // Output is full or stopped by XOFF: wait for room within the deadline, a slice at a
        // time when the caller takes turns meanwhile.
        int left = RemainingMs(deadline);
        if (left == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        if (m_turn) {
            m_turn(m_sliceMs);
            left = std::min(RemainingMs(deadline), m_sliceMs);
        }
        pollfd pfd{m_fd, POLLOUT, 0};
        int r = poll(&pfd, 1, left);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            errno = EIO; // the line is gone
            return false;
        }
        // No room yet: the write is tried again, and the deadline decides.
    }
    return true;
}

size_t SerialPort::ChunkBytes() const {
    // Ten bit times per byte; two milliseconds of them.
    return std::max<size_t>(4, static_cast<size_t>(m_baud) / 5000);
}

bool SerialPort::WaitForQueue(size_t limit, int stallMs) {
    if (m_fd < 0)
        return true;
    OutputQueue &queue = Queue();
    int queued = 0;
    // One look at the queue. A port that cannot tell (a line that hung up) may hold what was
    // written to it, and none of that is known to have left: false, errno kept. Only when the
    // queue was seen empty and nothing was written since is nothing of ours in it.
    auto look = [&] {
        if (!queue.Get(m_fd, queued)) {
            if (m_unsent)
                return false;
            queued = 0;
        }
        if (queued <= 0)
            m_unsent = false;
        return true;
    };
    if (!look())
        return false;
    if (queued <= static_cast<int>(limit))
        return true;
    if (stallMs <= 0) {
        errno = ETIMEDOUT;
        return false;
    }
    const auto stall = std::chrono::milliseconds(stallMs);
    const auto slice = std::chrono::milliseconds(m_sliceMs);
    const double bytesPerUs = m_baud / 10.0 / 1e6;
    // A caller that takes turns gets one each slice of a wait that lasts that long; the short
    // waits of a line that moves pass without one.
    const double longestPauseUs = m_turn ? m_sliceMs * 1000.0 : 50000.0;
    auto lastProgress = queue.Now();
    auto lastTurn = lastProgress;
    int least = queued;
    for (;;) {
        // Sleep about as long as the line needs for the excess, within 0.5 ms and the longest pause.
        const double us = (queued - static_cast<double>(limit)) / bytesPerUs;
        queue.Pause(std::chrono::microseconds(static_cast<long long>(std::clamp(us, 500.0, longestPauseUs))));
        if (m_turn && queue.Now() - lastTurn >= slice) {
            m_turn(m_sliceMs);
            lastTurn = queue.Now();
        }
        if (!look())
            return false;
        if (queued <= static_cast<int>(limit))
            return true;
        const auto now = queue.Now();
        if (queued < least) {
            least = queued;
            lastProgress = now;
        } else if (now - lastProgress >= stall) {
            errno = ETIMEDOUT;
            return false;
        }
    }
}

int SerialPort::InputWaiting() const {
    if (m_fd < 0)
        return -1;
    int n = 0;
    if (ioctl(m_fd, FIONREAD, &n) != 0)
        return -1;
    return n;
}

int SerialPort::AwaitInput(int timeoutMs, int sliceMs, const std::function<void(int)> &eachSlice) const {
    if (m_fd < 0)
        return -1;
    InputWait &wait = Input();
    const auto deadline = wait.Now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto sliceEnd = std::min(wait.Now() + std::chrono::milliseconds(sliceMs), deadline);
        if (eachSlice)
            eachSlice(sliceMs);
        // Input that came during the last slice counts, even when the time is up now.
        const int waiting = InputWaiting();
        if (waiting != 0)
            return waiting;
        const auto now = wait.Now();
        if (now >= deadline)
            return 0;
        if (now < sliceEnd)
            wait.Wait(m_fd, std::chrono::ceil<std::chrono::milliseconds>(sliceEnd - now));
    }
}

int SerialPort::Read(void *data, size_t size) {
    if (m_fd < 0)
        return -1;
    for (;;) {
        ssize_t n = read(m_fd, data, size);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN)
            return 0;
        return -1;
    }
}

bool SerialPort::Close(int stallMs) {
    if (m_fd < 0)
        return true;
    // Let the last commands reach the printer for as long as they move; a stalled line is
    // dropped so the close itself cannot hang.
    const bool drained = WaitForQueue(0, stallMs);
    const int why = errno;
    if (!drained)
        tcflush(m_fd, TCOFLUSH);
    flock(m_fd, LOCK_UN);
    ioctl(m_fd, TIOCNXCL);
    close(m_fd);
    m_fd = -1;
    m_unsent = false;
    errno = why;
    return drained;
}

} // namespace platform
