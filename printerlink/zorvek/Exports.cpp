// The library's exports: find the label printer on USB, open it, move bytes, close it.
// Nothing may leave an export as a C++ exception; every one ends in a result code.

#include "printerlink/zorvek/ZORVEK.h"

#include "platform/TextCodec.h"
#include "platform/UsbBackend.h"
#include "printerlink/zorvek/DeviceTable.h"
#include "printerlink/zorvek/Transport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace zorvek {
namespace {

struct State {
    std::mutex mutex; // guards the backend and the table; transfers run outside it
    std::shared_ptr<platform::UsbBackend> backend;
    DeviceTable table;
};

State &TheState() {
    static State state;
    return state;
}

platform::UsbBackend &Backend(State &s) {
    if (!s.backend)
        s.backend = platform::MakeLibusbBackend();
    return *s.backend;
}

// The link to `device`: the one a handle already holds, else a fresh open (null when it
// does not open).
std::shared_ptr<Link> Connect(State &s, const platform::UsbDeviceInfo &device) {
    if (auto link = s.table.Shared(device))
        return link;
    auto conn = Backend(s).Open(device);
    return conn ? std::make_shared<Link>(std::move(conn)) : nullptr;
}

bool Opens(State &s, const platform::UsbDeviceInfo &device) {
    return s.table.Shared(device) || Backend(s).Open(device);
}

// The printer at `index` among those that open, in the backend's (serial) order.
const platform::UsbDeviceInfo *NthOpenable(State &s, const std::vector<platform::UsbDeviceInfo> &devices,
                                           int index) {
    if (index < 0)
        return nullptr;
    int seen = 0;
    for (const auto &d : devices)
        if (Opens(s, d) && seen++ == index)
            return &d;
    return nullptr;
}

int OpenDevice(State &s, const platform::UsbDeviceInfo &device, HANDLE *out) {
    auto link = Connect(s, device);
    if (!link)
        return 0;
    *out = s.table.Add(device, std::move(link));
    return 1;
}

std::shared_ptr<Link> LiveLink(HANDLE device) {
    State &s = TheState();
    std::lock_guard lock(s.mutex);
    return s.table.Find(device);
}

void NoteLoss(Link &link, const platform::UsbTransfer &t) {
    if (t.status == platform::UsbStatus::Disconnected)
        link.lost = true;
}

} // namespace

void InstallBackend(std::shared_ptr<platform::UsbBackend> backend) {
    State &s = TheState();
    std::lock_guard lock(s.mutex);
    s.table.Clear();
    s.backend = std::move(backend);
}

size_t LiveHandleCount() {
    State &s = TheState();
    std::lock_guard lock(s.mutex);
    return s.table.Size();
}

} // namespace zorvek

using zorvek::TheState;

extern "C" {

int ZV_Close(HANDLE device) {
    try {
        std::shared_ptr<zorvek::Link> link;
        {
            auto &s = TheState();
            std::lock_guard lock(s.mutex);
            link = s.table.Remove(device);
        }
        // The device itself closes when its last handle and transfer let go of the link.
        return link ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int ZV_GetDeviceCount(int *count) {
    if (!count)
        return 0;
    try {
        auto &s = TheState();
        std::lock_guard lock(s.mutex);
        auto devices = zorvek::Backend(s).Enumerate();
        *count = static_cast<int>(std::count_if(devices.begin(), devices.end(),
                                                [&](const auto &d) { return zorvek::Opens(s, d); }));
        return 1;
    } catch (...) {
        return 0;
    }
}

int ZV_GetDeviceSerialList(int index, char *out) {
    if (!out)
        return 0;
    try {
        out[0] = '\0';
        auto &s = TheState();
        std::lock_guard lock(s.mutex);
        auto devices = zorvek::Backend(s).Enumerate();
        if (const auto *d = zorvek::NthOpenable(s, devices, index)) {
            size_t n = std::min<size_t>(d->serial.size(), 255);
            std::memcpy(out, d->serial.data(), n);
            out[n] = '\0';
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

int ZV_Open(int, HANDLE *device) {
    if (!device)
        return 0;
    try {
        auto &s = TheState();
        std::lock_guard lock(s.mutex);
        auto devices = zorvek::Backend(s).Enumerate();
        for (const auto &d : devices)
            if (zorvek::OpenDevice(s, d, device))
                return 1;
        return 0;
    } catch (...) {
        return 0;
    }
}

int ZV_OpenEx(const wchar_t *serial, HANDLE *device) {
    if (!serial || !device)
        return 0;
    try {
        if (*serial == L'\0')
            return ZV_Open(0, device);
        std::string wanted = platform::WideToUtf8(serial);
        auto &s = TheState();
        std::lock_guard lock(s.mutex);
        auto devices = zorvek::Backend(s).Enumerate();
        auto it =
            std::find_if(devices.begin(), devices.end(), [&](const auto &d) { return d.serial == wanted; });
        return it == devices.end() ? 0 : zorvek::OpenDevice(s, *it, device);
    } catch (...) {
        return 0;
    }
}

int ZV_ReadFile(HANDLE device, void *buffer, DWORD size, DWORD *read, int) {
    try {
        auto link = zorvek::LiveLink(device);
        if (!link || (!buffer && size > 0))
            return 0;
        auto t = link->conn->BulkRead(static_cast<uint8_t *>(buffer), size, platform::kUsbReadTimeoutMs);
        zorvek::NoteLoss(*link, t);
        if (read)
            *read = static_cast<DWORD>(t.transferred);
        // A reply that fills its last packet exactly has no short packet after it: the read
        // runs into its time-out with the reply in hand.
        const bool answered = t.status == platform::UsbStatus::Ok ||
                              (t.status == platform::UsbStatus::Timeout && t.transferred > 0);
        return answered ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int ZV_WriteFile(HANDLE device, const void *data, DWORD size, DWORD *written, int) {
    // A failure says what it was through errno, set last: the caller tells a printer that
    // took nothing for the time-out (out of paper, paused) from one that is gone.
    auto failed = [](int error) {
        errno = error;
        return 0;
    };
    try {
        auto link = zorvek::LiveLink(device);
        if (!link)
            return failed(EBADF);
        if (!data && size > 0)
            return failed(EINVAL);
        auto t =
            link->conn->BulkWrite(static_cast<const uint8_t *>(data), size, platform::kUsbWriteTimeoutMs);
        zorvek::NoteLoss(*link, t);
        if (written)
            *written = static_cast<DWORD>(t.transferred);
        // A bulk write completes when the device has taken every byte; nothing to wait for.
        if (t.status == platform::UsbStatus::Ok && t.transferred == size)
            return 1;
        switch (t.status) {
        case platform::UsbStatus::Timeout:
            return failed(ETIMEDOUT);
        case platform::UsbStatus::Disconnected:
            return failed(ENODEV);
        default:
            return failed(EIO);
        }
    } catch (...) {
        return failed(EIO);
    }
}

} // extern "C"
