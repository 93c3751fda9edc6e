// Putting files on disk: the old file stays whole until the new one is complete, the file
// keeps its owner, mode and links, a save that died leaves nothing that stays, and a full or
// read-only disk is reported with the old file as it was. The cases with another user run in
// a child process as the user nobody; the disk cases in a child with a small disk of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/FileReasons.h"
#include "platform/FileWriting.h"
#include "platform/RegularFile.h"
#include "tests/support/DieAtCall.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/FifoTrap.h"
#include "tests/support/OtherUser.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> Entries(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

struct stat StatOf(const std::string &path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

using support::Nobody;
using support::User;

const char *const kNeedsRoot = "acting as another user and owning files for one needs root";

// Runs body in a child process (as user when given) and gives back what it returned: empty
// when all went as it should, else what did not. A child that dies says by which signal.
std::string InChild(const std::function<std::string()> &body, const User *user = nullptr) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        std::string result;
        if (user && !support::BecomeUser(*user))
            result = "could not become the user";
        else
            result = body();
        (void)!::write(pipe[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string result;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return result;
}

using support::EndedProcess;

std::string Save(const std::string &path, const std::string &bytes, bool replaceReadOnly = false) {
    platform::WriteOptions options;
    options.replaceReadOnly = replaceReadOnly;
    platform::WriteFailure failure;
    if (platform::WriteFileSafely(path, bytes, options, &failure))
        return "";
    return "not saved: " + failure.why + (failure.keptCopy.empty() ? "" : " (copy " + failure.keptCopy + ")");
}

// The copies aside of the label, all of them named.
std::vector<std::string> Copies(const std::string &label) {
    const platform::InterruptedSaveCopies found = platform::CopiesLeftByInterruptedSaves(label, SIZE_MAX);
    EXPECT_EQ(found.more, 0u);
    return found.named;
}

class FileWriting : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tabrino-writing.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        ::chmod(dir.c_str(), 0755); // the user nobody passes through
        reach = std::make_unique<support::FolderForOtherUser>(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A folder of the test, with its owner and mode.
    std::string Folder(const std::string &name, mode_t mode, User owner = {0, 0}) {
        const std::string path = dir + "/" + name;
        fs::create_directory(path);
        ::chown(path.c_str(), owner.uid, owner.gid);
        ::chmod(path.c_str(), mode);
        return path;
    }
    // Why a test cannot act as the user nobody here; empty when it can.
    std::string WhyNoOtherUser() const {
        if (::geteuid() != 0)
            return kNeedsRoot;
        if (!reach->WhyNot().empty())
            return "the user nobody cannot reach the test's folder: " + reach->WhyNot();
        return std::string();
    }
    // Makes a symbolic link to target, as the user nobody when asked to (else as the user);
    // empty when it was made, else why not.
    std::string PlantLink(const std::string &target, const std::string &link, bool ofNobody) {
        const User nobody = Nobody();
        return InChild(
            [&]() -> std::string {
                return ::symlink(target.c_str(), reach->Reach(link).c_str()) == 0 ? "" : std::strerror(errno);
            },
            ofNobody ? &nobody : nullptr);
    }
    struct Planted {
        std::string mine;   // a folder of the user's
        std::string file;   // "label.LID" in it, holding "mine"
        std::string shared; // the folder the link is in
        std::string link;   // to the file, or to its folder ("d")
        std::string why;    // empty when the link was made, else why not
    };
    // For case n: a file of the user's, and a link to it or, toFolder, to its folder, made by
    // the user nobody or by the user in a folder of either's, which is open to everyone while
    // the link is made and then takes folderMode.
    Planted Plant(int n, bool toFolder, mode_t folderMode, bool folderOfNobody, bool linkOfNobody) {
        Planted p;
        const std::string number = std::to_string(n);
        p.mine = Folder("mine" + number, 0755);
        p.file = p.mine + "/label.LID";
        Put(p.file, "mine");
        p.shared =
            Folder("shared" + number, 0777, folderOfNobody ? Nobody() : User{::geteuid(), ::getegid()});
        p.link = p.shared + (toFolder ? "/d" : "/label.LID");
        p.why = PlantLink(toFolder ? p.mine : p.file, p.link, linkOfNobody);
        if (p.why.empty() && ::chmod(p.shared.c_str(), folderMode) != 0)
            p.why = std::strerror(errno);
        return p;
    }
    // Saves, replaces and reads through saved, a way to file (which holds "mine") over link:
    // all of it reaches the file when the link is followed; otherwise the link is named and
    // the file stays as it was.
    void ExpectLinkFollowedOrNamed(const std::string &saved, const std::string &file, const std::string &link,
                                   bool followed) {
        EXPECT_EQ(platform::ExamineSaveTarget(saved),
                  followed ? platform::SaveTarget::Writable : platform::SaveTarget::NotRegular);
        EXPECT_EQ(platform::LinkNotFollowed(saved), followed ? "" : link);
        platform::WriteFailure failure;
        EXPECT_EQ(platform::WriteFileSafely(saved, "label", {}, &failure), followed) << failure.why;
        EXPECT_EQ(failure.linkNotFollowed, followed ? "" : link);
        EXPECT_EQ(Text(file), followed ? "label" : "mine");

        std::string why;
        EXPECT_EQ(platform::ReplaceFile(saved, "settings", &why), followed) << why;
        std::string read;
        EXPECT_EQ(platform::ReadFileIfPresent(saved, read, 1024, &why),
                  followed ? platform::FileRead::Read : platform::FileRead::Unreadable);
        if (!followed) {
            EXPECT_EQ(why, saved + ": " + platform::FileReason(platform::FileProblem::LinkNotFollowed) +
                               ": " + link);
        }
        EXPECT_EQ(read, followed ? "settings" : "");
        EXPECT_EQ(Text(file), followed ? "settings" : "mine");
    }

    std::string dir;
    std::unique_ptr<support::FolderForOtherUser> reach;
};

// Saving over a file keeps what makes it the user's: its owner and group when another user
// saves it, all of its names when it has several, and a save succeeds where the folder takes
// no new file but the file may be written.
TEST_F(FileWriting, ReplacingKeepsOwnerGroupModeAndLinks) {
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    const User nobody = Nobody();
    const User root{0, 0};
    const struct Case {
        const char *what;
        bool byNobody;   // else root saves
        User owner;      // of the file
        mode_t mode;     // of the file
        mode_t folder;   // mode of its folder, owned by root
        bool secondName; // a hard link beside it
    } cases[] = {
        {"a file with two names stays one file", false, root, 0644, 0755, true},
        {"root saving another user's file keeps that owner", false, nobody, 0640, 0755, false},
        {"another user saving a shared file keeps its owner", true, {0, nobody.gid}, 0664, 0777, false},
        {"a writable file in a folder the user may not write", true, nobody, 0644, 0755, false},
        {"another user saving a shared file with two names", true, {0, nobody.gid}, 0666, 0755, true},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = Folder("case" + std::to_string(index), c.folder);
        const std::string home = Folder("home" + std::to_string(index++), 0777);
        const std::string file = folder + "/label.LID";
        Put(file, std::string(5000, 'o'));
        ::chown(file.c_str(), c.owner.uid, c.owner.gid);
        ::chmod(file.c_str(), c.mode);
        if (c.secondName)
            fs::create_hard_link(file, folder + "/other name.LID");
        const struct stat before = StatOf(file);
        const std::string fresh = std::string(9000, 'n');

        const std::string result = InChild(
            [&] {
                // Where a copy aside goes when the folder takes none.
                ::setenv("TABRINO_HOME", reach->Reach(home).c_str(), 1);
                return Save(reach->Reach(file), fresh);
            },
            c.byNobody ? &nobody : nullptr);
        EXPECT_EQ(result, "");

        const struct stat after = StatOf(file);
        EXPECT_EQ(Text(file), fresh);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        if (c.secondName) {
            EXPECT_EQ(Text(folder + "/other name.LID"), fresh);
        }
        // Nothing else is left: no temporary file, no copy aside.
        const std::set<std::string> expected = c.secondName
                                                   ? std::set<std::string>{"label.LID", "other name.LID"}
                                                   : std::set<std::string>{"label.LID"};
        EXPECT_EQ(Entries(folder), expected);
        EXPECT_TRUE(Entries(home).empty());
    }
}

// A read-only file of the user's own is replaced only when asked to, and stays read-only; one
// of another user is never replaced, since that would make it the saver's.
TEST_F(FileWriting, ReadOnlyFilesAreReplacedOnlyWhenTheyAreTheUsersOwn) {
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    const User nobody = Nobody();
    const struct Case {
        const char *what;
        User owner;
        mode_t folder;     // mode of the folder
        bool folderOfRoot; // else the folder is nobody's
        bool secondName;
        bool replaceReadOnly;
        platform::SaveTarget seen;
        bool saved;
    } cases[] = {
        // clang-format off
        {"own, not asked to", nobody, 0755, false, false, false, platform::SaveTarget::ReadOnly, false},
        {"own, asked to", nobody, 0755, false, false, true, platform::SaveTarget::ReadOnly, true},
        {"own with two names", nobody, 0755, false, true, true, platform::SaveTarget::ReadOnly, true},
        {"own in a folder of root", nobody, 0755, true, false, true, platform::SaveTarget::ReadOnly, true},
        {"root's in a shared folder", {0, 0}, 0777, true, false, true, platform::SaveTarget::OthersReadOnly, false},
        // clang-format on
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder =
            Folder("case" + std::to_string(index), c.folder, c.folderOfRoot ? User{0, 0} : nobody);
        const std::string home = Folder("home" + std::to_string(index++), 0777);
        const std::string file = folder + "/label.LID";
        Put(file, "old");
        ::chown(file.c_str(), c.owner.uid, c.owner.gid);
        ::chmod(file.c_str(), 0444);
        if (c.secondName)
            fs::create_hard_link(file, folder + "/other.LID");
        const struct stat before = StatOf(file);

        const std::string result = InChild(
            [&]() -> std::string {
                ::setenv("TABRINO_HOME", reach->Reach(home).c_str(), 1);
                if (platform::ExamineSaveTarget(reach->Reach(file)) != c.seen)
                    return "not seen as expected";
                return Save(reach->Reach(file), "new", c.replaceReadOnly);
            },
            &nobody);
        EXPECT_EQ(result, c.saved ? "" : "not saved: " + platform::FileReason(EACCES));
        const struct stat after = StatOf(file);
        EXPECT_EQ(Text(file), c.saved ? "new" : "old");
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (c.secondName) {
            EXPECT_EQ(Text(folder + "/other.LID"), "new");
        }
        EXPECT_EQ(Entries(folder).size(), c.secondName ? 2u : 1u);
        EXPECT_TRUE(Entries(home).empty());
    }
}

// Runs a shell command; its standard output, or nothing when it failed.
std::optional<std::string> Shell(const std::string &command) {
    FILE *pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

std::string Quoted(const std::string &path) {
    return "'" + path + "'";
}

// Every extended attribute of a file as the attr tools show it, the ACL among them.
std::string Attributes(const std::string &path) {
    const std::optional<std::string> dump = Shell("getfattr -d -m - -e hex " + Quoted(path));
    if (!dump)
        return "(cannot be read)";
    return dump->substr(dump->find('\n') + 1); // without the "# file:" line
}

// A save keeps the file's ACL and extended attributes, and gives it none it did not have (a
// folder's default ACL gives every new file one). Where the new file cannot take one (only a
// privileged process may give it), the file is written in place. Set and read with the acl
// and attr tools; settings and the profile go through the same writer.
TEST_F(FileWriting, ReplacingKeepsTheAclAndExtendedAttributes) {
    if (!Shell("setfacl --version") || !Shell("getfattr --version"))
        GTEST_SKIP() << "the acl and attr tools are needed (scripts/deps.sh --tests installs them)";
    const std::string probe = dir + "/probe";
    Put(probe, "");
    if (!Shell("setfattr -n user.probe -v 1 " + Quoted(probe)) ||
        !Shell("setfacl -m u:nobody:r " + Quoted(probe)))
        GTEST_SKIP() << "the file system under TMPDIR keeps no extended attributes or ACLs";
    fs::remove(probe);
    const bool root = ::geteuid() == 0;
    if (root && !reach->WhyNot().empty())
        GTEST_SKIP() << "the user nobody cannot reach the test's folder: " << reach->WhyNot();
    const User nobody = Nobody();
    const struct Case {
        const char *what;
        const char *acl;           // entries for the file's ACL
        const char *attribute;     // name=value
        const char *folderDefault; // entries for the folder's default ACL
        bool secondName;
        bool settings; // written as settings are
        bool byNobody; // in a folder of nobody's, needs root
    } cases[] = {
        // clang-format off
        {"an ACL and an attribute, through a rename", "u:nobody:rw", "user.origin=scanner", "", false, false, false},
        {"an ACL in a folder whose default ACL differs", "u:nobody:r", "", "u:nobody:rwx", false, false, false},
        {"no ACL in a folder with a default ACL stays without one", "", "", "u:nobody:rw", false, false, false},
        {"an ACL and an attribute on a file with two names", "u:nobody:rw", "user.origin=scanner", "", true, false, false},
        {"a settings file with an ACL and an attribute", "u:nobody:rw", "user.origin=scanner", "", false, true, false},
        {"another user's own file with an ACL", "u:root:r", "user.origin=scanner", "", false, false, true},
        {"an attribute only a privileged process may give", "", "security.tabrino=kept", "", false, false, true},
        // clang-format on
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.byNobody && !root)
            continue;
        const User owner = c.byNobody ? nobody : User{::geteuid(), ::getegid()};
        const std::string folder = Folder("case" + std::to_string(index), 0755, owner);
        const std::string home = Folder("home" + std::to_string(index++), 0777);
        const std::string file = folder + "/label.LID";
        Put(file, "old");
        ::chown(file.c_str(), owner.uid, owner.gid);
        if (*c.acl) {
            ASSERT_TRUE(Shell("setfacl -m " + std::string(c.acl) + " " + Quoted(file)));
        }
        if (*c.attribute) {
            const std::string attribute = c.attribute;
            const size_t equals = attribute.find('=');
            ASSERT_TRUE(Shell("setfattr -n " + attribute.substr(0, equals) + " -v " +
                              attribute.substr(equals + 1) + " " + Quoted(file)));
        }
        if (*c.folderDefault) {
            ASSERT_TRUE(Shell("setfacl -d -m " + std::string(c.folderDefault) + " " + Quoted(folder)));
        }
        if (c.secondName)
            fs::create_hard_link(file, folder + "/other name.LID");
        const std::string attributes = Attributes(file);
        const struct stat before = StatOf(file);

        const std::string result = InChild(
            [&]() -> std::string {
                ::setenv("TABRINO_HOME", reach->Reach(home).c_str(), 1);
                if (!c.settings)
                    return Save(reach->Reach(file), "new");
                std::string why;
                return platform::ReplaceFile(reach->Reach(file), "new", &why) ? "" : why;
            },
            c.byNobody ? &nobody : nullptr);
        EXPECT_EQ(result, "");

        EXPECT_EQ(Text(file), "new");
        EXPECT_EQ(Attributes(file), attributes);
        const struct stat after = StatOf(file);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        const std::set<std::string> expected = c.secondName
                                                   ? std::set<std::string>{"label.LID", "other name.LID"}
                                                   : std::set<std::string>{"label.LID"};
        EXPECT_EQ(Entries(folder), expected);
        EXPECT_TRUE(Entries(home).empty());
    }
}

// Only a regular file is ever written over; a link is followed and stays a link, also when
// the file it points at does not exist yet.
TEST_F(FileWriting, OnlyRegularFilesAreReplacedAndLinksAreFollowed) {
    const std::string real = dir + "/real.LID";
    Put(real, "old");
    const std::string fifo = dir + "/pipe.LID";
    const std::string folder = dir + "/folder.LID";
    fs::create_directory(folder);
    fs::create_symlink(real, dir + "/link.LID");
    fs::create_symlink("link.LID", dir + "/chain.LID"); // relative, through the first link
    fs::create_symlink(dir + "/made by the save.LID", dir + "/dangling.LID");
    {
        support::FifoTrap trap(fifo);
        fs::create_symlink(fifo, dir + "/to the pipe.LID");
        for (const char *name : {"pipe.LID", "to the pipe.LID", "folder.LID"}) {
            SCOPED_TRACE(name);
            const std::string path = dir + "/" + name;
            EXPECT_EQ(platform::ExamineSaveTarget(path), platform::SaveTarget::NotRegular);
            EXPECT_EQ(trap.Run([&] { return Save(path, "new"); }),
                      "not saved: " + platform::FileReason(platform::FileProblem::NotRegular));
        }
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_TRUE(fs::is_symlink(dir + "/to the pipe.LID"));
        EXPECT_TRUE(fs::is_directory(folder));
    }

    for (const char *name : {"link.LID", "chain.LID"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::ExamineSaveTarget(dir + "/" + name), platform::SaveTarget::Writable);
        EXPECT_EQ(Save(dir + "/" + name, name), "");
        EXPECT_TRUE(fs::is_symlink(dir + "/" + name));
        EXPECT_EQ(Text(real), name);
    }
    EXPECT_EQ(platform::ExamineSaveTarget(dir + "/dangling.LID"), platform::SaveTarget::Missing);
    EXPECT_EQ(Save(dir + "/dangling.LID", "created"), "");
    EXPECT_TRUE(fs::is_symlink(dir + "/dangling.LID"));
    EXPECT_EQ(Text(dir + "/made by the save.LID"), "created");

    fs::create_symlink("loop b.LID", dir + "/loop a.LID");
    fs::create_symlink("loop a.LID", dir + "/loop b.LID");
    EXPECT_NE(Save(dir + "/loop a.LID", "x"), "");
    EXPECT_TRUE(fs::is_symlink(dir + "/loop a.LID"));
}

// Links on the way to the file are followed as the kernel follows them: a ".." after a folder
// link leaves the folder the link points at, not the one the link lies in.
TEST_F(FileWriting, FolderLinksOnTheWayLeadWhereTheKernelTakesThem) {
    fs::create_directories(dir + "/a/b");
    fs::create_directories(dir + "/a/kept");
    fs::create_directories(dir + "/elsewhere");
    fs::create_symlink(dir + "/a/b", dir + "/to b");
    fs::create_symlink("../a/b/../kept", dir + "/elsewhere/relative"); // relative, with its own ".."
    const struct Case {
        const char *saved;
        const char *written;
    } cases[] = {
        {"to b/label.LID", "a/b/label.LID"},
        {"to b/../kept/label.LID", "a/kept/label.LID"},
        {"elsewhere/relative/./label 2.LID", "a/kept/label 2.LID"},
        {"elsewhere/relative/../b/label 3.LID", "a/b/label 3.LID"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved);
        const std::string saved = dir + "/" + c.saved;
        EXPECT_EQ(platform::ExamineSaveTarget(saved), platform::SaveTarget::Missing);
        EXPECT_EQ(Save(saved, c.written), "");
        EXPECT_EQ(Text(dir + "/" + c.written), c.written);
        EXPECT_EQ(platform::ExamineSaveTarget(saved), platform::SaveTarget::Writable);
        EXPECT_EQ(Save(saved, "again"), "");
        EXPECT_EQ(Text(dir + "/" + c.written), "again");
    }
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"a", "elsewhere", "to b"}));
    EXPECT_EQ(Entries(dir + "/elsewhere"), std::set<std::string>{"relative"});
}

