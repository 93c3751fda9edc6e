// The label printer's USB link: what the transport library needs from the system, small
// enough that tests can stand in a scripted device for the real one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr uint16_t kPrinterVendorId = 0x1CBE;
inline constexpr uint16_t kPrinterProductId = 0x0005;

// Bounds on one transfer, so that a printer that stops answering never holds the caller.
inline constexpr unsigned kUsbWriteTimeoutMs = 5000;
inline constexpr unsigned kUsbReadTimeoutMs = 1000;

enum class UsbStatus {
    Ok,
    Timeout,
    Error,
    Disconnected,
};

struct UsbTransfer {
    UsbStatus status = UsbStatus::Error;
    size_t transferred = 0;
};

struct UsbDeviceInfo {
    std::string serial;   // empty when the device reports none
    std::string location; // where it sits on the bus; tells apart devices with one serial
};

// One opened printer with its interface claimed. Destroying it releases the interface
// and closes the device.
class UsbConnection {
public:
    virtual ~UsbConnection() = default;
    virtual UsbTransfer BulkWrite(const uint8_t *data, size_t size, unsigned timeoutMs) = 0;
    // Ends at the first short packet: one reply, however much room the buffer has.
    virtual UsbTransfer BulkRead(uint8_t *buffer, size_t size, unsigned timeoutMs) = 0;
};

class UsbBackend {
public:
    virtual ~UsbBackend() = default;
    // Attached printers (vendor and product above), ordered by serial and then location so
    // that "the first printer" stays the same from call to call.
    virtual std::vector<UsbDeviceInfo> Enumerate() = 0;
    // Null when the device is gone or cannot be opened (permissions, busy, no bulk pipes).
    virtual std::unique_ptr<UsbConnection> Open(const UsbDeviceInfo &device) = 0;
};

// A device as the bus lists it, before it is known to be the printer.
struct UsbBusDevice {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    UsbDeviceInfo info; // the serial is read for the printer only
};

// The devices on the bus, in the bus's own order.
using UsbBusList = std::function<std::vector<UsbBusDevice>()>;

// The real link over libusb-1.0. Never throws; without a usable libusb it lists nothing.
// `bus` stands in for libusb's device list (tests give a scripted one); opening always goes
// through libusb.
std::unique_ptr<UsbBackend> MakeLibusbBackend(UsbBusList bus = {});

// Sorts as Enumerate promises.
void SortUsbDevices(std::vector<UsbDeviceInfo> &devices);

} // namespace platform
