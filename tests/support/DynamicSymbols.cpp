/*
 * Runs nm on a shared library through a shell pipe and keeps each output line's name field; when
 * nm exits with a failure status, the list comes back empty.
 */
#include "tests/support/DynamicSymbols.h"

#include <cstdio>

namespace support {

std::vector<std::string> DefinedDynamicSymbols(const std::string &library, bool demangle) {
    std::vector<std::string> names;
    const std::string command =
        std::string(demangle ? "nm -DC" : "nm -D") + " --defined-only '" + library + "'";
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return names;
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
        // "address type name"; a demangled name may hold spaces of its own.
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        const size_t first = s.find(' ');
        // The name begins after the second space, so demangled names keep their own spaces; a line
        // with fewer than two spaces adds nothing.
        const size_t second = first == std::string::npos ? first : s.find(' ', first + 1);
        if (second != std::string::npos)
            names.push_back(s.substr(second + 1));
    }
    // A failed nm, such as a missing file, drops any partial output.
    if (pclose(p) != 0)
        names.clear();
    return names;
}

} // namespace support