// A link in a sticky folder that everyone may write (the system's temporary folder) may have
// been put there by anyone, pointing at a file of the user's: a save follows it only when it is
// the user's own or the folder owner's, at every link of a chain. Otherwise nothing is written
// and the link is named; the settings and the profile, read and written back through the same
// code, leave it as a file that cannot be read. The other user's links are made by the user
// nobody in a child process.
TEST_F(FileWriting, AnotherUsersLinkInASharedStickyFolderIsNotFollowed) {
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    const struct Case {
        const char *what;
        mode_t folder;       // mode of the folder the link is in
        bool folderOfNobody; // else the user's
        bool linkOfNobody;   // else the user's
        bool throughOwnLink; // saved through a link of the user's in a folder of its own
        bool followed;
    } cases[] = {
        // clang-format off
        {"another user's link in a shared sticky folder", 01777, false, true, false, false},
        {"the same, reached through a link of the user's own", 01777, false, true, true, false},
        {"the user's own link in another user's shared sticky folder", 01777, true, false, false, true},
        {"the folder owner's link in its shared sticky folder", 01777, true, true, false, true},
        {"another user's link in a shared folder that is not sticky", 0777, false, true, false, true},
        {"another user's link in a sticky folder that only its owner writes", 01775, false, true, false, true},
        // clang-format on
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int n = index++;
        const auto [mine, file, shared, link, why] =
            Plant(n, false, c.folder, c.folderOfNobody, c.linkOfNobody);
        ASSERT_EQ(why, "");
        std::string saved = link;
        if (c.throughOwnLink) {
            saved = Folder("own" + std::to_string(n), 0755) + "/label.LID";
            fs::create_symlink(link, saved);
        }

        ExpectLinkFollowedOrNamed(saved, file, link, c.followed);

        // The links stay links, and nothing is left beside them or the file.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::is_symlink(saved));
        EXPECT_EQ(Entries(shared), std::set<std::string>{"label.LID"});
        EXPECT_EQ(Entries(mine), std::set<std::string>{"label.LID"});
    }
}

