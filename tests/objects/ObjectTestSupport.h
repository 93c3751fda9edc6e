// Shared set-up of the text, line and rectangle tests: a known screen resolution, the
// object factory, a recording printer and a private program folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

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
        dir = std::filesystem::temp_directory_path() /
              ("tabrino-objects-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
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
