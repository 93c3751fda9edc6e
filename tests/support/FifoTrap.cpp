#include "tests/support/FifoTrap.h"

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace support {

FifoTrap::FifoTrap(std::string path) : m_path(std::move(path)) {
    ::unlink(m_path.c_str());
    ::rmdir(m_path.c_str());
    if (::mkfifo(m_path.c_str(), 0600) != 0)
        ADD_FAILURE() << "cannot make the FIFO " << m_path;
}

FifoTrap::~FifoTrap() {
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
        ::unlink(m_path.c_str());
}

bool FifoTrap::RunBounded(void (*call)(void *), void *context, std::chrono::milliseconds bound) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        call(context);
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const bool inTime = done;
    if (!inTime)
        ADD_FAILURE() << "blocked on the FIFO " << m_path << " for " << bound.count() << " ms";
    // A writer let go must not end the run when the reader here goes.
    if (!inTime)
        std::signal(SIGPIPE, SIG_IGN);
    // A reader blocked in open() is let go by a writer that comes and goes (it then reads the
    // end of the file); a writer blocked in open() or write() by a reader that drains it.
    while (!done) {
        const int writer = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
        const int reader = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader >= 0) {
            char buf[4096];
            for (int i = 0; i < 50 && !done; ++i) {
                while (::read(reader, buf, sizeof buf) > 0) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ::close(reader);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    return inTime;
}

} // namespace support