// The same rule holds for every link on the path, not only the label's own name: a folder link
// another user planted in a shared sticky folder (S/d -> a folder of the user's) is not followed
// to save S/d/label.LID, nor is one that a followed link leads to. The settings and the
// profile reached so count as unreadable and are not written either.
TEST_F(FileWriting, AnotherUsersFolderLinkOnTheWayIsNotFollowed) {
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    const struct Case {
        const char *what;
        bool folderOfNobody; // the shared sticky folder's owner; else the user
        bool linkOfNobody;   // the folder link's owner; else the user
        bool chain;          // reached through a link of the user's own in the same folder
        bool followed;
    } cases[] = {
        // clang-format off
        {"another user's folder link", false, true, false, false},
        {"another user's folder link at the end of a chain of two", false, true, true, false},
        {"the user's own folder link in another user's folder", true, false, false, true},
        {"the folder owner's folder link", true, true, false, true},
        // clang-format on
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto [mine, file, shared, link, why] =
            Plant(index++, true, 01777, c.folderOfNobody, c.linkOfNobody);
        ASSERT_EQ(why, "");
        std::string through = link;
        if (c.chain) {
            through = shared + "/own";
            fs::create_symlink("d", through); // relative, to the planted one beside it
        }
        const std::string saved = through + "/label.LID";

        ExpectLinkFollowedOrNamed(saved, file, link, c.followed);
        // A file the link would lead to that is not there yet is not made either.
        EXPECT_EQ(platform::WriteFileSafely(through + "/new.LID", "new"), c.followed);
        EXPECT_EQ(fs::exists(mine + "/new.LID"), c.followed);

        EXPECT_TRUE(fs::is_symlink(link));
        using Names = std::set<std::string>;
        EXPECT_EQ(Entries(shared), c.chain ? (Names{"d", "own"}) : (Names{"d"}));
        EXPECT_EQ(Entries(mine), c.followed ? (Names{"label.LID", "new.LID"}) : (Names{"label.LID"}));
    }
}

