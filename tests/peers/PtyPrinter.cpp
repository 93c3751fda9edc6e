/*
 * Plays a printer on the master side of a pseudo-terminal. The constructor opens the master, puts
 * it in raw mode and starts a reader thread running Run, which polls the master and hands each
 * read to Take. Take parses bytes into Items under m_mutex, wakes the Wait* callers through
 * m_changed, and calls Reply when a "^S" line ends. Every field the test thread and the reader
 * share is guarded by m_mutex. HangUp must stop and join the reader before it closes the master.
 * PtyPrinterQueue adds the printer's unread bytes to the port's own output count.
 */
#include "peers/PtyPrinter.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace peers {

PtyPrinter::PtyPrinter() {
    // O_NOCTTY keeps the test process from taking the terminal as its controlling one, and
    // grantpt/unlockpt must succeed before the slave path can be opened.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("no slave name");
    m_slavePath = name;
    // Raw settings before the program opens the slave, so no echo or line editing alters bytes
    // until the program sets its own.
    termios t{};
    tcgetattr(m_master, &t);
    cfmakeraw(&t);
    tcsetattr(m_master, TCSANOW, &t);
    // Started last: Run reads m_master, which must already be open.
    m_reader = std::thread([this] { Run(); });
}

PtyPrinter::~PtyPrinter() {
    HangUp();
}

termios PtyPrinter::SlaveSettings() const {
    // On the master, TCGETS reports the slave's settings.
    termios t{};
    std::lock_guard lock(m_mutex);
    if (m_master >= 0)
        tcgetattr(m_master, &t);
    return t;
}

void PtyPrinter::AnswerStatus(std::string bytes, std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    m_answer = std::move(bytes);
    m_answerDelay = delay;
}

void PtyPrinter::StaySilent() {
    std::lock_guard lock(m_mutex);
    m_answer.reset();
}

void PtyPrinter::Send(const std::string &bytes) {
    std::lock_guard lock(m_mutex);
    if (m_master < 0)
        return;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
}

bool PtyPrinter::StopLine(platform::SerialPort &port) {
    Send("\x13#");
    char mark = 0;
    // True only when a byte waits at the port and the one byte read is the '#' sent after the
    // XOFF; reading it consumes it, so the program's later reads do not see it.
    return port.AwaitInput(3000, 50, nullptr) == 1 && port.Read(&mark, 1) == 1 && mark == '#';
}

void PtyPrinter::HangUp() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // Joined outside the lock: Run takes m_mutex on every pass, so holding it here would deadlock.
    // If Run already closed the master itself, m_master is -1 and no second close happens.
    if (m_reader.joinable())
        m_reader.join();
    std::lock_guard lock(m_mutex);
    if (m_master >= 0)
        close(m_master);
    m_master = -1;
}

void PtyPrinter::GoAwayAfter(const std::string &line) {
    std::lock_guard lock(m_mutex);
    m_lastLine = line;
}

size_t PtyPrinter::Unread() const {
    std::lock_guard lock(m_mutex);
    if (m_master < 0)
        return 0;
    // The terminal hands what was written on to the printer's side a moment later; a poll that
    // finds nothing waits for that hand-over, so the count holds everything written so far.
    pollfd p{m_master, POLLIN, 0};
    poll(&p, 1, 0);
    int n = 0;
    // On the master, FIONREAD counts what the program wrote to the slave and the printer has not
    // read yet.
    if (ioctl(m_master, FIONREAD, &n) != 0 || n < 0)
        return 0;
    return static_cast<size_t>(n);
}

