// The scratch space every test program runs in: a test that leaves something in TMPDIR
// fails and names it, and whatever way the program ends, with a fault, an abort, a signal or
// exit() in the middle of a test, its folders go and the caller's TMPDIR is as it was.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct ProbeRun {
    int status = -1; // as waitpid reports it
    std::string output;
};

// One test of the probe, in a TMPDIR of the caller's own.
ProbeRun RunProbe(const std::string &tmpdir, const std::string &arguments) {
    const std::string command = "exec env TMPDIR='" + tmpdir + "' '" SCRATCH_PROBE "' " + arguments + " 2>&1";
    ProbeRun run;
    FILE *out = ::popen(command.c_str(), "r");
    if (!out)
        return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        run.output.append(buffer, n);
    run.status = ::pclose(out);
    return run;
}

std::vector<std::string> Entries(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : fs::recursive_directory_iterator(folder))
        names.push_back(e.path().lexically_relative(folder).string());
    return names;
}

} // namespace

TEST(ScratchSpace, ATestThatLeavesFilesFailsNamingThemAndTheyGo) {
    const TempDir tmp("tabrino-harness");
    const ProbeRun passing = RunProbe(tmp.Path(), "--gtest_filter=Probe.LeavesNothing");
    EXPECT_TRUE(WIFEXITED(passing.status) && WEXITSTATUS(passing.status) == 0) << passing.output;

    const ProbeRun leaving = RunProbe(tmp.Path(), "--gtest_filter=Probe.LeavesAFileAndAFolder");
    EXPECT_TRUE(WIFEXITED(leaving.status) && WEXITSTATUS(leaving.status) == 1) << leaving.output;
    EXPECT_NE(leaving.output.find("The test left in TMPDIR: left-behind.txt, left-folder"), std::string::npos)
        << leaving.output;
    EXPECT_NE(leaving.output.find("[  FAILED  ] Probe.LeavesAFileAndAFolder"), std::string::npos);
    EXPECT_EQ(Entries(tmp.Path()), std::vector<std::string>{});
}

TEST(ScratchSpace, NothingStaysWhenTheProgramDiesOrExitsInATest) {
    const struct Case {
        const char *test;
        int signal; // the probe's end: killed by this signal, or exited with status 3
    } cases[] = {
        {"Faults", SIGSEGV},
        {"Aborts", SIGABRT},
        {"IsTerminated", SIGTERM},
        {"Exits", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.test);
        const TempDir tmp("tabrino-harness");
        const ProbeRun run = RunProbe(tmp.Path(), std::string("--gtest_filter=Probe.") + c.test);
        if (c.signal == SIGSEGV) {
            // The address sanitizer reports a fault and then exits or aborts.
            EXPECT_FALSE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        } else if (c.signal) {
            EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.signal) << run.output;
        } else {
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 3) << run.output;
        }
        EXPECT_EQ(Entries(tmp.Path()), std::vector<std::string>{});
    }
}

TEST(ScratchSpace, ListingTheTestsMakesNoFolder) {
    const TempDir tmp("tabrino-harness");
    const ProbeRun run = RunProbe(tmp.Path(), "--gtest_list_tests");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find("LeavesNothing"), std::string::npos);
    EXPECT_EQ(Entries(tmp.Path()), std::vector<std::string>{});
}