// Whether the kernel itself refuses to follow another user's link in a shared sticky folder
// (fs.protected_symlinks): then it stops a save that would go by the path again as well, and
// the save's own walk cannot be seen to hold.
bool KernelProtectsLinks() {
    std::ifstream in("/proc/sys/fs/protected_symlinks");
    int on = 0;
    return in >> on && on != 0;
}

// The user's label lies in a folder of its own. In a shared sticky folder another user (nobody)
// keeps a folder "d" and a link to the user's folder, and swaps the two again and again while
// the user saves "shared/d/label.LID" and opens it: whichever "d" is when the save looks, the
// save writes into the folder it looked at, or refuses the link; it never replaces the user's
// own label, nor leaves anything beside it, and the open never reads it.
TEST_F(FileWriting, AFolderSwappedForALinkWhileSavingNeverLeadsToTheUsersOwnFile) {
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    if (KernelProtectsLinks())
        GTEST_SKIP()
            << "the kernel's link protection (fs.protected_symlinks) is on and stops the race itself";
    const std::string mine = Folder("mine", 0755);
    const std::string label = mine + "/label.LID";
    const std::string own = "the user's own label";
    Put(label, own);
    const std::string shared = Folder("shared", 01777);
    const User nobody = Nobody();

    // The other user's swapping, in a child of its own until it is killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t swapper = ::fork();
    if (swapper == 0) {
        ::close(ready[0]);
        const int folder = ::open(reach->Reach(shared).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (!support::BecomeUser(nobody) || folder < 0 || ::mkdirat(folder, "d", 0777) != 0 ||
            ::fchmodat(folder, "d", 0777, 0) != 0 || ::symlinkat(mine.c_str(), folder, "link") != 0)
            ::_exit(1);
        (void)!::write(ready[1], "r", 1);
        for (;;)
            ::renameat2(folder, "d", folder, "link", RENAME_EXCHANGE);
    }
    ::close(ready[1]);
    char go = 0;
    const bool swapping = ::read(ready[0], &go, 1) == 1;
    ::close(ready[0]);
    struct Stop {
        pid_t pid;
        ~Stop() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } stop{swapper};
    ASSERT_TRUE(swapping) << "the other user could not set up its folder and link";

    constexpr int kRounds = 150;
    int replaced = 0, readOwn = 0, saved = 0, refused = 0;
    std::set<std::string> leftBeside;
    for (int round = 0; round < kRounds; ++round) {
        const std::string bytes = "save " + std::to_string(round);
        platform::WriteFailure failure;
        if (platform::WriteFileSafely(shared + "/d/label.LID", bytes, {}, &failure))
            ++saved;
        else if (!failure.linkNotFollowed.empty())
            ++refused;
        if (Text(label) != own) {
            ++replaced;
            Put(label, own);
        }
        std::string read;
        if (platform::ReadFileIfPresent(shared + "/d/label.LID", read, 1024) == platform::FileRead::Read &&
            read == own)
            ++readOwn;
        for (const std::string &name : Entries(mine))
            if (name != "label.LID")
                leftBeside.insert(name);
    }
    EXPECT_EQ(replaced, 0) << "of " << kRounds << " saves replaced the user's own label";
    EXPECT_EQ(readOwn, 0) << "of " << kRounds << " opens read the user's own label";
    EXPECT_TRUE(leftBeside.empty()) << *leftBeside.begin() << " was left beside the user's label";
    EXPECT_GT(saved, 0);
    EXPECT_GT(refused, 0) << "the link never stood in the folder's place when a save looked";
}

// Names of copies aside that other users put beside the label count for nothing: however many
// there are, the user's own copy among them is found. The user's copy is made where the folder
// lists it after the planted names, so that it is found only when those are not counted.
TEST_F(FileWriting, OtherUsersCopyNamesDoNotHideTheUsersOwnCopy) {
    if (::geteuid() != 0)
        GTEST_SKIP() << kNeedsRoot;
    const std::string folder = Folder("planted", 0755);
    const std::string label = folder + "/label.LID";
    Put(label, "label");
    const std::string gone = std::to_string(EndedProcess());
    const User nobody = Nobody();
    constexpr int kPlanted = 20000;
    for (int i = 0; i < kPlanted; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/label.LID.%s-%016x.orig", gone.c_str(), 0x100000 + i);
        const int fd = ::open((folder + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::fchown(fd, nobody.uid, nobody.gid), 0);
        ::close(fd);
    }
    // Made again under another name until the folder lists it after more than the 10,000
    // names of copies an open looks at closer (a folder that lists its entries by a hash of
    // their names puts it anywhere, one that lists them as they were made puts it last).
    std::string copy;
    int plantedBefore = 0;
    for (int attempt = 0; attempt < 200 && plantedBefore <= 10000; ++attempt) {
        if (!copy.empty())
            fs::remove(copy);
        char random[17];
        std::snprintf(random, sizeof random, "%016x", 0xabc000 + attempt);
        copy = label + "." + gone + "-" + random + ".orig";
        Put(copy, "old");
        plantedBefore = 0;
        for (const auto &e : fs::directory_iterator(folder)) {
            if (e.path().string() == copy)
                break;
            plantedBefore += e.path().extension() == ".orig";
        }
    }
    const platform::InterruptedSaveCopies found = platform::CopiesLeftByInterruptedSaves(label, 5);
    EXPECT_EQ(found.named, std::vector<std::string>{copy})
        << plantedBefore << " planted names listed before it";
    EXPECT_EQ(found.more, 0u);
}

// Whether a file is read-only is for its mode to say, whoever saves it: a user who may write
// every file (root) is asked before a read-only file is replaced, as its owner is, and the
// file stays read-only. Run as the user who runs the tests; the cases of another user's file
// need root.
TEST_F(FileWriting, AFileMarkedReadOnlyIsReplacedOnlyWhenAskedToWhoeverSaves) {
    const bool root = ::geteuid() == 0;
    using platform::SaveTarget;
    const struct Case {
        const char *what;
        bool ofNobody; // else the user's own
        mode_t mode;
        bool secondName;
        bool replaceReadOnly;
        SaveTarget seen;
        bool saved;
    } cases[] = {
        // clang-format off
        {"own read-only, not asked to", false, 0444, false, false, SaveTarget::ReadOnly, false},
        {"own read-only, asked to", false, 0444, false, true, SaveTarget::ReadOnly, true},
        {"own read-only with two names, asked to", false, 0444, true, true, SaveTarget::ReadOnly, true},
        {"own, writable only by its group", false, 0464, false, false, SaveTarget::ReadOnly, false},
        {"own writable", false, 0644, false, false, SaveTarget::Writable, true},
        {"another user's read-only, not asked to", true, 0444, false, false, SaveTarget::ReadOnly, false},
        {"another user's read-only, asked to", true, 0444, false, true, SaveTarget::ReadOnly, true},
        {"another user's, writable by its owner", true, 0644, false, false, SaveTarget::Writable, true},
        // clang-format on
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ofNobody && !root)
            continue;
        const std::string folder = Folder("case" + std::to_string(index++), 0755);
        const std::string file = folder + "/label.LID";
        Put(file, "old");
        if (c.ofNobody) {
            ASSERT_EQ(::chown(file.c_str(), Nobody().uid, Nobody().gid), 0);
        }
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        if (c.secondName)
            fs::create_hard_link(file, folder + "/other.LID");
        const struct stat before = StatOf(file);

        EXPECT_EQ(platform::ExamineSaveTarget(file), c.seen);
        EXPECT_EQ(Save(file, "new", c.replaceReadOnly),
                  c.saved ? "" : "not saved: " + platform::FileReason(EACCES));
        EXPECT_EQ(Text(file), c.saved ? "new" : "old");
        const struct stat after = StatOf(file);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(Entries(folder).size(), c.secondName ? 2u : 1u);
    }
}

// Kills a save of fresh bytes over the file in the child process (as user when given) once it
// has written them in place, before it cut the file to their length; TABRINO_HOME is home
// there. What the child said; empty when it was killed as it should be.
std::string KillASaveInPlace(const std::string &file, const std::string &home, const User *user,
                             const support::FolderForOtherUser &reach) {
    const std::string result = InChild(
        [&]() -> std::string {
            ::setenv("TABRINO_HOME", reach.Reach(home).c_str(), 1);
            if (!support::DieAtCall({SYS_ftruncate}))
                return "no seccomp filter here to kill the save half-way";
            return Save(reach.Reach(file), std::string(50000, 'n'));
        },
        user);
    return result == "killed by signal " + std::to_string(SIGSYS) ? "" : result;
}

// The copies aside that saves in place left when they were killed are found by the label's
// path (links followed), beside it or in the program folder, by their full paths. Only copies
// whose process has ended, only regular files of that name and of the user's own, and in the
// program folder only those of this label.
TEST_F(FileWriting, CopiesThatKilledSavesLeftAreFoundByTheLabel) {
    const bool root = ::geteuid() == 0;
    if (root && !reach->WhyNot().empty())
        GTEST_SKIP() << "the user nobody cannot reach the test's folder: " << reach->WhyNot();
    const std::string probe = dir + "/probe";
    Put(probe, "");
    if (::setxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the file system under TMPDIR keeps no user attributes";
    fs::remove(probe);
    const std::string old(20000, 'o');
    const std::string home = Folder("home", 0777);
    const char *programFolder = std::getenv("TABRINO_HOME");
    const std::string programFolderBefore = programFolder ? programFolder : "";
    ::setenv("TABRINO_HOME", home.c_str(), 1);
    struct Restore {
        std::string before;
        ~Restore() {
            if (before.empty())
                ::unsetenv("TABRINO_HOME");
            else
                ::setenv("TABRINO_HOME", before.c_str(), 1);
        }
    } restore{programFolderBefore};

    // Beside the label: a second name makes the save write in place.
    const std::string beside = Folder("beside", 0755);
    const std::string label = beside + "/label.LID";
    Put(label, old);
    fs::create_hard_link(label, beside + "/second.LID");
    const std::string killed = KillASaveInPlace(label, home, nullptr, *reach);
    if (killed.rfind("no seccomp", 0) == 0)
        GTEST_SKIP() << killed;
    ASSERT_EQ(killed, "");
    std::vector<std::string> left;
    for (const std::string &name : Entries(beside))
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".orig") == 0)
            left.push_back(beside + "/" + name);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Text(left[0]), old);
    EXPECT_EQ(Copies(label), left);
    fs::create_symlink(label, dir + "/link to the label.LID");
    EXPECT_EQ(Copies(dir + "/link to the label.LID"), left);
    EXPECT_TRUE(Copies(beside + "/second.LID").empty()) << "a copy is named after the name it was saved by";

    // In the program folder, where the label's folder takes no new file: root saves as the user
    // nobody in a folder of its own, anyone else in a folder it may not write. (The user nobody
    // reaches the label through a descriptor of this process, so the copy names it by a path
    // that reaches the same file.)
    const std::string locked = Folder("locked", root ? 0755 : 0555);
    const std::string lockedLabel = locked + "/label.LID";
    const User nobody = Nobody();
    if (root) {
        Put(lockedLabel, old);
        ASSERT_EQ(::chown(lockedLabel.c_str(), nobody.uid, nobody.gid), 0);
    } else {
        ::chmod(locked.c_str(), 0755);
        Put(lockedLabel, old);
        ::chmod(locked.c_str(), 0555);
    }
    ASSERT_EQ(KillASaveInPlace(lockedLabel, home, root ? &nobody : nullptr, *reach), "");
    ::chmod(locked.c_str(), 0755);
    const std::set<std::string> inHome = Entries(home);
    ASSERT_EQ(inHome.size(), 1u);
    const std::string inProgramFolder = home + "/" + *inHome.begin();
    EXPECT_EQ(Text(inProgramFolder), old);
    // Root stood in for a user whose save could not write the label's folder: the copy is the
    // user's, as root's own save would have made it.
    if (root) {
        ASSERT_EQ(::chown(inProgramFolder.c_str(), 0, 0), 0);
    }
    EXPECT_EQ(Copies(lockedLabel), std::vector<std::string>{inProgramFolder});
    // The program folder holds copies of labels of that name from every folder; this one is
    // not the other label's.
    EXPECT_EQ(Copies(label), left);

    // Names that are no copy left by a killed save of the label, beside it.
    const std::string gone = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getpid());
    const std::string random = "-0123456789abcdef.orig";
    const struct Entry {
        std::string name;
        char kind; // 'f' file, 'l' link to the label, 'd' folder, 'o' another user's file
        bool found;
    } entries[] = {
        {"label.LID." + gone + "-5123456789abcdef.orig", 'o', false}, // planted by anyone
        {"label.LID." + gone + random, 'f', true},
        {"label.LID." + running + random, 'f', false}, // a save that still runs
        {"label.LID.1" + random, 'f', false},          // init runs
        {"label.LID." + gone + "-89383.orig", 'f', false},
        {"label.LID." + gone + "-0123456789ABCDEF.orig", 'f', false},
        {"label.LID." + gone + random + ".bak", 'f', false},
        {"label.LID." + gone + "-" + random, 'f', false},
        {"other.LID." + gone + random, 'f', false},
        {".label.LID." + gone + "-0123456789abcdef", 'f', false}, // a temporary file
        {"label.LID." + gone + "-1123456789abcdef.orig", 'l', false},
        {"label.LID." + gone + "-2123456789abcdef.orig", 'd', false},
    };
    const std::string planted = Folder("planted", 0755);
    const std::string plantedLabel = planted + "/label.LID";
    Put(plantedLabel, "label");
    std::vector<std::string> expected;
    for (const Entry &e : entries) {
        const std::string path = planted + "/" + e.name;
        if (e.kind == 'l')
            fs::create_symlink(plantedLabel, path);
        else if (e.kind == 'd')
            fs::create_directory(path);
        else
            Put(path, "old");
        // Only root can give a file to another user; for anyone else the row is left out.
        if (e.kind == 'o' && (!root || ::chown(path.c_str(), nobody.uid, nobody.gid) != 0))
            fs::remove(path);
        if (e.found)
            expected.push_back(path);
    }
    // And in the program folder: a copy with no word of whose it is (a file system without
    // user attributes) counts, one of a label of the same name elsewhere does not.
    const std::string unnamed = home + "/label.LID." + gone + "-3123456789abcdef.orig";
    const std::string elsewhere = home + "/label.LID." + gone + "-4123456789abcdef.orig";
    Put(unnamed, "old");
    Put(elsewhere, "old");
    const std::string other = "/somewhere/else/label.LID";
    ASSERT_EQ(::setxattr(elsewhere.c_str(), "user.tabrino.copy-of", other.data(), other.size(), 0), 0);
    expected.push_back(unnamed);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Copies(plantedLabel), expected);
}

