/*
 * Hands out handles as counted numbers, each kept in an ordered map with the device's location and
 * its shared link. Find and Remove look the number up, so a value never given out or already
 * removed gets null. Shared scans for a link to the same location not marked lost, so a second
 * open reuses the first one's link.
 */
#include "printerlink/zorvek/DeviceTable.h"

namespace zorvek {

void *DeviceTable::Add(const platform::UsbDeviceInfo &device, std::shared_ptr<Link> link) {
    uintptr_t id = m_next++;
    if (id == UINTPTR_MAX) // the value of INVALID_HANDLE_VALUE
        id = m_next++;
    m_live[id] = Entry{device.location, std::move(link)};
    return reinterpret_cast<void *>(id);
}

std::shared_ptr<Link> DeviceTable::Find(const void *handle) const {
    auto it = m_live.find(reinterpret_cast<uintptr_t>(handle));
    return it == m_live.end() ? nullptr : it->second.link;
}

std::shared_ptr<Link> DeviceTable::Shared(const platform::UsbDeviceInfo &device) const {
    // A linear scan over every live handle; several handles may hold one link, and the first match
    // in handle order is returned.
    for (const auto &[id, entry] : m_live)
        if (entry.location == device.location && !entry.link->lost)
            return entry.link;
    return nullptr;
}

std::shared_ptr<Link> DeviceTable::Remove(const void *handle) {
    auto it = m_live.find(reinterpret_cast<uintptr_t>(handle));
    if (it == m_live.end())
        return nullptr;
    auto link = std::move(it->second.link);
    m_live.erase(it);
    return link;
}

} // namespace zorvek
