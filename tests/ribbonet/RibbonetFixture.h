// What the library's tests share: a private program folder, the pseudo-terminal printer on
// COM1, a scripted DSR line and the fake USB printer.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/ioctl.h>

#include "peers/FakeUsbBackend.h"
#include "peers/PtyPrinter.h"
#include "platform/Ini.h"
#include "platform/SerialPort.h"
#include "printerlink/ribbonet/Log.h"
#include "printerlink/ribbonet/Ribbonet.h"
#include "printerlink/ribbonet/TavrekDevice.h"
#include "printerlink/zorvek/Transport.h"
#include "tests/support/ScopedProgramFolder.h"

namespace rbtest {

namespace fs = std::filesystem;

// TABRINO_HOME pointed at a fresh folder for the life of the object.
class TempHome : public support::ScopedProgramFolder {
public:
    TempHome() : ScopedProgramFolder("rbtest") {}
    std::string Ini() const { return Path() + "/Inkroll.ini"; }
    void MapPort(int n, const std::string &device) {
        WritePrivateProfileString("ComPorts", ("COM" + std::to_string(n)).c_str(), device.c_str(), Ini());
    }
    // Sets the level and runs the library's load-time start again.
    void StartLog(int level) {
        WritePrivateProfileString("LogLevel", "LogLevel", std::to_string(level).c_str(), Ini());
        ribbonet::Log::Instance().Start();
    }
    std::string LogText() const {
        const std::string &p = ribbonet::Log::Instance().Path();
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// A stamped log line with exactly this text (each entry starts on its own line).
inline bool HasLogLine(const std::string &log, const std::string &text) {
    const std::string needle = "] " + text;
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) {
        size_t end = at + needle.size();
        if (end == log.size() || log.compare(end, 2, "\r\n") == 0)
            return true;
    }
    return false;
}

// DSR as the test says: high or low, or low from the nth query on.
class ScriptedDsr : public platform::ModemLines {
public:
    std::function<bool(int)> high = [](int) { return true; };
    int queries = 0;
    bool Get(int, int &bits) override {
        bits = high(++queries) ? TIOCM_DSR : 0;
        return true;
    }
};

// Every test leaves the library with both ports closed and the log off.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { ribbonet::Log::Instance().Start(); }
    void TearDown() override {
        RB_SerialClose();
        RB_USB_Close();
        platform::SerialPort::SetModemLines(nullptr);
        zorvek::InstallBackend(nullptr);
        ribbonet::Log::Instance().SetClock({});
        // Log off before the folder goes.
        WritePrivateProfileString("LogLevel", nullptr, nullptr, home.Ini());
        ribbonet::Log::Instance().Start();
    }
    TempHome home;
};

// The pseudo-terminal printer on COM1, opened.
class SerialTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        home.MapPort(1, printer.SlavePath());
    }
    void Open() { ASSERT_EQ(RB_SerialOpenOption(1, 115200, 'N', 8, 1), 0); }
    // Everything the printer took in before a marker line sent after it.
    std::string Sent() {
        const std::string marker = "#MARK#";
        EXPECT_EQ(RB_DirectCommand(marker.data(), static_cast<int>(marker.size())), 0);
        EXPECT_TRUE(printer.WaitForEnding(marker + "\r\n"));
        std::string raw = printer.Raw();
        raw.resize(raw.size() - marker.size() - 2);
        printer.Clear();
        return raw;
    }
    peers::PtyPrinter printer;
};

// The fake USB printer "P1", and the pause after writes taken out.
class UsbTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        device = &fake->AddDevice("P1");
        zorvek::InstallBackend(fake);
    }
    void TearDown() override { LibraryTest::TearDown(); }
    std::shared_ptr<peers::FakeUsbBackend> fake = std::make_shared<peers::FakeUsbBackend>();
    peers::FakeUsbBackend::Device *device = nullptr;
};

} // namespace rbtest
