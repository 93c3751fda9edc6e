// Another program at work on a file while a test reads it: from the moment the file is first
// read (inotify tells), a writer appends to it a piece at a time, or cuts it short once. And
// how many bytes the test's process read meanwhile, as the kernel counts them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace support {

class FileWriterAtWork {
public:
    enum class Change { Grow, Shrink };

    // Watches the file from now on. Grow appends `piece` bytes again and again, up to `most`
    // in all; Shrink cuts the file to half its size.
    FileWriterAtWork(const std::string &path, Change change, size_t piece = size_t(1) << 20,
                     size_t most = size_t(16) << 20);
    ~FileWriterAtWork(); // stops the writer and waits for it
    FileWriterAtWork(const FileWriterAtWork &) = delete;
    FileWriterAtWork &operator=(const FileWriterAtWork &) = delete;

    void Stop();
    // Whether the read was seen and the file changed after it.
    bool Changed() const { return m_changed; }
    bool Watching() const { return m_inotify >= 0; }

private:
    void Run(std::string path, Change change, size_t piece, size_t most);

    int m_inotify = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_changed{false};
    std::thread m_thread;
};

// Bytes the process read from files and pipes while `work` ran (rchar of /proc/self/io).
uint64_t BytesReadDuring(const std::function<void()> &work);

} // namespace support
