// The desktop entry and the MIME type that associate .LID files with the program.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/DesktopIntegration.h"
#include "tests/support/FifoTrap.h"
#include "tests/support/TempDir.h"

namespace {

// A file that cannot be opened reads as an empty string, because the stream iterators start at
// their end.
std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// A path with a space, quote, dollar sign or backslash is wrapped in double quotes. Inside the
// quotes those three characters get a backslash, and then every backslash is doubled again. For
// example, a quote becomes two backslashes and a quote, and one backslash becomes four. '%' is
// doubled whether or not the path is quoted. A plain path stays bare.
TEST(DesktopIntegration, ExecArgumentIsQuotedAsTheDesktopEntryFormatAsks) {
    struct Case {
        const char *path;
        const char *exec;
    } cases[] = {
        {"/usr/bin/Tabrino", "/usr/bin/Tabrino"},
        {"/home/kim/My Programs/Tabrino", "\"/home/kim/My Programs/Tabrino\""},
        {"/opt/a\"b/Tabrino", "\"/opt/a\\\\\"b/Tabrino\""},
        {"/opt/$HOME/Tabrino", "\"/opt/\\\\$HOME/Tabrino\""},
        {"/opt/back\\slash/Tabrino", "\"/opt/back\\\\\\\\slash/Tabrino\""},
        {"/opt/100%/Tabrino", "/opt/100%%/Tabrino"},
        {"/opt/50 %/Tabrino", "\"/opt/50 %%/Tabrino\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::QuoteExecArgument(c.path), c.exec) << c.path;
}

TEST(DesktopIntegration, EntryOpensLidFilesWithTheProgramAtAPathWithSpaces) {
    const TempDir folder("tabrino-desktop");
    const std::string &home = folder.Path();
    // The home argument is the data folder: applications/ and mime/packages/ are made under it.
    const platform::AssociationResult r =
        platform::RegisterLidAssociation("/opt/Tabrino Labels/bin/Tabrino", home);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.desktopPath, home + "/applications/tabrino.desktop");
    EXPECT_EQ(r.mimePath, home + "/mime/packages/tabrino-lid.xml");
    const std::string entry = ReadAll(r.desktopPath);
    // The newlines on both sides make sure Exec is a whole line: the quoted path, then %f.
    EXPECT_NE(entry.find("\nExec=\"/opt/Tabrino Labels/bin/Tabrino\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-tabrino-lid;\n"), std::string::npos);
    const std::string mime = ReadAll(r.mimePath);
    EXPECT_NE(mime.find("<mime-type type=\"application/x-tabrino-lid\">"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.lid\"/>"), std::string::npos);
}

TEST(DesktopIntegration, FilesAreWrittenOnlyWhenTheirContentChanged) {
    const TempDir folder("tabrino-desktop");
    const std::string &home = folder.Path();
    ASSERT_TRUE(platform::RegisterLidAssociation("/usr/bin/Tabrino", home).changed);
    // Both stat results are zeroed before use.
    struct stat before {
    }, after{};
    const std::string desktop = home + "/applications/tabrino.desktop";
    ASSERT_EQ(stat(desktop.c_str(), &before), 0);

    const platform::AssociationResult again = platform::RegisterLidAssociation("/usr/bin/Tabrino", home);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.changed);
    ASSERT_EQ(stat(desktop.c_str(), &after), 0);
    // The same inode shows the unchanged entry was neither rewritten through a new file nor
    // replaced.
    EXPECT_EQ(before.st_ino, after.st_ino);

    // The program moved: the entry follows it.
    const platform::AssociationResult moved =
        platform::RegisterLidAssociation("/usr/local/bin/Tabrino", home);
    EXPECT_TRUE(moved.changed);
    // /usr/local/bin/Tabrino has nothing to quote, so Exec holds the bare path.
    EXPECT_NE(ReadAll(desktop).find("Exec=/usr/local/bin/Tabrino %f"), std::string::npos);
}

// A FIFO in place of the desktop entry is not waited on: the entry is written over it.
TEST(DesktopIntegration, AFifoInPlaceOfTheEntryIsReplacedWithoutWaiting) {
    const TempDir folder("tabrino-desktop");
    const std::string &home = folder.Path();
    ASSERT_TRUE(platform::RegisterLidAssociation("/usr/bin/Tabrino", home).ok);
    support::FifoTrap fifo(home + "/applications/tabrino.desktop");
    const platform::AssociationResult r =
        fifo.Run([&] { return platform::RegisterLidAssociation("/usr/bin/Tabrino", home); });
    EXPECT_TRUE(r.ok);
    // The thing at the entry's path is not the entry, so the call reports a change and writes the
    // real one.
    EXPECT_TRUE(r.changed);
    EXPECT_NE(ReadAll(fifo.Path()).find("Exec=/usr/bin/Tabrino %f"), std::string::npos);
}

TEST(DesktopIntegration, DataHomeFollowsTheEnvironment) {
    // The variables as they were, for the tests after this one.
    struct Kept {
        const char *name;
        std::optional<std::string> value;
        explicit Kept(const char *n) : name(n) {
            if (const char *v = std::getenv(n))
                value = v;
        }
        // A variable that was absent before the test is unset again, not set to empty.
        ~Kept() { value ? setenv(name, value->c_str(), 1) : unsetenv(name); }
    } data("XDG_DATA_HOME"), home("HOME");
    setenv("XDG_DATA_HOME", "/srv/share", 1);
    EXPECT_EQ(platform::DataHome(), "/srv/share");
    setenv("XDG_DATA_HOME", "relative/share", 1); // not absolute: ignored
    setenv("HOME", "/home/lee", 1);
    // A relative XDG_DATA_HOME is ignored, so the data home falls back to HOME followed by
    // /.local/share.
    EXPECT_EQ(platform::DataHome(), "/home/lee/.local/share");
}

TEST(DesktopIntegration, UnwritableDataHomeIsReportedNotThrown) {
    const TempDir folder("tabrino-desktop");
    const std::string &home = folder.Path();
    // A plain file stands where the applications folder must be made, so writing the entry fails.
    std::ofstream(home + "/applications") << "a file where a folder should be";
    const platform::AssociationResult r = platform::RegisterLidAssociation("/usr/bin/Tabrino", home);
    // The failure comes back as ok false with a message, and the test expects no exception.
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}