// A folder full of the user's copies (as many killed saves would leave): the first few by
// path are named, the others counted, so that what the user is told stays short.
TEST_F(FileWriting, ManyCopiesThatKilledSavesLeftAreNamedAFewAndCounted) {
    const std::string label = dir + "/label.LID";
    Put(label, "label");
    const std::string gone = std::to_string(EndedProcess());
    std::vector<std::string> all;
    for (int i = 0; i < 12; ++i) {
        // Made in no order, so that the first ones by path are not the first ones made.
        const int n = (i * 7) % 12;
        char random[17];
        std::snprintf(random, sizeof random, "%016x", 0xabc00 + n);
        all.push_back(label + "." + gone + "-" + random + ".orig");
        Put(all.back(), "old");
    }
    std::sort(all.begin(), all.end());
    // clang-format off
    const struct { size_t named; size_t more; } cases[] = {
        {5, 7}, {12, 0}, {20, 0}, {1, 11}, {0, 12},
    };
    // clang-format on
    for (const auto &c : cases) {
        const platform::InterruptedSaveCopies found = platform::CopiesLeftByInterruptedSaves(label, c.named);
        const std::vector<std::string> first(all.begin(), all.end() - static_cast<std::ptrdiff_t>(c.more));
        EXPECT_EQ(found.named, first) << c.named;
        EXPECT_EQ(found.more, c.more) << c.named;
    }
}

