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
#include <wx/log.h>

#include "app/shell/Profile.h"
#include "tests/support/FifoTrap.h"
#include "tests/support/FileBytes.h"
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
// "/tmp/a<NUL>b.LID", losing the rest of the file too). One that holds a format or separator
// character would not show in the menu as it is written: a right-to-left override shows
// "evil<U+202E>DIL.txt" as "eviltxt.LID", a line separator breaks the entry over two lines,
// a zero-width space hides. Such an entry is left out, the entries and settings around it
// still read, and one rule keeps it out of what is written too. The file holds the raw bytes
// as another program left them.
TEST(Profile, RecentEntriesThatWouldNotShowAsWrittenAreDropped) {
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
        {"right-to-left override", "/tmp/evil\u202e"
                                   "DIL.txt"},
        {"left-to-right isolate", "/tmp/\u2066"
                                  "a.LID"},
        {"zero-width space", "/tmp/a\u200b"
                             "b.LID"},
        {"byte order mark", "/tmp/\ufeff"
                            "a.LID"},
        {"soft hyphen", "/tmp/a\u00ad"
                        "b.LID"},
        {"line separator", "/tmp/a\u2028"
                           "b.LID"},
        {"paragraph separator", "/tmp/a\u2029"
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

        // Nor is such a name written when the list holds it.
        if (c.entry.find('\\') == std::string::npos) {
            app::WriteRecentFiles(
                *back, {wxString::FromUTF8(c.entry.data(), c.entry.size()), wxString::FromUTF8(good)});
            EXPECT_EQ(back->Read("/Recent File List/File1", ""), wxString::FromUTF8(good));
            EXPECT_FALSE(back->HasEntry("/Recent File List/File2"));
        }
    }
    // Names of every other kind stay, Korean, blanks, marks and other scripts included.
    const std::vector<wxString> names = {wxString::FromUTF8("/tmp/ 공백 (2) & ü.LID"),
                                         wxString::FromUTF8("/tmp/a\\b;c#d=e.LID"), "relative/x.LID",
                                         wxString::FromUTF8("/tmp/שלום/مرحبا (ё).LID")};
    auto profile = app::LoadProfileFile(path);
    app::WriteRecentFiles(*profile, names);
    ASSERT_TRUE(app::SaveProfileFile(*profile, path));
    EXPECT_EQ(app::ReadRecentFiles(*app::LoadProfileFile(path)), names);
}

namespace {

// What the toolkit would tell the user (a box at start, in English), kept here instead.
class RecordingLog : public wxLog {
public:
    RecordingLog() : m_before(wxLog::SetActiveTarget(this)) {}
    ~RecordingLog() override { wxLog::SetActiveTarget(m_before); }
    std::vector<std::string> said;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString &text) override { said.push_back(text.utf8_string()); }

private:
    wxLog *m_before;
};

} // namespace

// A line of the profile the toolkit cannot read (bytes that are not UTF-8, a line without "=")
// costs that line alone: the menu style and the other recent files read, nothing is said in
// the toolkit's English, and the profile written back holds all of them. One byte that is not
// UTF-8 used to fail the whole file, and the next save wrote it empty.
TEST(Profile, ALineThatCannotBeReadCostsItselfAlone) {
    const TempDir folder;
    const std::string path = folder.Path() + "/Tabrino.profile";
    const std::string a = "/home/사용자/가.LID", b = "/tmp/b.LID";
    const struct Case {
        const char *what;
        std::string text;
        std::vector<std::string> recent;
    } cases[] = {
        {"a recent file that is not UTF-8",
         "[Recent File List]\nFile1=" + a + "\nFile2=bad\xff\xfe.LID\nFile3=" + b + "\n[NewMenu]\nStyle=3\n",
         {a, b}},
        {"Latin-1 in a recent file",
         "[Recent File List]\nFile1=/tmp/caf\xe9.LID\nFile2=" + a + "\n[NewMenu]\nStyle=3\n",
         {a}},
        {"a Korean name cut in its middle",
         "[NewMenu]\nStyle=3\n[Recent File List]\nFile1=" + a.substr(0, 10) + "\nFile2=" + b + "\n",
         {b}},
        {"a group name that is not UTF-8, its entries with it",
         "[Recent File List]\nFile1=" + a + "\n[Other\xff]\nStyle=7\nFile2=/tmp/x.LID\n[NewMenu]\nStyle=3\n",
         {a}},
        {"a line without =", "[Recent File List]\nFile1=" + a + "\ngarbage\n[NewMenu]\nStyle=3\n", {a}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        std::vector<wxString> recent;
        for (const std::string &r : c.recent)
            recent.push_back(wxString::FromUTF8(r));
        RecordingLog log;
        std::string unreadable;
        auto profile = app::LoadProfileFile(path, &unreadable);
        EXPECT_EQ(unreadable, "");
        EXPECT_EQ(profile->ReadLong("/NewMenu/Style", 9), 3);
        EXPECT_EQ(app::ReadRecentFiles(*profile), recent);
        EXPECT_EQ(log.said, std::vector<std::string>{});

        // A start and a close: the list goes back as it was read, with the menu style.
        app::WriteRecentFiles(*profile, app::ReadRecentFiles(*profile));
        ASSERT_TRUE(app::SaveProfileFile(*profile, path));
        const std::string written = support::FileBytes(path);
        EXPECT_NE(written.find("Style=3\n"), std::string::npos) << written;
        auto back = app::LoadProfileFile(path);
        EXPECT_EQ(back->ReadLong("/NewMenu/Style", 9), 3);
        EXPECT_EQ(app::ReadRecentFiles(*back), recent);
        EXPECT_EQ(log.said, std::vector<std::string>{});
    }
}

} // namespace
