// The real USB link: on whatever bus this machine has it must answer, never throw or hang;
// over a scripted bus list it keeps its promises about which devices it lists and in what
// order.

#include "platform/UsbBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const std::vector<platform::UsbDeviceInfo> &devices) {
    std::vector<std::string> names;
    for (const auto &d : devices)
        names.push_back(d.serial + "@" + d.location);
    return names;
}

TEST(LibusbBackend, AnswersOnThisMachinesBusAndRefusesAnUnknownLocation) {
    auto usb = platform::MakeLibusbBackend();
    for (const auto &d : usb->Enumerate())
        EXPECT_FALSE(d.location.empty());
    EXPECT_EQ(nullptr, usb->Open({"TB0100", "250-9.9.9"}));
}

TEST(LibusbBackend, ListsOnlyThePrintersBySerialThenLocation) {
    // The bus as the system lists it: printers in no order among other devices.
    const std::vector<platform::UsbBusDevice> bus = {
        {0x1CBE, 0x0005, {"TB0200", "1-1"}},
        {0x046D, 0xC52B, {"", "1-2"}}, // a mouse receiver
        {0x1CBE, 0x0005, {"TB0100", "3-2"}},
        {0x1CBE, 0x0006, {"TB0000", "2-4"}}, // another product of the maker
        {0x0005, 0x1CBE, {"TB0000", "2-5"}}, // the ids the other way round
        {0x1CBE, 0x0005, {"TB0100", "1-4"}},
        {0x1CBE, 0x0005, {"", "2-1"}}, // a printer that reports no serial
    };
    auto usb = platform::MakeLibusbBackend([&bus] { return bus; });
    EXPECT_EQ((std::vector<std::string>{"@2-1", "TB0100@1-4", "TB0100@3-2", "TB0200@1-1"}),
              Names(usb->Enumerate()));
    // Opening asks the real bus, where no device sits at a scripted location.
    EXPECT_EQ(nullptr, usb->Open({"TB0100", "1-4"}));
}

TEST(LibusbBackend, SortPutsSerialFirstThenLocation) {
    std::vector<platform::UsbDeviceInfo> devices = {
        {"TB0200", "1-1"}, {"TB0100", "3-2"}, {"TB0100", "1-4"}, {"", "2-1"}};
    platform::SortUsbDevices(devices);
    EXPECT_EQ((std::vector<std::string>{"@2-1", "TB0100@1-4", "TB0100@3-2", "TB0200@1-1"}), Names(devices));
}

} // namespace
