// The view's log file: idle unless opened; opening makes the missing folders; reopening
// the same path text does nothing.
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "app/controls/LogFile.h"
#include "tests/support/TempDir.h"

TEST(LogFile, OpensInAMissingFolderAndAppendsLines) {
    const TempDir folder("tabrino-log");
    const std::string &dir = folder.Path();
    const std::string path = dir + "/a/b/view.log";
    CLogFile log;
    EXPECT_FALSE(log.IsOpen());
    // Written before Open, so it never reaches the file; the final text lacks it.
    log.Write(CString(L"dropped while closed\n"));
    log.Open(CString(path), FALSE, 7);
    ASSERT_TRUE(log.IsOpen());
    log.Write(CString(L"첫 줄\n"));
    log.Close();
    // Opened again with TRUE, the file keeps its first line and gets the second after it.
    log.Open(CString(path), TRUE, 7);
    log.Write(CString(L"second\n"));
    log.Close();
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "첫 줄\nsecond\n");
}

TEST(LogFile, ReopenWithTheSamePathTextKeepsTheFile) {
    const TempDir folder("tabrino-log");
    const std::string &dir = folder.Path();
    // A plain file where a folder is needed, so the folders for the bad path can never be made.
    std::ofstream(dir + "/plain") << "a file, so no folder can be made below it";
    const CString bad(dir + "/plain/x/y.log");
    CLogFile log;
    log.Open(bad, FALSE, 0);
    EXPECT_FALSE(log.IsOpen());
    const std::string good = dir + "/z.log";
    log.Reopen(bad, FALSE, 0); // same text: no new try
    EXPECT_FALSE(log.IsOpen());
    // A different path text is tried, opens, and becomes the stored path.
    log.Reopen(CString(good), FALSE, 0);
    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(log.GetPath(), CString(good));
}
