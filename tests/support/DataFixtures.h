// The workbooks and databases the data-source tests read, in tests/datasource/fixtures.
#pragma once

#include <string>

inline std::string Fixture(const std::string &name) {
    return std::string(TABRINO_SOURCE_DIR) + "/tests/datasource/fixtures/" + name;
}
