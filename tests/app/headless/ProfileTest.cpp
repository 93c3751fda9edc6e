// The profile file: read back as written; one that is there but cannot be read (a FIFO, a
// file far too large) neither holds start-up nor is written over.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

} // namespace
