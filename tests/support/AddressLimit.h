// Room for a test's child process: the address space it has already, and so much more. A
// sanitizer build reserves far more address space than it uses and cannot run under one.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace support {

// False when the limit could not be set.
inline bool LimitAddressSpaceToMore(size_t more) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t room = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(more);
    const rlimit limit{room, room};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace support
