// A print job on the serial route of the real printer command library into the
// pseudo-terminal printer: COM1 mapped to the printer and opened at 115200 baud, the job's
// report lines collected, and a recording printer surface.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "objects/PrinterOutput.h"
#include "objects/Utility.h"
#include "peers/PtyPrinter.h"
#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "printerlink/ribbonet/Ribbonet.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScopedProgramFolder.h"

class SerialPrinterJob : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.Made());
        g_screenDpi = 96;
        WritePrivateProfileString("ComPorts", "COM1", printer.SlavePath().c_str(),
                                  platform::ProgramFile("Inkroll.ini"));
        ASSERT_EQ(RB_SerialOpenOption(1, 115200, 'N', 8, 1), 0);
        job.report = [this](const CString &line) { lines.push_back(line.str()); };
        output.emplace(job);
        dc.SetPrinting(true);
    }
    void TearDown() override {
        output.reset();
        RB_SerialClose();
    }

    // Everything the printer took in before a marker line sent after it: once the marker is
    // there, whatever the job sent has arrived too.
    std::string SentBeforeMarker() {
        const std::string marker = "#MARK#";
        EXPECT_EQ(RB_DirectCommand(marker.data(), static_cast<int>(marker.size())), 0);
        EXPECT_TRUE(printer.WaitForEnding(marker + "\r\n"));
        const std::string raw = printer.Raw();
        return raw.substr(0, raw.size() - std::min(raw.size(), marker.size() + 2));
    }

    // Tests run side by side: each maps COM1 in a program folder of its own.
    support::ScopedProgramFolder home{"print-objects"};
    peers::PtyPrinter printer;
    platform::RecordingDC dc;
    objects::PrintJobReport job;
    std::optional<objects::PrintOutput> output;
    std::vector<std::wstring> lines;
};
