/*
 * Implements the printer's USB link on libusb. Enumerate takes the injected bus list or a fresh
 * libusb device list, keeps the devices carrying the printer's vendor and product ids, and sorts
 * them; Open walks a fresh libusb list again, picks the printer at the requested bus location,
 * finds its bulk pipes, claims the interface and wraps the handle in a LibusbConnection. One
 * libusb context is created on first need and shared by the backend and each connection, so it
 * lives until the last of them is destroyed.
 */
#include "platform/UsbBackend.h"

#include <libusb.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <string>

#include "platform/RegularFile.h"

namespace platform {

// Stable, so entries equal in both keys keep the bus order; an empty serial sorts before any
// other, so printers without one come first.
void SortUsbDevices(std::vector<UsbDeviceInfo> &devices) {
    std::stable_sort(devices.begin(), devices.end(), [](const UsbDeviceInfo &a, const UsbDeviceInfo &b) {
        if (a.serial != b.serial)
            return a.serial < b.serial;
        return a.location < b.location;
    });
}

namespace {

// Every libusb code other than success, a timeout or a vanished device becomes Error.
UsbStatus StatusOf(int rc) {
    switch (rc) {
    case LIBUSB_SUCCESS:
        return UsbStatus::Ok;
    case LIBUSB_ERROR_TIMEOUT:
        return UsbStatus::Timeout;
    case LIBUSB_ERROR_NO_DEVICE:
        return UsbStatus::Disconnected;
    default:
        return UsbStatus::Error;
    }
}

// "bus-port.port…", the name the kernel gives the device under /sys/bus/usb/devices.
std::string LocationOf(libusb_device *dev) {
    // Bus 1, port 2, then port 4 of a hub behind it gives "1-2.4". When the port chain cannot be
    // read, or is empty, the device address stands in, as "1-0.7", which keeps locations distinct.
    uint8_t ports[8];
    int n = libusb_get_port_numbers(dev, ports, sizeof ports);
    std::string loc = std::to_string(libusb_get_bus_number(dev));
    if (n <= 0)
        return loc + "-0." + std::to_string(libusb_get_device_address(dev));
    for (int i = 0; i < n; ++i) {
        loc += (i == 0 ? '-' : '.');
        loc += std::to_string(ports[i]);
    }
    return loc;
}

bool IsPrinterIds(uint16_t vendorId, uint16_t productId) {
    return vendorId == kPrinterVendorId && productId == kPrinterProductId;
}

bool IsPrinter(libusb_device *dev, libusb_device_descriptor &desc) {
    return libusb_get_device_descriptor(dev, &desc) == LIBUSB_SUCCESS &&
           IsPrinterIds(desc.idVendor, desc.idProduct);
}

// The kernel publishes the serial without opening the device, so a printer the user may not
// open still shows its serial; the string descriptor is the fallback.
std::string SerialOf(libusb_device *dev, const libusb_device_descriptor &desc, const std::string &location) {
    // Only the first line of the sysfs file is kept, dropping its newline; an empty file falls
    // through to the descriptor, and descriptor index 0 means the device has no serial string.
    std::string serial;
    if (ReadRegularFile("/sys/bus/usb/devices/" + location + "/serial", serial, 4096) && !serial.empty())
        return serial.substr(0, serial.find('\n'));
    if (desc.iSerialNumber == 0)
        return {};
    libusb_device_handle *h = nullptr;
    if (libusb_open(dev, &h) != LIBUSB_SUCCESS)
        return {};
    // The returned count, not a terminator, bounds the string; a negative count gives an empty
    // serial.
    unsigned char text[256] = {};
    int n = libusb_get_string_descriptor_ascii(h, desc.iSerialNumber, text, sizeof text);
    libusb_close(h);
    return n > 0 ? std::string(reinterpret_cast<char *>(text), static_cast<size_t>(n)) : std::string();
}

// Endpoint address 0 marks a pipe not found, because endpoint 0 is always the control pipe and
// never bulk; interface stays -1 until a setting is chosen.
struct Pipes {
    int interface = -1;
    int altSetting = 0;
    unsigned char out = 0;
    unsigned char in = 0;
};

// The first interface setting that has a bulk OUT pipe; its bulk IN pipe (if any) carries
// the replies.
bool FindPipes(libusb_device *dev, Pipes &pipes) {
    libusb_config_descriptor *config = nullptr;
    // Falls back to configuration index 0 when the active configuration cannot be read.
    if (libusb_get_active_config_descriptor(dev, &config) != LIBUSB_SUCCESS &&
        libusb_get_config_descriptor(dev, 0, &config) != LIBUSB_SUCCESS)
        return false;
    bool found = false;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        const libusb_interface &itf = config->interface[i];
        for (int a = 0; a < itf.num_altsetting && !found; ++a) {
            const libusb_interface_descriptor &alt = itf.altsetting[a];
            Pipes p;
            p.interface = alt.bInterfaceNumber;
            p.altSetting = alt.bAlternateSetting;
            for (int e = 0; e < alt.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor &ep = alt.endpoint[e];
                if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                    continue;
                if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
                    if (p.in == 0)
                        p.in = ep.bEndpointAddress;
                } else if (p.out == 0) {
                    p.out = ep.bEndpointAddress;
                }
            }
            // Within a setting the first bulk OUT and first bulk IN win; the scan stops at the
            // first setting with an OUT pipe even when that setting has no IN pipe.
            if (p.out != 0) {
                pipes = p;
                found = true;
            }
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

class LibusbConnection : public UsbConnection {
public:
    LibusbConnection(std::shared_ptr<libusb_context> ctx, libusb_device_handle *h, Pipes pipes)
        : m_ctx(std::move(ctx)), m_handle(h), m_pipes(pipes) {}

    // The interface is released while the handle is still open, because the release goes through
    // that handle.
    ~LibusbConnection() override {
        libusb_release_interface(m_handle, m_pipes.interface);
        libusb_close(m_handle); // gives the interface back to the kernel driver it was taken from
    }

    UsbTransfer BulkWrite(const uint8_t *data, size_t size, unsigned timeoutMs) override {
        // libusb takes one non-const buffer type for both directions, hence the cast on the write
        // side.
        return Transfer(m_pipes.out, const_cast<uint8_t *>(data), size, timeoutMs);
    }

    UsbTransfer BulkRead(uint8_t *buffer, size_t size, unsigned timeoutMs) override {
        if (m_pipes.in == 0)
            return {UsbStatus::Error, 0};
        return Transfer(m_pipes.in, buffer, size, timeoutMs);
    }

private:
    UsbTransfer Transfer(unsigned char endpoint, uint8_t *data, size_t size, unsigned timeoutMs) {
        // libusb counts the length in an int, so a larger buffer is refused rather than cut short.
        if (size > static_cast<size_t>(INT_MAX))
            return {UsbStatus::Error, 0};
        int done = 0;
        int rc = libusb_bulk_transfer(m_handle, endpoint, data, static_cast<int>(size), &done, timeoutMs);
        // The byte count is reported whatever the status, so a write that timed out part-way still
        // tells the caller how much went out.
        return {StatusOf(rc), done > 0 ? static_cast<size_t>(done) : 0};
    }

    std::shared_ptr<libusb_context> m_ctx; // outlives every handle opened in it
    libusb_device_handle *m_handle;
    Pipes m_pipes;
};

class LibusbBackend : public UsbBackend {
public:
    explicit LibusbBackend(UsbBusList bus) : m_bus(std::move(bus)) {}

    std::vector<UsbDeviceInfo> Enumerate() override {
        std::vector<UsbDeviceInfo> result;
        // The injected list replaces enumeration only; Open below always asks libusb.
        for (const UsbBusDevice &dev : m_bus ? m_bus() : ListBus())
            if (IsPrinterIds(dev.vendorId, dev.productId))
                result.push_back(dev.info);
        SortUsbDevices(result);
        return result;
    }

    std::unique_ptr<UsbConnection> Open(const UsbDeviceInfo &device) override {
        libusb_context *ctx = Context();
        if (!ctx)
            return nullptr;
        libusb_device **list = nullptr;
        ssize_t n = libusb_get_device_list(ctx, &list);
        std::unique_ptr<UsbConnection> conn;
        // Only the location is compared; the serial in device plays no part here.
        for (ssize_t i = 0; i < n && !conn; ++i) {
            libusb_device_descriptor desc{};
            if (IsPrinter(list[i], desc) && LocationOf(list[i]) == device.location)
                conn = OpenDevice(list[i]);
        }
        // A negative count means no list was allocated; freeing with 1 drops the list's
        // references, while an opened handle keeps its own on the device.
        if (n >= 0)
            libusb_free_device_list(list, 1);
        return conn;
    }

private:
    std::vector<UsbBusDevice> ListBus() {
        std::vector<UsbBusDevice> bus;
        libusb_context *ctx = Context();
        if (!ctx)
            return bus;
        libusb_device **list = nullptr;
        ssize_t n = libusb_get_device_list(ctx, &list);
        for (ssize_t i = 0; i < n; ++i) {
            libusb_device_descriptor desc{};
            if (libusb_get_device_descriptor(list[i], &desc) != LIBUSB_SUCCESS)
                continue;
            UsbBusDevice dev{desc.idVendor, desc.idProduct, {{}, LocationOf(list[i])}};
            // The serial is read for the printer only, so other devices on the bus are never
            // opened.
            if (IsPrinterIds(desc.idVendor, desc.idProduct))
                dev.info.serial = SerialOf(list[i], desc, dev.info.location);
            bus.push_back(std::move(dev));
        }
        if (n >= 0)
            libusb_free_device_list(list, 1);
        return bus;
    }

    libusb_context *Context() {
        // A failed libusb_init still completes the call_once, so it is not retried; m_ctx stays
        // null and every later Enumerate or Open finds nothing.
        std::call_once(m_once, [this] {
            libusb_context *ctx = nullptr;
            if (libusb_init(&ctx) == LIBUSB_SUCCESS)
                m_ctx.reset(ctx, libusb_exit);
        });
        return m_ctx.get();
    }

    std::unique_ptr<UsbConnection> OpenDevice(libusb_device *dev) {
        Pipes pipes;
        if (!FindPipes(dev, pipes))
            return nullptr;
        libusb_device_handle *h = nullptr;
        if (libusb_open(dev, &h) != LIBUSB_SUCCESS)
            return nullptr;
        // usblp or another driver may hold the interface; take it for the time we hold it.
        libusb_set_auto_detach_kernel_driver(h, 1);
        // Each later failure undoes the earlier steps in reverse order, so a failed open leaves no
        // claimed interface or open handle behind.
        if (libusb_claim_interface(h, pipes.interface) != LIBUSB_SUCCESS) {
            libusb_close(h);
            return nullptr;
        }
        // A freshly claimed interface uses setting 0, so the request is sent only for another
        // setting.
        if (pipes.altSetting != 0 &&
            libusb_set_interface_alt_setting(h, pipes.interface, pipes.altSetting) != LIBUSB_SUCCESS) {
            libusb_release_interface(h, pipes.interface);
            libusb_close(h);
            return nullptr;
        }
        // The connection takes its own share of the context, so the context outlives the backend
        // whenever a connection does.
        return std::make_unique<LibusbConnection>(m_ctx, h, pipes);
    }

    UsbBusList m_bus;
    std::once_flag m_once;
    std::shared_ptr<libusb_context> m_ctx;
};

} // namespace

std::unique_ptr<UsbBackend> MakeLibusbBackend(UsbBusList bus) {
    return std::make_unique<LibusbBackend>(std::move(bus));
}

} // namespace platform
