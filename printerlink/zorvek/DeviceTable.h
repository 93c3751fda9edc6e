// The handles the library has given out and not yet taken back. A handle is a number that is
// never given twice, so a handle kept after its close is refused rather than reaching
// another device.
#pragma once

#include "platform/UsbBackend.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zorvek {

// An open link to one printer, shared by every handle opened on it: the system lets only one
// claim of the printer's interface, so opening a device twice must not open it again.
struct Link {
    explicit Link(std::unique_ptr<platform::UsbConnection> c) : conn(std::move(c)) {}
    std::unique_ptr<platform::UsbConnection> conn;
    // The device went away under it; a later open must not hand this link out again.
    std::atomic<bool> lost{false};
};

class DeviceTable {
public:
    // A new handle for `link`, the open link to `device`.
    void *Add(const platform::UsbDeviceInfo &device, std::shared_ptr<Link> link);
    // The link behind a live handle; null for any other value.
    std::shared_ptr<Link> Find(const void *handle) const;
    // A usable link to `device` that one of our handles holds, else null.
    std::shared_ptr<Link> Shared(const platform::UsbDeviceInfo &device) const;
    // Takes the handle back and gives its link to the caller to let go of; null when the
    // handle was not live.
    std::shared_ptr<Link> Remove(const void *handle);
    void Clear() { m_live.clear(); }
    size_t Size() const { return m_live.size(); }

private:
    struct Entry {
        std::string location;
        std::shared_ptr<Link> link;
    };
    std::map<uintptr_t, Entry> m_live;
    uintptr_t m_next = 1;
};

} // namespace zorvek
