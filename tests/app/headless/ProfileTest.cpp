// The profile file: read back as written; one that is there but cannot be read (a FIFO, a
// file far too large) neither holds start-up nor is written over.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/fileconf.h>

#include "app/shell/Profile.h"
#include "tests/support/FifoTrap.h"
#include "tests/support/TempDir.h"

namespace {

TEST(Profile, WhatIsSavedReadsBack) {
    const TempDir folder;
    const std::string path = folder.Path() + "/Tabrino.profile";
    auto empty = app::LoadProfileFile(path); // none there yet
    EXPECT_EQ(empty->ReadLong("/NewMenu/Style", 9), 9);
    empty->Write("/Recent File List/File1", wxString::FromUTF8("/home/사용자/라벨 1.LID"));
    empty->Write("/NewMenu/Style", 3);
    ASSERT_TRUE(app::SaveProfileFile(*empty, path));

    auto back = app::LoadProfileFile(path);
    EXPECT_EQ(back->Read("/Recent File List/File1", ""), wxString::FromUTF8("/home/사용자/라벨 1.LID"));
    EXPECT_EQ(back->ReadLong("/NewMenu/Style", 9), 3);
}

TEST(Profile, AFifoInItsPlaceIsReadAsNoProfileWithoutWaitingAndStays) {
    const TempDir folder;
    support::FifoTrap fifo(folder.Path() + "/Tabrino.profile");
    std::string unreadable;
    auto profile = fifo.Run([&] { return app::LoadProfileFile(fifo.Path(), &unreadable); });
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->ReadLong("/NewMenu/Style", 9), 9);
    EXPECT_EQ(unreadable.find(fifo.Path() + ": 일반 파일이 아닙니다"), 0u) << unreadable;
    profile->Write("/NewMenu/Style", 4);
    EXPECT_FALSE(fifo.Run([&] { return app::SaveProfileFile(*profile, fifo.Path()); }));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.Path()));
}

TEST(Profile, AProfileTooLargeToReadIsLeftAsItIs) {
    const TempDir temp;
    const std::string &folder = temp.Path();
    const std::string path = folder + "/Tabrino.profile";
    const std::string text = "[NewMenu]\nStyle=3\n#" + std::string(1 << 20, '-') + "\n";
    std::ofstream(path, std::ios::binary) << text;
    std::string unreadable;
    auto profile = app::LoadProfileFile(path, &unreadable);
    EXPECT_EQ(profile->ReadLong("/NewMenu/Style", 9), 9);
    EXPECT_EQ(unreadable, path + ": 파일이 너무 큽니다(1 MB까지 읽습니다)");
    EXPECT_FALSE(app::SaveProfileFile(*profile, path));
    EXPECT_EQ(std::filesystem::file_size(path), text.size());

    // A link to a profile that reads is the user's choice: it is written through and stays.
    const std::string real = folder + "/real.profile", link = folder + "/link.profile";
    std::ofstream(real) << "[NewMenu]\nStyle=3\n";
    std::filesystem::create_symlink(real, link);
    auto linked = app::LoadProfileFile(link, &unreadable);
    EXPECT_EQ(unreadable, "");
    linked->Write("/NewMenu/Style", 5);
    EXPECT_TRUE(app::SaveProfileFile(*linked, link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(app::LoadProfileFile(real)->ReadLong("/NewMenu/Style", 9), 5);
}

// A recent-file entry that holds a NUL or another control character names no file the
// program opened; the toolkit would read one with a NUL as the path before it ("/tmp/a" for
// "/tmp/a<NUL>b.LID", losing the rest of the file too). It is left out, and the entries and
// settings around it still read. The file holds the raw bytes as another program left them.
TEST(Profile, RecentEntriesHoldingControlCharactersAreDropped) {
    const TempDir folder;
    const std::string path = folder.Path() + "/Tabrino.profile";
    const std::string good = "/home/사용자/라벨 1.LID";
    const struct Case {
        const char *what;
        std::string entry;
    } cases[] = {
        {"NUL", std::string("/tmp/a\0b.LID", 12)},
        {"carriage return", "/tmp/a\rb.LID"},
        {"tab", "/tmp/a\tb.LID"},
        {"escape", "/tmp/a\x1b[31mb.LID"},
        {"a line break the reader unescapes", "/tmp/a\\nb.LID"},
        {"DEL", "/tmp/a\x7f"
                "b.LID"},
        {"C1 next line", "/tmp/a\xc2\x85"
                         "b.LID"},
        {"C1 control string start", "/tmp/\xc2\x90"
                                    "b.LID"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << "[Recent File List]\nFile1=" << c.entry << "\nFile2=" << good << "\n[NewMenu]\nStyle=3\n";
        std::string unreadable;
        auto profile = app::LoadProfileFile(path, &unreadable);
        EXPECT_EQ(unreadable, "");
        EXPECT_EQ(app::ReadRecentFiles(*profile), std::vector<wxString>{wxString::FromUTF8(good)});
        EXPECT_EQ(profile->ReadLong("/NewMenu/Style", 9), 3);

        // Written back, the list holds only what was shown.
        app::WriteRecentFiles(*profile, app::ReadRecentFiles(*profile));
        ASSERT_TRUE(app::SaveProfileFile(*profile, path));
        auto back = app::LoadProfileFile(path);
        EXPECT_EQ(app::ReadRecentFiles(*back), std::vector<wxString>{wxString::FromUTF8(good)});
        EXPECT_EQ(back->Read("/Recent File List/File1", ""), wxString::FromUTF8(good));
        EXPECT_FALSE(back->HasEntry("/Recent File List/File2"));
    }
    // Names of every other kind stay, Korean, blanks and marks included.
    const std::vector<wxString> names = {wxString::FromUTF8("/tmp/ 공백 (2) & ü.LID"),
                                         wxString::FromUTF8("/tmp/a\\b;c#d=e.LID"), "relative/x.LID"};
    auto profile = app::LoadProfileFile(path);
    app::WriteRecentFiles(*profile, names);
    ASSERT_TRUE(app::SaveProfileFile(*profile, path));
    EXPECT_EQ(app::ReadRecentFiles(*app::LoadProfileFile(path)), names);
}

} // namespace
