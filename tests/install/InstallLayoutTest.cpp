// cmake --install of this build, as the README gives it, into a user's prefix and (through
// DESTDIR) into /usr: the program in bin/, its libraries in lib/, found from there through the
// program's run path wherever the prefix lies; the udev rule in the system's rules folder only
// for /usr, kept under share/ for any other prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Ran {
    int status = -1;
    std::string output;
};

// Runs a shell command line and keeps what it wrote (both streams).
Ran Shell(const std::string &command) {
    Ran run;
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const std::string &path) {
    return "'" + path + "'";
}

// Every file under root, by its path below root.
std::set<std::string> FilesUnder(const std::string &root) {
    std::set<std::string> files;
    std::error_code ec;
    for (const auto &e : fs::recursive_directory_iterator(root, ec))
        if (!e.is_directory())
            files.insert(fs::relative(e.path(), root).string());
    return files;
}

// The libraries ldd finds for a file, by name, with the folder each resolves to; "not found"
// where it finds none.
std::vector<std::pair<std::string, std::string>> Resolved(const std::string &file) {
    const Ran ldd = Shell("env -u LD_LIBRARY_PATH ldd " + Quoted(file));
    EXPECT_EQ(ldd.status, 0) << ldd.output;
    std::vector<std::pair<std::string, std::string>> found;
    size_t at = 0;
    while (at < ldd.output.size()) {
        size_t end = ldd.output.find('\n', at);
        if (end == std::string::npos)
            end = ldd.output.size();
        const std::string line = ldd.output.substr(at, end - at);
        at = end + 1;
        const size_t arrow = line.find(" => ");
        if (arrow == std::string::npos)
            continue;
        const std::string name =
            line.substr(line.find_first_not_of(" \t"), arrow - line.find_first_not_of(" \t"));
        std::string target = line.substr(arrow + 4);
        if (target.rfind("not found", 0) == 0) {
            found.emplace_back(name, "not found");
            continue;
        }
        target = target.substr(0, target.find(" ("));
        std::error_code ec;
        found.emplace_back(name, fs::weakly_canonical(target, ec).parent_path().string());
    }
    return found;
}

// cmake --install writes the list of what it installed into the build folder, whatever the
// prefix: the list a real install left there is put back as it was, and none is left where
// there was none.
class KeptManifest {
public:
    KeptManifest() : m_path(std::string(TABRINO_BINARY_DIR) + "/install_manifest.txt") {
        std::ifstream in(m_path, std::ios::binary);
        if (in) {
            m_had = true;
            m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    ~KeptManifest() {
        if (m_had)
            std::ofstream(m_path, std::ios::binary | std::ios::trunc) << m_bytes;
        else
            std::remove(m_path.c_str());
    }
    KeptManifest(const KeptManifest &) = delete;
    KeptManifest &operator=(const KeptManifest &) = delete;

private:
    std::string m_path;
    bool m_had = false;
    std::string m_bytes;
};

} // namespace

TEST(InstallLayout, ProgramInBinLibrariesInLibAndTheRuleWhereUdevReadsItOrUnderShare) {
    if (::access(TABRINO_BINARY_DIR, W_OK) != 0)
        GTEST_SKIP() << "cmake --install writes into the build folder, which this user may not write";
    const KeptManifest manifest;
    struct Case {
        const char *where;
        std::string prefix;  // as cmake --install is given it
        std::string destdir; // empty: none
        const char *rule;    // below the prefix
    };
    const TempDir folder("tabrino-install");
    ASSERT_FALSE(folder.Path().empty());
    // clang-format off
    const Case cases[] = {
        {"a user's prefix", folder.Path() + "/home/.local", "", "share/tabrino/60-tabrino-printer.rules"},
        {"the system's /usr", "/usr", folder.Path() + "/root", "lib/udev/rules.d/60-tabrino-printer.rules"},
    };
    // clang-format on
    const std::vector<std::string> libraries = {"libRibbonet.so", "libTabrinoBC.so", "libTabrinoQR.so",
                                                "libZORVEK.so"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        const std::string root = c.destdir + c.prefix;
        const std::string env = c.destdir.empty() ? "env -u DESTDIR" : "env DESTDIR=" + Quoted(c.destdir);
        const Ran install = Shell(env + " " + Quoted(TABRINO_CMAKE_COMMAND) + " --install " +
                                  Quoted(TABRINO_BINARY_DIR) + " --prefix " + Quoted(c.prefix));
        ASSERT_EQ(install.status, 0) << install.output;

        const std::set<std::string> files = FilesUnder(root);
        std::set<std::string> expected = {"include/tabrino/Ribbonet.h", "include/tabrino/EventPump.h",
                                          c.rule};
        for (const std::string &library : libraries)
            expected.insert("lib/" + library);
        if (TABRINO_INSTALLS_PROGRAM) {
            for (const char *file :
                 {"bin/Tabrino", "share/applications/tabrino.desktop", "share/mime/packages/tabrino-lid.xml",
                  "share/icons/hicolor/48x48/apps/tabrino.png"})
                expected.insert(file);
        }
        EXPECT_EQ(files, expected);

        // Each library and the program find ours in lib/ through their run paths, and none
        // is missing.
        std::vector<std::string> users;
        for (const std::string &library : libraries)
            users.push_back(root + "/lib/" + library);
        if (TABRINO_INSTALLS_PROGRAM)
            users.push_back(root + "/bin/Tabrino");
        const std::string lib = fs::weakly_canonical(root + "/lib").string();
        for (const std::string &user : users) {
            SCOPED_TRACE(user);
            int ours = 0;
            for (const auto &[name, where] : Resolved(user)) {
                EXPECT_NE(where, "not found") << name;
                const bool isOurs = std::find(libraries.begin(), libraries.end(), name) != libraries.end();
                if (isOurs) {
                    ++ours;
                    EXPECT_EQ(where, lib) << name;
                }
            }
            if (user.ends_with("/bin/Tabrino")) {
                EXPECT_EQ(ours, 4);
            } else if (user.ends_with("/libRibbonet.so")) {
                EXPECT_EQ(ours, 1); // libZORVEK.so
            }
        }
    }
}
