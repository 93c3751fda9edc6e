// The utility module's functions: random numbers, CRC-16, paths next to the program, the
// small text parsers, file and folder checks, times, the text-file copy and window placement.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/UtilityFunctions.h"
#include "platform/Wnd.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// Reads the whole file in binary mode, so line ends come back byte for byte.
std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// 0xBB3D is the CRC-16/ARC check value for "123456789"; passing a running CRC as the start value
// continues the calculation over the next piece, and a length of zero returns the start value
// unchanged.
TEST(UtilityFunctions, Crc16IsCrc16Arc) {
    const char *check = "123456789";
    EXPECT_EQ(Crc16(check, 9), 0xBB3D);
    // A start value carries a CRC across pieces of one buffer.
    EXPECT_EQ(Crc16(check + 4, 5, Crc16(check, 4)), 0xBB3D);
    EXPECT_EQ(Crc16(check, 0, 0x1234), 0x1234);
}

// Seed 1 must give 41, 18467 and 6334, which fixes the generator's sequence. RandomBelow must
// match the draw times n divided by 32768: 41 × 2^30 / 2^15 = 41 << 15.
TEST(UtilityFunctions, RandomSequenceAndRangeWithoutOverflow) {
    RandomSeed(1);
    EXPECT_EQ(RandomNext(), 41);
    EXPECT_EQ(RandomNext(), 18467);
    EXPECT_EQ(RandomNext(), 6334);

    // 41 x 2^30 does not fit 32 bits; the scaled value must still be exact.
    RandomSeed(1);
    EXPECT_EQ(RandomBelow(1u << 30), 41u << 15);
    EXPECT_EQ(RandomBelow(1u << 30), 18467u << 15);
    RandomSeed(7);
    // For n close to 0xFFFFFFFF, stepping down by 977, each result must still be below n.
    for (int i = 0; i < 2000; ++i) {
        const uint32_t n = 0xFFFFFFFFu - static_cast<uint32_t>(i) * 977u;
        ASSERT_LT(RandomBelow(n), n);
    }
    // With n equal to 1 the only allowed result is 0.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(RandomBelow(1), 0u);
}

TEST(UtilityFunctions, TextHelpers) {
    // Each case runs one helper on a copy of the input; "rest" is what the helper answers
    // (empty for the helpers that answer nothing), "after" what is left of the input.
    enum Op { Next, Split, TrimEnd, Skip, TrimBlanks };
    struct Case {
        Op op;
        const char *input;
        const char *after;
        const char *rest; // nullptr: the helper answers null
    } cases[] = {
        {Next, "word  \tnext", "word  \tnext", "next"},
        {Next, "word", "word", ""},
        {Next, "  lead", "  lead", "lead"},
        {Split, "one\r\n\r\ntwo\nthree", "one", "two\nthree"},
        {Split, "one\n", "one", ""},
        {Split, "no line end", "no line end", nullptr},
        {TrimEnd, "line\r\n\n", "line", ""},
        {TrimEnd, "\r\n", "", ""},
        {TrimEnd, "keep \t", "keep \t", ""},
        {Skip, " \t x ", " \t x ", "x "},
        {Skip, "", "", ""},
        {TrimBlanks, "text   ", "text", ""},
        {TrimBlanks, "text\t ", "text\t", ""},
        {TrimBlanks, "   ", "", ""},
    };
    // From the table: NextWord returns the text after the first word and its blanks without
    // changing the input; SplitLine ends the first line in place and returns what follows a whole
    // run of line ends, or null when there is none; TrimLineEnd removes trailing CR and LF but not
    // blanks; SkipBlanks returns a pointer past leading spaces and tabs; TrimTrailingBlanks
    // removes trailing spaces but stops at a tab.
    for (const Case &c : cases) {
        std::string buffer = c.input;
        char *text = buffer.data();
        const char *rest = "";
        switch (c.op) {
        case Next:
            rest = NextWord(text);
            break;
        case Split:
            rest = SplitLine(text);
            break;
        case TrimEnd:
            TrimLineEnd(text);
            break;
        case Skip:
            rest = SkipBlanks(text);
            break;
        case TrimBlanks:
            TrimTrailingBlanks(text);
            break;
        }
        EXPECT_STREQ(text, c.after) << "op " << c.op << " on \"" << c.input << "\"";
        if (c.rest)
            EXPECT_STREQ(rest, c.rest) << "op " << c.op << " on \"" << c.input << "\"";
        else
            EXPECT_EQ(rest, nullptr) << "op " << c.op << " on \"" << c.input << "\"";
    }
    // SkipBlanks accepts a null pointer and returns it.
    EXPECT_EQ(SkipBlanks(nullptr), nullptr);
    EXPECT_TRUE(IsDecimalDigit('0') && IsDecimalDigit('9'));
    // '/' and ':' lie just below '0' and just above '9', so they test both edges of the digit
    // range.
    EXPECT_FALSE(IsDecimalDigit('/') || IsDecimalDigit(':') || IsDecimalDigit('a'));
}