// A temporary name is hidden beside its file, and carries the process id and a random part
// that differs from one process to the next.
TEST_F(FileWriting, TemporaryNamesCarryTheProcessAndARandomPart) {
    const std::regex pattern(R"(/some/folder/\.label\.LID\.([0-9]+)-([0-9a-f]{16}))");
    std::set<std::string> randomParts;
    for (int i = 0; i < 3; ++i) {
        const std::string name = InChild([] { return platform::TemporaryNameFor("/some/folder/label.LID"); });
        std::smatch m;
        ASSERT_TRUE(std::regex_match(name, m, pattern)) << name;
        EXPECT_NE(m[1].str(), std::to_string(::getpid())) << "made in the child";
        randomParts.insert(m[2].str());
    }
    EXPECT_EQ(randomParts.size(), 3u);
}

// A save that left its temporary file behind (killed, or a power loss) has it removed at the
// next save of the same file: only names of that pattern whose process is gone, and only
// regular files of the user.
TEST_F(FileWriting, StaleTemporariesOfThisFileAreRemovedAtTheNextSave) {
    const std::string file = dir + "/label.LID";
    Put(file, "old");
    const std::string gone = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getpid());
    const struct Entry {
        std::string name;
        char kind; // 'f' file, 'l' link, 'd' folder, 'n' file of the user nobody
        bool removed;
    } entries[] = {
        {".label.LID." + gone + "-89383", 'f', true}, // as earlier builds named them
        {".label.LID." + gone + "-0123456789abcdef", 'f', true},
        {".label.LID." + running + "-0123456789abcdef", 'f', false},
        {".label.LID.1-0123456789abcdef", 'f', false}, // init runs
        {".other.LID." + gone + "-89383", 'f', false},
        {".label.LID." + gone + "-89383.bak", 'f', false},
        {".label.LID." + gone + "-", 'f', false},
        {"label.LID." + gone + "-89383", 'f', false},
        {"label.LID." + gone + "-0123456789abcdef.orig", 'f', false},
        {".label.LID." + gone + "-1", 'l', false},
        {".label.LID." + gone + "-2", 'd', false},
        {".label.LID." + gone + "-3", 'n', false},
    };
    for (const Entry &e : entries) {
        const std::string path = dir + "/" + e.name;
        if (e.kind == 'l')
            fs::create_symlink(file, path);
        else if (e.kind == 'd')
            fs::create_directory(path);
        else
            Put(path, "partial");
        if (e.kind == 'n' && ::chown(path.c_str(), Nobody().uid, Nobody().gid) != 0)
            fs::remove(path); // only root can make it; the others still count
    }
    EXPECT_EQ(Save(file, "new"), "");
    for (const Entry &e : entries) {
        if (e.kind == 'n' && ::geteuid() != 0)
            continue;
        EXPECT_EQ(fs::exists(fs::symlink_status(dir + "/" + e.name)), !e.removed) << e.name;
    }
    EXPECT_EQ(Text(file), "new");
}

