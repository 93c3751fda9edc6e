// A serial port over POSIX termios, shaped for the label printer's COM port: raw 8-bit
// lines, exclusive use, XON/XOFF flow control on output only, and every wait bounded.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Stands in for the modem-status query, so tests can script the printer's DSR line (a
// pseudo-terminal has none).
class ModemLines {
public:
    virtual ~ModemLines() = default;
    // The TIOCM_* bits of the open port in bits; false when the port has no modem lines.
    virtual bool Get(int fd, int &bits) = 0;
};

// The real query: TIOCMGET.
class TermiosModemLines : public ModemLines {
public:
    bool Get(int fd, int &bits) override;
};

// Stands in for the port's output queue (TIOCOUTQ) and the passing of line time, so tests
// can script a printer that holds XOFF, drains slowly or drains, without waiting for it (a
// pseudo-terminal has no queue to speak of).
class OutputQueue {
public:
    virtual ~OutputQueue() = default;
    // Bytes written to the port and not yet on the line; false when the port cannot tell,
    // errno saying why (EIO: the line hung up).
    virtual bool Get(int fd, int &bytes) = 0;
    // Lets the line work for a while.
    virtual void Pause(std::chrono::microseconds time) = 0;
    virtual std::chrono::steady_clock::time_point Now() = 0;
};

// The real queue: TIOCOUTQ, the system clock and sleep.
class TermiosOutputQueue : public OutputQueue {
public:
    bool Get(int fd, int &bytes) override;
    void Pause(std::chrono::microseconds time) override;
    std::chrono::steady_clock::time_point Now() override;
};

// Stands in for the wait for the printer's input and the clock it is measured on, so tests
// can script a printer that answers late or never without waiting for it.
class InputWait {
public:
    virtual ~InputWait() = default;
    // Waits up to `time` for input on the port; true when something arrived.
    virtual bool Wait(int fd, std::chrono::milliseconds time) = 0;
    virtual std::chrono::steady_clock::time_point Now() = 0;
};

// The real wait: poll and the system clock.
class PollInputWait : public InputWait {
public:
    bool Wait(int fd, std::chrono::milliseconds time) override;
    std::chrono::steady_clock::time_point Now() override;
};

struct LineSettings {
    int baud = 9600;   // 1200, 2400, 4800, 9600, 19200, 38400 or 115200
    int dataBits = 8;  // 7 or 8
    char parity = 'N'; // 'N', 'E' or 'O'
    int stopBits = 1;  // 1 or 2
};

class SerialPort {
public:
    SerialPort() = default;
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;
    ~SerialPort();

    // The device of COM port n: key "COMn" of section [ComPorts] in the program folder's
    // Inkroll.ini, else /dev/ttyS<n-1>.
    static std::string DevicePath(int portNumber);

    // Replaces the modem-line query for every port; nullptr restores TIOCMGET.
    static void SetModemLines(ModemLines *lines);
    // Replaces the output-queue query and line time for every port; nullptr restores them.
    static void SetOutputQueue(OutputQueue *queue);
    // Replaces the input wait and its clock for every port; nullptr restores them.
    static void SetInputWait(InputWait *wait);

    // Opens the device for exclusive use (TIOCEXCL and flock). False, with the port left
    // closed, when it cannot be opened or another program holds it.
    bool Open(const std::string &path);
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    // Raw mode with the given line, XON/XOFF honoured on output.
    bool Configure(const LineSettings &settings);
    static bool BaudSupported(int baud);

    // Drops whatever waits in both queues.
    void Purge();

    // DSR of the printer. A closed port, or one whose modem lines cannot be read, counts as
    // ready; a closed port is answered without touching any descriptor.
    bool DsrReady() const;

    // While the port waits on the line (for room to write, for its output to drain), `turn`
    // runs every sliceMs: the caller's windows stay live through a stalled line. Empty: the
    // port just waits.
    void SetWaitTurns(int sliceMs, std::function<void(int)> turn);

    // Writes every byte. False on an error, a hang-up, or when no byte could go out for
    // timeoutMs (the printer held XOFF too long; errno is ETIMEDOUT then, else the error);
    // part of the data may have gone out then.
    bool Write(const void *data, size_t size, int timeoutMs);

    // What goes out in about two milliseconds at the port's speed (at least 4 bytes): the
    // writer's step, so the queue in front of the line stays that short.
    size_t ChunkBytes() const;

    // Waits until at most `limit` bytes wait in the output queue. False when the queue has
    // not shrunk for stallMs (the printer holds XOFF or the line stands still; errno is
    // ETIMEDOUT), or when the queue cannot be asked while bytes written to it may still be
    // there (errno from the query: EIO when the line hung up, and they may never leave). A
    // queue that cannot be asked after it was seen empty, with nothing written since, holds
    // nothing of ours.
    bool WaitForQueue(size_t limit, int stallMs);

    // Bytes waiting in the input queue, -1 on an error.
    int InputWaiting() const;
    // Waits up to timeoutMs for input, in slices of sliceMs; eachSlice runs at the start of
    // every slice (the caller's windows get their turn there). The bytes waiting, 0 when
    // none came in time, -1 on an error.
    int AwaitInput(int timeoutMs, int sliceMs, const std::function<void(int)> &eachSlice) const;
    // Reads up to size bytes that are already there: the count, or -1 on an error.
    int Read(void *data, size_t size);

    // Lets the output drain while it makes progress (what has not moved for stallMs is
    // dropped), then closes. True when everything left; false, errno as WaitForQueue leaves
    // it, when that is not known. Safe on a closed port.
    bool Close(int stallMs);

private:
    int m_fd = -1;
    int m_baud = 9600;
    bool m_unsent = false; // written to since the output queue was last seen empty
    int m_sliceMs = 10;
    std::function<void(int)> m_turn;
};

} // namespace platform
