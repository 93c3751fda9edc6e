// A process id that ran once and has ended: what a copy left by a killed save names.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

inline pid_t EndedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace support
