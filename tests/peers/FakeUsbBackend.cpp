/*
 * Stands in for the USB layer in tests by keeping scripted devices keyed by serial and handing out
 * connections that play back what each device was given. A test adds devices, queues replies or
 * faults per serial, then drives code that calls Enumerate and Open. Every connection shares its
 * device record and the backend's call counter, so writes, time-outs and open counts stay readable
 * after the connection is destroyed. Queued faults and replies are taken first in, first out, one
 * per transfer. Unplug and Replug change what Enumerate lists and cut off connections that were
 * already open.
 */
#include "peers/FakeUsbBackend.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace peers {

using platform::UsbStatus;
using platform::UsbTransfer;

namespace {

class FakeUsbConnection : public platform::UsbConnection {
public:
    // m_plug takes the device's plug count at open time, so a later Replug still leaves this
    // connection lost.
    FakeUsbConnection(std::shared_ptr<FakeUsbBackend::Device> dev, std::shared_ptr<int> calls)
        : m_dev(std::move(dev)), m_calls(std::move(calls)), m_plug(m_dev->plugs) {
        ++m_dev->liveConnections;
    }
    ~FakeUsbConnection() override { --m_dev->liveConnections; }

    UsbTransfer BulkWrite(const uint8_t *data, size_t size, unsigned timeoutMs) override {
        ++*m_calls;
        m_dev->writeTimeouts.push_back(timeoutMs);
        // The time-out is recorded before this check, so calls made on a lost connection still
        // show up in writeTimeouts.
        if (Lost())
            return {UsbStatus::Disconnected, 0};
        UsbTransfer t{UsbStatus::Ok, size};
        if (!m_dev->writeFaults.empty()) {
            auto f = m_dev->writeFaults.front();
            m_dev->writeFaults.pop_front();
            // A scripted fault cannot report more bytes than were offered: a fault of 100 bytes on
            // a 40-byte write records and returns 40.
            t = {f.status, std::min(f.transferred, size)};
            NoteGone(f.status);
        }
        // Only the bytes the transfer claims to have sent are kept, so a partial write leaves a
        // truncated entry in writes.
        m_dev->writes.emplace_back(data, data + t.transferred);
        return t;
    }

    UsbTransfer BulkRead(uint8_t *buffer, size_t size, unsigned timeoutMs) override {
        ++*m_calls;
        m_dev->readTimeouts.push_back(timeoutMs);
        if (Lost())
            return {UsbStatus::Disconnected, 0};
        if (!m_dev->readFaults.empty()) {
            auto f = m_dev->readFaults.front();
            m_dev->readFaults.pop_front();
            NoteGone(f.status);
            return {f.status, 0};
        }
        // With nothing queued, the read behaves like a device that stays silent.
        if (m_dev->replies.empty())
            return {UsbStatus::Timeout, 0};
        // The reply is taken off the queue before the size check, so a reply that overflows the
        // buffer is lost along with the failed read.
        Bytes reply = std::move(m_dev->replies.front());
        m_dev->replies.pop_front();
        // A reply longer than the buffer overflows the transfer, as on a real bus.
        if (reply.size() > size)
            return {UsbStatus::Error, 0};
        if (!reply.empty())
            std::memcpy(buffer, reply.data(), reply.size());
        // A transfer ends at a short packet or a full buffer; a reply that fills its last
        // packet exactly leaves the host waiting for more until the time-out.
        const size_t packet = m_dev->packetSize;
        // With packetSize 64, a 64-byte reply read into a 512-byte buffer returns Timeout with 64
        // bytes; the same reply into a 64-byte buffer returns Ok.
        if (packet > 0 && !reply.empty() && reply.size() % packet == 0 && reply.size() < size)
            return {UsbStatus::Timeout, reply.size()};
        return {UsbStatus::Ok, reply.size()};
    }

private:
    // A device counts as lost after an unplug, or after a replug that happened since this
    // connection opened.
    bool Lost() const { return m_dev->unplugged || m_plug != m_dev->plugs; }

    // A device that drops off the bus mid-transfer stays gone until plugged back in.
    void NoteGone(UsbStatus status) {
        if (status == UsbStatus::Disconnected) {
            m_dev->unplugged = true;
            m_dev->present = false;
        }
    }

    std::shared_ptr<FakeUsbBackend::Device> m_dev;
    std::shared_ptr<int> m_calls;
    int m_plug;
};

} // namespace

FakeUsbBackend::Device &FakeUsbBackend::AddDevice(const std::string &serial, bool openable) {
    auto dev = std::make_shared<Device>();
    dev->serial = serial;
    // Locations follow the order devices are added ("1-0", "1-1", ...), and Open later finds
    // devices by this location.
    dev->location = "1-" + std::to_string(m_nextLocation++);
    dev->openable = openable;
    // operator[] creates an empty slot, so an already filled slot means the serial is a duplicate.
    auto &slot = m_devices[serial];
    if (slot)
        throw std::logic_error("FakeUsbBackend: two devices with serial " + serial);
    slot = std::move(dev);
    return *slot;
}

FakeUsbBackend::Device &FakeUsbBackend::Dev(const std::string &serial) {
    auto it = m_devices.find(serial);
    if (it == m_devices.end())
        throw std::logic_error("FakeUsbBackend: no device with serial " + serial);
    return *it->second;
}

std::string FakeUsbBackend::WrittenText(const std::string &serial) {
    std::string text;
    for (const auto &w : Dev(serial).writes)
        text.append(w.begin(), w.end());
    return text;
}

void FakeUsbBackend::QueueReply(const std::string &serial, const std::string &bytes) {
    Dev(serial).replies.emplace_back(bytes.begin(), bytes.end());
}

void FakeUsbBackend::FailNextWrite(const std::string &serial, UsbStatus status, size_t transferred) {
    Dev(serial).writeFaults.push_back({status, transferred});
}

void FakeUsbBackend::FailNextRead(const std::string &serial, UsbStatus status) {
    Dev(serial).readFaults.push_back({status, 0});
}

void FakeUsbBackend::Unplug(const std::string &serial) {
    auto &d = Dev(serial);
    d.present = false;
    d.unplugged = true;
}

void FakeUsbBackend::Replug(const std::string &serial) {
    auto &d = Dev(serial);
    d.present = true;
    d.unplugged = false;
    // Raising the plug count marks every earlier connection as lost, even though the device is
    // present again.
    ++d.plugs;
}

int FakeUsbBackend::Calls() const {
    return *m_calls;
}

std::vector<platform::UsbDeviceInfo> FakeUsbBackend::Enumerate() {
    ++*m_calls;
    std::vector<platform::UsbDeviceInfo> list;
    for (const auto &[serial, dev] : m_devices)
        if (dev->present)
            list.push_back({dev->serial, dev->location});
    platform::SortUsbDevices(list);
    return list;
}

std::unique_ptr<platform::UsbConnection> FakeUsbBackend::Open(const platform::UsbDeviceInfo &device) {
    ++*m_calls;
    // Open matches on location, not serial; a device that is absent or was added as unopenable
    // yields nullptr without raising opens.
    for (const auto &[serial, dev] : m_devices) {
        if (dev->location != device.location)
            continue;
        if (!dev->present || !dev->openable)
            return nullptr;
        ++dev->opens;
        return std::make_unique<FakeUsbConnection>(dev, m_calls);
    }
    return nullptr;
}

} // namespace peers
