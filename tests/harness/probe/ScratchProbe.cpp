// A test program whose tests end as tests can end: leaving files in TMPDIR, or dying by a
// fault, an abort, a signal or exit() in the middle. The harness tests run one test of it at
// a time and look at what its scratch space left.
#include <sys/mman.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A file where the program under test keeps its own temporary files, and one in TMPDIR.
void WriteWhereTestsWrite() {
    const char *run = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(run, nullptr);
    const fs::path own = fs::path(run) / "tabrino-probe";
    fs::create_directory(own);
    std::ofstream(own / "texttemp.bmp") << "BM";
    std::ofstream(fs::temp_directory_path() / "work.txt") << "half done";
}

} // namespace

TEST(Probe, LeavesNothing) {
    const fs::path file = fs::temp_directory_path() / "passing.txt";
    std::ofstream(file) << "x";
    fs::remove(file);
}

TEST(Probe, LeavesAFileAndAFolder) {
    std::ofstream(fs::temp_directory_path() / "left-behind.txt") << "x";
    fs::create_directories(fs::temp_directory_path() / "left-folder" / "inner");
    // Read-only, as a test of permissions leaves one.
    ::chmod((fs::temp_directory_path() / "left-folder").c_str(), 0500);
}

TEST(Probe, Faults) {
    WriteWhereTestsWrite();
    void *page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    *static_cast<volatile int *>(page) = 1;
}

TEST(Probe, Aborts) {
    WriteWhereTestsWrite();
    std::abort();
}

TEST(Probe, IsTerminated) {
    WriteWhereTestsWrite();
    std::raise(SIGTERM);
}

TEST(Probe, Exits) {
    WriteWhereTestsWrite();
    std::exit(3);
}