// A save killed half-way (a power loss, the out-of-memory killer) leaves the old file whole:
// killed before its rename, the temporary file it wrote goes at the next save. Killed while
// writing in place, it leaves the full copy aside for the user, and the next save keeps that
// copy.
TEST_F(FileWriting, AKilledSaveLeavesTheOldFileAndTheNextSaveClearsUp) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "through a rename");
        const std::string folder = Folder(inPlace ? "in place" : "rename", 0755);
        const std::string file = folder + "/label.LID";
        const std::string old(20000, 'o');
        Put(file, old);
        if (inPlace)
            fs::create_hard_link(file, folder + "/second.LID");

        const std::string result = InChild([&]() -> std::string {
            if (!support::DieAtCall(inPlace ? std::vector<long>{SYS_ftruncate} : support::RenameCalls()))
                return "skip";
            return Save(file, std::string(50000, 'n'));
        });
        if (result == "skip")
            GTEST_SKIP() << "no seccomp filter here to kill the save half-way";
        ASSERT_EQ(result, "killed by signal " + std::to_string(SIGSYS));

        std::vector<std::string> left;
        for (const std::string &name : Entries(folder))
            if (name != "label.LID" && name != "second.LID")
                left.push_back(name);
        ASSERT_EQ(left.size(), 1u);
        if (!inPlace) {
            EXPECT_EQ(Text(file), old);
            EXPECT_EQ(left[0].rfind(".label.LID.", 0), 0u) << left[0];
        } else {
            EXPECT_NE(left[0].find(".orig"), std::string::npos) << left[0];
            EXPECT_EQ(Text(folder + "/" + left[0]), old);
        }

        EXPECT_EQ(Save(file, "new"), "");
        EXPECT_EQ(Text(file), "new");
        std::set<std::string> expected{"label.LID"};
        if (inPlace) {
            expected.insert("second.LID");
            expected.insert(left[0]); // the user's copy of what was there
        }
        EXPECT_EQ(Entries(folder), expected);
    }
}

// A write in place that fails half-way puts the old bytes back from the copy aside. The write
// stops where the bytes to write can no longer be read (a page of them made unreadable), as
// a disk error would stop it: the first part is on disk by then.
TEST_F(FileWriting, AFailedWriteInPlacePutsTheOldBytesBack) {
    const std::string file = dir + "/label.LID";
    const std::string old(20000, 'o');
    Put(file, old);
    fs::create_hard_link(file, dir + "/second.LID");
    const std::string result = InChild([&]() -> std::string {
        std::string fresh(1000000, 'n');
        const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        const uintptr_t cut = (reinterpret_cast<uintptr_t>(fresh.data()) + fresh.size() / 2) & ~(page - 1);
        if (::mprotect(reinterpret_cast<void *>(cut), page, PROT_NONE) != 0)
            return "could not make a page unreadable";
        std::string outcome = Save(file, fresh);
        ::mprotect(reinterpret_cast<void *>(cut), page, PROT_READ | PROT_WRITE);
        return outcome;
    });
    EXPECT_EQ(result, "not saved: " + platform::FileReason(EFAULT));
    EXPECT_EQ(Text(file), old);
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"label.LID", "second.LID"}));
}

// Where the process has a file size limit (ulimit -f) below the file's new size, the save
// fails with the reason, as on a full disk, and the program goes on: the limit's signal does
// not end it. The old file is not even touched and nothing is left beside it, through a
// rename, in place (a second name), and where the old file itself is larger than the limit
// lets a copy aside be. Each case runs in a child that takes the signal as a process does by
// default (ended by it).
TEST_F(FileWriting, ASaveOverTheFileSizeLimitFailsInWordsAndTheProgramRunsOn) {
    constexpr size_t kLimit = 65536;
    const struct Case {
        const char *what;
        size_t oldSize, newSize;
        bool secondName;
        bool saved;
    } cases[] = {
        // clang-format off
        {"larger than the limit, through a rename", 20000, 300000, false, false},
        {"larger than the limit, in place", 20000, 300000, true, false},
        {"old file larger than the limit, in place", 200000, 30000, true, false},
        {"old file larger than the limit, through a rename", 200000, 30000, false, true},
        {"exactly the limit, in place", 20000, kLimit, true, true},
        // clang-format on
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = Folder("case" + std::to_string(index++), 0755);
        const std::string file = folder + "/label.LID";
        const std::string old(c.oldSize, 'o'), fresh(c.newSize, 'n');
        Put(file, old);
        if (c.secondName)
            fs::create_hard_link(file, folder + "/second.LID");
        const std::set<std::string> before = Entries(folder);
        const struct stat statBefore = StatOf(file);

        const std::string result = InChild([&] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            const rlimit small{kLimit, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &small);
            std::string outcome = Save(file, fresh);
            // The program goes on, and takes the signal as before.
            struct sigaction now {};
            ::sigaction(SIGXFSZ, nullptr, &now);
            sigset_t blocked;
            ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
            if (now.sa_handler != SIG_DFL || sigismember(&blocked, SIGXFSZ))
                outcome += " (the signal is taken otherwise than before)";
            return outcome;
        });
        if (c.saved) {
            EXPECT_EQ(result, "");
            EXPECT_EQ(Text(file), fresh);
        } else {
            EXPECT_EQ(
                result,
                "not saved: 이 프로그램의 파일 크기 제한(ulimit -f, 64 KB)을 넘는 파일은 쓸 수 없습니다");
            EXPECT_EQ(Text(file), old);
            const struct stat after = StatOf(file);
            EXPECT_TRUE(after.st_mtim.tv_sec == statBefore.st_mtim.tv_sec &&
                        after.st_mtim.tv_nsec == statBefore.st_mtim.tv_nsec)
                << "the old file was touched";
        }
        EXPECT_EQ(Entries(folder), before);
    }
}

