// The real USB link on whatever bus this machine has: it must answer, never throw or hang,
// and keep its promises about order.

#include "platform/UsbBackend.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(LibusbBackend, ListsOnlyInSerialOrderAndRefusesAnUnknownLocation) {
    auto usb = platform::MakeLibusbBackend();
    auto devices = usb->Enumerate();
    auto sorted = devices;
    platform::SortUsbDevices(sorted);
    EXPECT_TRUE(std::equal(devices.begin(), devices.end(), sorted.begin(), sorted.end(),
                           [](const auto &a, const auto &b) { return a.location == b.location; }));
    EXPECT_EQ(nullptr, usb->Open({"TB0100", "250-9.9.9"}));
}

TEST(LibusbBackend, SortPutsSerialFirstThenLocation) {
    std::vector<platform::UsbDeviceInfo> devices = {
        {"TB0200", "1-1"}, {"TB0100", "3-2"}, {"TB0100", "1-4"}, {"", "2-1"}};
    platform::SortUsbDevices(devices);
    std::vector<std::string> order;
    for (const auto &d : devices)
        order.push_back(d.serial + "@" + d.location);
    EXPECT_EQ((std::vector<std::string>{"@2-1", "TB0100@1-4", "TB0100@3-2", "TB0200@1-1"}), order);
}

} // namespace