void PtyPrinter::Run() {
    char buf[4096];
    for (;;) {
        int fd;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            fd = m_master;
        }
        pollfd p{fd, POLLIN, 0};
        // Polls for at most 10 ms, so m_stop is seen within about that long; a timeout or error
        // just loops back to check it.
        int r = poll(&p, 1, 10);
        if (r <= 0)
            continue;
        bool holding;
        size_t take = sizeof buf;
        {
            std::lock_guard lock(m_mutex);
            holding = m_holding;
            // Byte by byte while the last line is awaited, so nothing after it is read.
            if (m_lastLine)
                take = 1;
        }
        // Once the awaited line has come, nothing is read; the first byte found waiting makes the
        // thread close the master and end itself, and afterwards Unread returns 0.
        if (holding) {
            int waiting = 0;
            if ((p.revents & POLLIN) && ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0) {
                // Something more came: the printer goes away without reading it.
                std::lock_guard lock(m_mutex);
                close(m_master);
                m_master = -1;
                m_stop = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        ssize_t n = read(fd, buf, take);
        if (n > 0) {
            Take(buf, static_cast<size_t>(n));
        } else {
            // No program on the slave side (EIO): wait for one.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

// The parse state carries over between calls: m_payloadLeft counts graphic payload bytes still
// due, m_wantTerminator marks the one byte that may be a 0x00 terminator, and any other byte goes
// into m_current.
void PtyPrinter::Take(const char *data, size_t n) {
    // Four numbers, the first two possibly negative; groups 1 and 2 are the last two, bytes per
    // row and rows.
    static const std::regex kGraphicHeader("GP-?[0-9]+,-?[0-9]+,([0-9]+),([0-9]+),");
    bool query = false;
    {
        std::lock_guard lock(m_mutex);
        m_raw.append(data, n);
        for (size_t i = 0; i < n; ++i) {
            char c = data[i];
            if (m_payloadLeft > 0) {
                m_items.back().payload += c;
                if (--m_payloadLeft == 0)
                    m_wantTerminator = true;
                continue;
            }
            if (m_wantTerminator) {
                // A byte other than 0x00 after a payload is not lost: it falls through and starts
                // the next line.
                m_wantTerminator = false;
                if (c == '\0') {
                    m_items.back().terminated = true;
                    continue;
                }
            }
            m_current += c;
            std::smatch m;
            if (m_current.size() >= 2 && m_current.compare(m_current.size() - 2, 2, "\r\n") == 0) {
                m_current.resize(m_current.size() - 2);
                m_items.push_back({m_current, {}, false});
                // Since Run reads one byte at a time while m_lastLine is set, nothing past this CR
                // LF has been read when holding begins.
                if (m_lastLine && m_current == *m_lastLine) {
                    m_lastLine.reset();
                    m_holding = true;
                }
                if (m_current == "^S") {
                    ++m_statusQueries;
                    query = true;
                }
                m_current.clear();
            } else if (m_current.back() == ',' && m_current.rfind("GP", 0) == 0 &&
                       std::regex_match(m_current, m, kGraphicHeader)) {
                // For example 3 bytes per row times 4 rows gives a 12-byte payload.
                size_t size = std::stoul(m[1].str()) * std::stoul(m[2].str());
                m_items.push_back({m_current, {}, false});
                m_current.clear();
                m_payloadLeft = size;
                // With a zero size no payload follows, so the very next byte is checked as the
                // terminator.
                m_wantTerminator = size == 0;
            }
        }
    }
    // Notified after the lock is released; each waiter re-checks its own condition.
    m_changed.notify_all();
    if (query)
        Reply();
}

void PtyPrinter::Reply() {
    std::optional<std::string> answer;
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard lock(m_mutex);
        // Copied under the lock, so an AnswerStatus made during the delay does not change this
        // reply.
        answer = m_answer;
        delay = m_answerDelay;
    }
    if (!answer)
        return;
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    Send(*answer);
}

std::vector<PtyPrinter::Item> PtyPrinter::Items() const {
    std::lock_guard lock(m_mutex);
    return m_items;
}

std::vector<std::string> PtyPrinter::Lines() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> lines;
    for (const Item &item : m_items)
        lines.push_back(item.line);
    return lines;
}

std::string PtyPrinter::Raw() const {
    std::lock_guard lock(m_mutex);
    return m_raw;
}

size_t PtyPrinter::StatusQueries() const {
    std::lock_guard lock(m_mutex);
    return m_statusQueries;
}

bool PtyPrinter::WaitForBytes(size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_mutex);
    // False when the limit passes first; the condition is checked under the lock on every wake.
    return m_changed.wait_for(lock, limit, [&] { return m_raw.size() >= n; });
}

bool PtyPrinter::WaitForItems(size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_items.size() >= n; });
}

bool PtyPrinter::WaitForEnding(const std::string &tail, std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] {
        // A tail longer than what has arrived never matches.
        return m_raw.size() >= tail.size() &&
               m_raw.compare(m_raw.size() - tail.size(), tail.size(), tail) == 0;
    });
}

bool PtyPrinterQueue::Get(int fd, int &bytes) {
    // The printer's count comes first, then the port's; when the port query fails the result is
    // false whatever the printer holds. For example 10 queued plus 5 unread gives 15.
    const size_t unread = m_printer.Unread();
    int queued = 0;
    if (!m_port.Get(fd, queued))
        return false;
    bytes = queued + static_cast<int>(unread);
    return true;
}

void PtyPrinterQueue::Pause(std::chrono::microseconds time) {
    std::this_thread::sleep_for(time);
}

std::chrono::steady_clock::time_point PtyPrinterQueue::Now() {
    return std::chrono::steady_clock::now();
}

// The parse state is reset too, so a half-received line or payload does not carry into the next
// bytes; the scripted answer and any GoAwayAfter state are kept.
void PtyPrinter::Clear() {
    std::lock_guard lock(m_mutex);
    m_raw.clear();
    m_current.clear();
    m_items.clear();
    m_payloadLeft = 0;
    m_wantTerminator = false;
    m_statusQueries = 0;
}

} // namespace peers
