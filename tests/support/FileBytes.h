// A file's bytes as they stand, for a test to look at: empty when it cannot be read.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace support {

inline std::string FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace support
