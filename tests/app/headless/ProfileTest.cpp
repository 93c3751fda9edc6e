// The profile file: read back as written, and a FIFO in its place neither holds start-up
// nor loses the next save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include <wx/fileconf.h>

#include "app/shell/Profile.h"
#include "tests/support/FifoTrap.h"

namespace {

std::string TempDir() {
    char pattern[] = "/tmp/tabrino-profile-XXXXXX";
    return mkdtemp(pattern);
}

TEST(Profile, WhatIsSavedReadsBack) {
    const std::string path = TempDir() + "/Tabrino.profile";
    auto empty = app::LoadProfileFile(path); // none there yet
    EXPECT_EQ(empty->ReadLong("/NewMenu/Style", 9), 9);
    empty->Write("/Recent File List/File1", wxString::FromUTF8("/home/사용자/라벨 1.LID"));
    empty->Write("/NewMenu/Style", 3);
    ASSERT_TRUE(app::SaveProfileFile(*empty, path));

    auto back = app::LoadProfileFile(path);
    EXPECT_EQ(back->Read("/Recent File List/File1", ""), wxString::FromUTF8("/home/사용자/라벨 1.LID"));
    EXPECT_EQ(back->ReadLong("/NewMenu/Style", 9), 3);
}

TEST(Profile, AFifoInItsPlaceIsReadAsNoProfileWithoutWaiting) {
    support::FifoTrap fifo(TempDir() + "/Tabrino.profile");
    auto profile = fifo.Run([&] { return app::LoadProfileFile(fifo.Path()); });
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->ReadLong("/NewMenu/Style", 9), 9);
    profile->Write("/NewMenu/Style", 4);
    EXPECT_TRUE(fifo.Run([&] { return app::SaveProfileFile(*profile, fifo.Path()); }));
    EXPECT_EQ(app::LoadProfileFile(fifo.Path())->ReadLong("/NewMenu/Style", 9), 4);
}

} // namespace
