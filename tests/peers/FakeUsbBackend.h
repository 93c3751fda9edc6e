// A scripted label printer on USB: records what is written to it, answers reads from a
// queue, and fails when told to (no open, short or failed transfers, time-outs, unplugging).
// One thread at a time, as the transport library's callers are.
#pragma once

#include "platform/UsbBackend.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace peers {

using Bytes = std::vector<uint8_t>;

class FakeUsbBackend : public platform::UsbBackend {
public:
    // What happens to the next transfer of one direction.
    struct Fault {
        platform::UsbStatus status = platform::UsbStatus::Error;
        size_t transferred = 0; // bytes that still went through (a short write is Ok with fewer)
    };

    // One scripted printer; reached by its serial.
    struct Device {
        std::string serial;
        std::string location;
        bool present = true;       // listed by Enumerate
        bool openable = true;      // Open gives a connection
        std::vector<Bytes> writes; // every OUT transfer in order, as far as it went through
        std::deque<Bytes> replies; // IN transfers to come; a read with none times out
        size_t packetSize = 64;    // the IN endpoint's largest packet (full speed)
        std::deque<Fault> writeFaults;
        std::deque<Fault> readFaults;
        std::vector<unsigned> writeTimeouts; // the bound each transfer was given
        std::vector<unsigned> readTimeouts;
        int opens = 0; // connections made
        int liveConnections = 0;
        bool unplugged = false; // every transfer on it reports the device gone
        int plugs = 0;          // times plugged back in; older connections stay lost
    };

    // Adds a printer; devices are listed in serial order whatever the order they are added.
    Device &AddDevice(const std::string &serial, bool openable = true);
    Device &Dev(const std::string &serial);

    // Each whole OUT transfer of the device joined into one byte string.
    std::string WrittenText(const std::string &serial);

    void QueueReply(const std::string &serial, const std::string &bytes);
    // A Disconnected fault unplugs the device as Unplug does.
    void FailNextWrite(const std::string &serial, platform::UsbStatus status, size_t transferred = 0);
    void FailNextRead(const std::string &serial, platform::UsbStatus status);
    // The printer is pulled out: gone from the list, and its connections report it lost.
    void Unplug(const std::string &serial);
    // Plugged in again at the same port, so under the same location; connections from
    // before stay lost.
    void Replug(const std::string &serial);

    // Calls into the backend of any kind (enumerate, open, transfer): a route that must not
    // touch the device can show it made none.
    int Calls() const;

    std::vector<platform::UsbDeviceInfo> Enumerate() override;
    std::unique_ptr<platform::UsbConnection> Open(const platform::UsbDeviceInfo &device) override;

private:
    // Shared with the connections, which may outlive the backend inside the library.
    std::map<std::string, std::shared_ptr<Device>> m_devices; // by serial
    std::shared_ptr<int> m_calls = std::make_shared<int>(0);
    int m_nextLocation = 1;
};

} // namespace peers
