/*
 * Gives a test a writer that waits for the file to be read, then changes it. The constructor sets
 * a non-blocking inotify watch for reads of the path and only then starts the thread. The thread's
 * Run polls that watch until a read is seen or Stop is called. It then opens the file for
 * appending and either halves it once or appends pieces. Stop sets the shared flag and joins the
 * thread, and the destructor calls Stop before closing the watch. BytesReadDuring takes the
 * kernel's rchar count before and after the work and returns the difference.
 */
#include "tests/support/FileWriterAtWork.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace support {

FileWriterAtWork::FileWriterAtWork(const std::string &path, Change change, size_t piece, size_t most) {
    // The watch stands before the constructor returns: the first read cannot slip past it.
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        return;
    // If the watch cannot be added, the descriptor is closed and set back to -1, so Watching() is
    // false and no thread is started.
    if (inotify_add_watch(m_inotify, path.c_str(), IN_ACCESS) < 0) {
        close(m_inotify);
        m_inotify = -1;
        return;
    }
    m_thread = std::thread([this, path, change, piece, most] { Run(path, change, piece, most); });
}

FileWriterAtWork::~FileWriterAtWork() {
    Stop();
    if (m_inotify >= 0)
        close(m_inotify);
}

void FileWriterAtWork::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void FileWriterAtWork::Run(std::string path, Change change, size_t piece, size_t most) {
    pollfd watch{m_inotify, POLLIN, 0};
    while (!m_stop) {
        // The 5 ms timeout lets Stop end the wait within a few milliseconds even if the file is
        // never read.
        if (poll(&watch, 1, 5) > 0)
            break;
    }
    if (m_stop)
        return;
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return;
    if (change == Change::Shrink) {
        struct stat st {};
        // Integer halving: for example, 4,097 bytes become 2,048.
        if (fstat(fd, &st) == 0 && ftruncate(fd, st.st_size / 2) == 0)
            m_changed = true;
    } else {
        const std::vector<char> bytes(piece, 'x');
        // The loop counts whole pieces, so the total can pass `most` by less than one piece: with
        // piece 2 and most 3, two writes append 4 bytes.
        for (size_t written = 0; !m_stop && written < most; written += piece) {
            if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                break;
            m_changed = true;
        }
    }
    close(fd);
}

namespace {
uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    // Reads "key value" pairs until it finds rchar; an unreadable file gives 0.
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}
} // namespace

uint64_t BytesReadDuring(const std::function<void()> &work) {
    const uint64_t before = BytesReadSoFar();
    work();
    return BytesReadSoFar() - before;
}

} // namespace support
