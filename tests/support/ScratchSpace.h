// The folder a test program runs in: one of its own under the caller's $TMPDIR, holding the
// TMPDIR its tests see and the runtime folder under which the program under test makes its
// private temporary folder. A test that leaves anything in TMPDIR fails and names it. The
// folder goes with everything in it when the program ends, also by exit() or a fatal signal;
// only a kill that cannot be caught leaves it, and then the caller's TMPDIR shows it.
#pragma once

#include <string>

namespace support {

class ScratchSpace {
public:
    // Sets TMPDIR and XDG_RUNTIME_DIR to folders in the space. Nothing is made when the program
    // only lists its tests, or is a death test's child, which runs in its parent's space.
    ScratchSpace();
    ~ScratchSpace();
    ScratchSpace(const ScratchSpace &) = delete;
    ScratchSpace &operator=(const ScratchSpace &) = delete;

    bool Made() const { return !m_root.empty(); }

    // A fresh folder of that name in the space, outside TMPDIR (for a test's program folder,
    // say); empty when none could be made.
    std::string MakeFolder(const std::string &name) const;

    // The program's exit status from RUN_ALL_TESTS's result: a failure also when something
    // outside every test (a suite's or the program's set-up) was left in TMPDIR.
    int Finish(int result);

private:
    std::string m_root;
    std::string m_tmp;
};

// Removes a folder and everything in it, read-only folders included, with system calls only,
// so that a signal handler may call it too. Returns whether the folder is gone.
bool RemoveTree(const char *path);

} // namespace support
