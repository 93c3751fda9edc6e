// Shared set-up of the text, line and rectangle tests: a known screen resolution, the
// object factory, a recording printer and a private program folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "objects/LabelObjects.h"
#include "objects/Utility.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/RecordingPrinter.h"

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDpi = g_screenDpi;
        g_screenDpi = 96;
        objects::RegisterLabelObjectTypes();
        // Named after the test, not the process: a death test's child runs the test again in a
        // process of its own, writes into this same folder, and its files go with the test.
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        std::replace(name.begin(), name.end(), '/', '-'); // "Instances/Suite.Test/Parameter"
        dir = std::filesystem::temp_directory_path() / ("tabrino-objects-" + name);
        std::filesystem::create_directory(dir);
    }
    void TearDown() override {
        g_screenDpi = m_savedDpi;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A device context marked as printing, as the print road's pass has it.
    static platform::RecordingDC PrintingDC() {
        platform::RecordingDC dc;
        dc.SetPrinting(true);
        return dc;
    }

    RecordingPrinter printer;
    std::filesystem::path dir;

private:
    int m_savedDpi = 0;
};
