// A private program folder for one test: the settings files a test writes never meet the
// user's own or another test's.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ScopedProgramFolder.h"

class TempHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emplacing the folder points TABRINO_HOME at it for this test; TearDown resets it, which
        // restores the earlier value and removes the folder with everything in it.
        m_folder.emplace("tabrino-print");
        ASSERT_TRUE(m_folder->Made());
        m_home = m_folder->Path();
    }
    void TearDown() override { m_folder.reset(); }

    std::filesystem::path SettingsPath() const { return m_home / "Tabrinoinfo.ini"; }

    void WriteSettings(const std::string &text) const {
        std::ofstream(SettingsPath(), std::ios::binary) << text;
    }

    // Every "SECTION/KEY" of the settings file with its value, exactly as written.
    std::map<std::string, std::string> SettingsKeys() const {
        std::map<std::string, std::string> keys;
        std::ifstream in(SettingsPath());
        std::string line, section;
        while (std::getline(in, line)) {
            // Dropping a trailing carriage return lets files with CRLF endings parse the same,
            // e.g. "[Print]\r" then " Port = 3 \r" give "Print/Port" mapped to "3".
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            if (line.front() == '[') {
                section = line.substr(1, line.find(']') - 1);
                continue;
            }
            // Lines without '=' are skipped, keys before any section come out as "/KEY", and a
            // repeated key keeps its last value.
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                keys[section + "/" + Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
        }
        return keys;
    }

    std::filesystem::path m_home;

private:
    static std::string Trim(const std::string &s) {
        // Strips spaces and tabs at both ends; an all-blank string gives an empty one.
        const size_t a = s.find_first_not_of(" \t");
        const size_t b = s.find_last_not_of(" \t");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    }

    std::optional<support::ScopedProgramFolder> m_folder;
};