TEST(UtilityFunctions, HexParsersReadTheirDigitsAndStopAtAShorterEnd) {
    // Each parser reads at most its fixed number of hex digits, in either case, and stops early at
    // the first character that is not hex: "7Fzz" gives 0x7F.
    EXPECT_EQ(ParseHex2("1A2B"), 0x1Au);
    EXPECT_EQ(ParseHex4("1a2B3c"), 0x1A2Bu);
    EXPECT_EQ(ParseHex8("DEADBEEF99"), 0xDEADBEEFu);
    EXPECT_EQ(ParseHex4("7Fzz"), 0x7Fu);
    // Texts shorter than the digit count, in buffers of exactly their size, so that a read
    // past the end shows under the address sanitizer.
    for (const char *shortText : {"", "a", "abc", "12345"}) {
        const size_t n = std::strlen(shortText) + 1;
        auto heap = std::make_unique<char[]>(n);
        std::memcpy(heap.get(), shortText, n);
        // strtoul over the same text gives the expected value, because each of these short texts
        // is all hex digits and "" gives 0.
        EXPECT_EQ(ParseHex8(heap.get()), std::strtoul(shortText, nullptr, 16)) << shortText;
    }
}

TEST(UtilityFunctions, NumbersAndColours) {
    EXPECT_EQ(AbsDifference(3u, 10u), 7u);
    EXPECT_EQ(AbsDifference(10u, 3u), 7u);
    // The smaller value is subtracted from the larger, so 0 and 0xFFFFFFFF give 0xFFFFFFFF.
    EXPECT_EQ(AbsDifference(0u, 0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(AbsDifference(-1.5, 2.0), 3.5);
    // The lowest byte and the third byte swap places while the top byte and the second byte stay,
    // so 0x11223344 becomes 0x11443322.
    EXPECT_EQ(SwapRedBlue(0x11223344u), 0x11443322u);
    EXPECT_EQ(PerformanceFrequency(), 1000000000);
    // Nanoseconds of the monotonic clock: between two readings the counter advances at
    // least as far as the clock read inside them, here until that clock has passed 2 ms.
    const int64_t before = PerformanceCounter();
    const auto start = std::chrono::steady_clock::now();
    auto now = start;
    while (now - start < std::chrono::milliseconds(2)) {
        std::this_thread::yield();
        now = std::chrono::steady_clock::now();
    }
    const int64_t counted = PerformanceCounter() - before;
    EXPECT_GE(counted, std::chrono::duration_cast<std::chrono::nanoseconds>(now - start).count());
}

TEST(UtilityFunctions, PathsNextToTheProgram) {
    struct Case {
        const char *module;
        int (*compose)(const std::string &, std::string &);
        int code;
        const char *out;
    } cases[] = {
        {"/opt/tabrino/bin/Tabrino.bin",
         [](const std::string &m, std::string &o) { return SiblingPathOf(m, "Tabrinoinfo.ini", o); }, 0,
         "/opt/tabrino/bin/Tabrinoinfo.ini"},
        {"Tabrino", [](const std::string &m, std::string &o) { return SiblingPathOf(m, "x.ini", o); }, 11,
         ""},
        {"", [](const std::string &m, std::string &o) { return SiblingPathOf(m, "x.ini", o); }, 2, ""},
        {"/opt/tabrino/bin/Tabrino.bin",
         [](const std::string &m, std::string &o) { return PathWithExtensionOf(m, ".ini", o); }, 0,
         "/opt/tabrino/bin/Tabrino.ini"},
        {"/opt/tabrino/bin/Tabrino.bin",
         [](const std::string &m, std::string &o) { return PathWithExtensionOf(m, "log", o); }, 0,
         "/opt/tabrino/bin/Tabrino.log"},
        // A dot in a folder name is not the program's extension.
        {"/opt/tabrino.d/Tabrino",
         [](const std::string &m, std::string &o) { return PathWithExtensionOf(m, "ini", o); }, 11, ""},
        {"", [](const std::string &m, std::string &o) { return PathWithExtensionOf(m, "ini", o); }, 2, ""},
        {"/opt/tabrino/Tabrino.bin", PathWithoutExtensionOf, 0, "/opt/tabrino/Tabrino"},
        {"/opt/tabrino.d/Tabrino", PathWithoutExtensionOf, 11, ""},
        {"/opt/tabrino/Tabrino", ModuleFolderOf, 0, "/opt/tabrino/"},
        {"Tabrino", ModuleFolderOf, 11, ""},
        {"", ModuleFolderOf, 2, ""},
    };
    // From the table: a module path with no separator gives code 11 and an empty one gives 2, and
    // both leave the output empty. PathWithExtensionOf adds the dot when the extension has none,
    // only a dot after the last separator counts as the program's extension, and ModuleFolderOf
    // keeps the trailing separator.
    for (const Case &c : cases) {
        std::string out;
        EXPECT_EQ(c.compose(c.module, out), c.code) << c.module;
        EXPECT_EQ(out, c.out) << c.module;
    }
    std::wstring wide;
    EXPECT_EQ(ModuleFolderWideOf(L"/opt/태그/Tabrino", wide), 0);
    EXPECT_EQ(wide, L"/opt/태그/");
    EXPECT_EQ(ModuleFolderWideOf(L"Tabrino", wide), 11);

    // The running program is this test program.
    const std::string self = GetModulePath();
    ASSERT_GE(self.size(), std::strlen("/platform_tests"));
    // The last 15 characters must be "/platform_tests", which ties the check to the test program's
    // file name.
    EXPECT_EQ(self.substr(self.size() - 15), "/platform_tests");
    std::string folder;
    EXPECT_EQ(GetModuleFolder(folder), 0);
    // The folder keeps its trailing separator, so adding the program name rebuilds the full path.
    EXPECT_EQ(folder + "platform_tests", self);
    std::wstring wideFolder;
    EXPECT_EQ(GetModuleFolderWide(wideFolder), 0);
    EXPECT_EQ(wideFolder.back(), L'/');
    // LastSeparator points at the last '/' itself, in narrow and in wide text, and returns null
    // when there is none.
    EXPECT_STREQ(LastSeparator("/a/b/c"), "/c");
    EXPECT_STREQ(LastSeparator(L"/a/b"), L"/b");
    EXPECT_EQ(LastSeparator("name"), nullptr);
}

TEST(UtilityFunctions, FilesFoldersAndDrives) {
    TempDir dir;
    const std::string file = dir.Path() + "/a.txt";
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(FileExists((dir.Path() + "/missing").c_str()));
    EXPECT_TRUE(FolderExists(dir.Path().c_str()));
    EXPECT_FALSE(FolderExists(file.c_str()));
    EXPECT_FALSE(FolderExists((dir.Path() + "/missing").c_str()));
    // No drive letters here, and names that are not letters are not drives either.
    for (const char *drive : {"C:", "c:", "X:", "1:", "\xff:", "~:", ""}) {
        EXPECT_FALSE(DriveExists(drive)) << drive;
        if (std::strlen(drive) == 2) {
            EXPECT_FALSE(FolderExists(drive)) << drive;
        }
    }
}

TEST(UtilityFunctions, TimeTextAndFileTimes) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // TZ is set to UTC and applied with tzset, so local time equals UTC and the expected texts
    // hold on any machine; the format is two-digit month, day and year, a comma, then 24-hour
    // time.
    EXPECT_EQ(LocalTimeText(1700000000), "11/14/23, 22:13:20");
    EXPECT_EQ(LocalTimeText(946684805), "01/01/00, 00:00:05");
    // Called without an argument it formats the current time, whose text has the same fixed width.
    EXPECT_EQ(LocalTimeText().size(), std::strlen("MM/DD/YY, hh:mm:ss"));

    TempDir dir;
    const std::string file = dir.Path() + "/t.txt";
    std::ofstream(file) << "x";
    const struct timespec times[2] = {
        // clang-format off
        {1600000000, 0},
        {1700000000, 250000000},
        // clang-format on
    };
    // utimensat takes the access time first and the modification time second; the second carries
    // 250 ms as nanoseconds.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    SYSTEMTIME st;
    // Index 2 selects the modification time and index 1 the access time, as the years and the 250
    // ms show; index 0 is also accepted, while indexes outside 0 to 2 or a missing file give
    // false.
    ASSERT_TRUE(GetFileTimeOf(file.c_str(), 2, st));
    EXPECT_EQ(st.wYear, 2023);
    EXPECT_EQ(st.wMonth, 11);
    EXPECT_EQ(st.wDay, 14);
    EXPECT_EQ(st.wHour, 22);
    EXPECT_EQ(st.wMilliseconds, 250);
    ASSERT_TRUE(GetFileTimeOf(file.c_str(), 1, st));
    EXPECT_EQ(st.wYear, 2020);
    EXPECT_TRUE(GetFileTimeOf(file.c_str(), 0, st));
    EXPECT_FALSE(GetFileTimeOf(file.c_str(), 3, st));
    EXPECT_FALSE(GetFileTimeOf(file.c_str(), -1, st));
    EXPECT_FALSE(GetFileTimeOf((dir.Path() + "/missing").c_str(), 2, st));
}

TEST(UtilityFunctions, CopyTextFile) {
    TempDir dir;
    const std::string from = dir.Path() + "/in.txt";
    const std::string to = dir.Path() + "/out.txt";
    const std::string text = "first\nsecond line\n\nlast without end";
    std::ofstream(from) << text;
    // The return value counts lines copied, including a last line with no line end: "first",
    // "second line", the empty line and "last without end" make 4.
    EXPECT_EQ(CopyTextFile(from.c_str(), to.c_str()), 4);
    EXPECT_EQ(ReadAll(to), text);

    // Failures return the negated errno: a missing source and a missing target folder both give
    // -ENOENT.
    EXPECT_EQ(CopyTextFile((dir.Path() + "/missing").c_str(), to.c_str()), -ENOENT);
    EXPECT_EQ(ReadAll(to), text); // a failed copy leaves the target alone
    EXPECT_EQ(CopyTextFile(from.c_str(), (dir.Path() + "/no/such/folder").c_str()), -ENOENT);
}

TEST(UtilityFunctions, CentredPositionStaysOnTheScreen) {
    struct Case {
        CSize window, screen;
        CPoint at;
    } cases[] = {
        {{400, 300}, {1600, 1000}, {600, 350}},
        {{1600, 1000}, {1600, 1000}, {0, 0}},
        {{401, 301}, {1600, 1000}, {599, 349}},
        {{2000, 300}, {1600, 1000}, {0, 350}}, // wider than the screen: its left edge shows
        {{300, 1200}, {1600, 1000}, {650, 0}},
    };
    // Each axis halves the spare space, rounding down, and clamps at 0: (1600 - 401) / 2 = 599 and
    // (1000 - 301) / 2 = 349, while a window larger than the screen starts at 0.
    for (const Case &c : cases)
        EXPECT_EQ(CenteredPosition(c.window, c.screen), c.at) << c.window.cx << "x" << c.window.cy;
}

TEST(UtilityFunctions, ControlKeyFollowsTheKeyboardState) {
    // SetKeyDown drives the key state that IsControlKeyDown reads, and ResetKeyState clears it so
    // later tests start with no key down.
    platform::SetKeyDown(VK_CONTROL, true);
    EXPECT_TRUE(IsControlKeyDown());
    platform::SetKeyDown(VK_CONTROL, false);
    EXPECT_FALSE(IsControlKeyDown());
    platform::ResetKeyState();
}