// After the rename the folder itself is flushed, so that after a power loss the name gives
// the old file or the new one. Watched from outside with strace.
TEST_F(FileWriting, TheFolderIsFlushedAfterTheRename) {
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is needed to watch the calls (scripts/deps.sh --tests installs it)";
    const std::string file = dir + "/label.LID";
    Put(file, "old");
    const std::string log = dir + "/calls.txt";
    // The leak checker of a sanitizer build cannot run under strace; the rest of it still does.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o '" + log +
                                "' -e trace=openat,open,rename,renameat,renameat2,fsync,fdatasync,close '" +
                                FILE_WRITING_PROBE + "' '" + file + "' new";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Text(file), "new");

    std::istringstream calls(Text(log));
    std::string line;
    bool renamed = false, fileSynced = false;
    std::string renamedIn; // the folder's descriptor the rename was made in, if by one
    std::string folderFd;
    bool folderSynced = false;
    const std::regex rename(
        R"(rename(at2?)?\((([0-9]+), )?".*", ([0-9]+, )?".*label\.LID"(, [^)]*)?\)\s+= 0)"),
        fsync(R"(fsync\(([0-9]+)\)\s+= 0)");
    // The folder opened by its path, or as "." in the folder the rename was made in.
    const std::regex openFolder(R"(open(at)?\((AT_FDCWD, )?")" + dir + R"(/?".*O_DIRECTORY.*\) = ([0-9]+))");
    const std::regex openHere(R"(openat\(([0-9]+), "\.", .*O_DIRECTORY.*\) = ([0-9]+))");
    while (std::getline(calls, line)) {
        std::smatch m;
        // strace pads a short call with blanks before its result.
        if (std::regex_search(line, m, rename)) {
            renamed = true;
            renamedIn = m[3].str();
        } else if (!renamed && std::regex_search(line, fsync)) {
            fileSynced = true;
        } else if (renamed && std::regex_search(line, m, openFolder)) {
            folderFd = m[3].str();
        } else if (renamed && !renamedIn.empty() && std::regex_search(line, m, openHere) &&
                   m[1].str() == renamedIn) {
            folderFd = m[2].str();
        } else if (!folderFd.empty() && std::regex_search(line, m, fsync) && m[1].str() == folderFd) {
            folderSynced = true;
        }
    }
    EXPECT_TRUE(fileSynced) << Text(log);
    EXPECT_TRUE(renamed) << Text(log);
    EXPECT_TRUE(folderSynced) << Text(log);
}

// A full disk and a read-only disk: the save fails with the reason, the old file is as it
// was and nothing is left beside it. On a small disk of the test's own.
TEST_F(FileWriting, AFullOrReadOnlyDiskKeepsTheOldFile) {
    const std::string disk = Folder("disk", 0755);
    const std::string result = InChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
            return "skip: no disk of its own can be mounted here";
        const std::string file = disk + "/label.LID", twin = disk + "/twin.LID";
        const std::string old(100000, 'o');
        Put(file, old);
        Put(twin, old);
        ::link(twin.c_str(), (disk + "/second name").c_str());
        // Fill the disk but for about 150 kB.
        {
            std::ofstream filler(disk + "/filler", std::ios::binary);
            filler << std::string(1024 * 1024 - 200000 - 150000, 'f');
        }
        const std::string fresh(300000, 'n');
        std::string report;
        // The old file is not even touched: the room is taken before its first byte changes.
        auto check = [&](const char *what, const std::string &path, const std::string &expected) {
            const struct stat before = StatOf(path);
            const std::string saved = Save(path, fresh);
            if (saved != expected)
                report += std::string(what) + ": " + saved + "\n";
            const struct stat after = StatOf(path);
            if (Text(path) != old || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
                report += std::string(what) + ": the old file was touched\n";
        };
        const std::set<std::string> before = Entries(disk);
        check("full, through a rename", file, "not saved: 디스크에 남은 공간이 없습니다");
        check("full, in place", twin, "not saved: 디스크에 남은 공간이 없습니다");
        if (Entries(disk) != before)
            report += "something was left on the full disk\n";
        if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return report + "could not make the disk read-only";
        check("read-only, through a rename", file, "not saved: 읽기 전용 파일 시스템입니다");
        check("read-only, in place", twin, "not saved: 읽기 전용 파일 시스템입니다");
        return report;
    });
    if (result.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << result.substr(6) << " (needs root)";
    EXPECT_EQ(result, "");
}

// Two processes saving the same file at the same moment never leave a mix of their bytes,
// through a rename or in place. Each round starts both at once and looks at the file when
// both have ended.
TEST_F(FileWriting, TwoWritersNeverMixTheirBytes) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "through a rename");
        const std::string folder = Folder(inPlace ? "in place" : "rename", 0755);
        const std::string file = folder + "/label.LID";
        Put(file, "old");
        if (inPlace)
            fs::create_hard_link(file, folder + "/second.LID");
        const std::string contents[] = {
            // clang-format off
            std::string(600000, 'a'),
            std::string(200000, 'b'),
            // clang-format on
        };
        int mixed = 0;
        for (int round = 0; round < 40; ++round) {
            int start[2];
            ASSERT_EQ(::pipe(start), 0);
            pid_t writers[2];
            for (int w = 0; w < 2; ++w) {
                writers[w] = ::fork();
                if (writers[w] == 0) {
                    ::close(start[1]);
                    char go;
                    (void)!::read(start[0], &go, 1);
                    ::_exit(Save(file, contents[w]).empty() ? 0 : 1);
                }
            }
            ::close(start[0]);
            (void)!::write(start[1], "gg", 2);
            ::close(start[1]);
            for (const pid_t writer : writers) {
                int status = 0;
                ::waitpid(writer, &status, 0);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
            const std::string now = Text(file);
            mixed += now != contents[0] && now != contents[1];
        }
        EXPECT_EQ(mixed, 0) << "rounds that left a mixed file";
        EXPECT_EQ(Entries(folder).size(), inPlace ? 2u : 1u);
    }
}

} // namespace
