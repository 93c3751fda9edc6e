// libTabrinoQR: the symbol of every setting is read back by zbar to the exact bytes, its
// size and error-correction level are those the printer is told, and a failure leaves no
// symbol at the target.
#include "platform/tabrinoqr/TabrinoQR.h"

#include "peers/QrReader.h"
#include "platform/Raster.h"
#include "platform/TextCodec.h"
#include "tests/support/DynamicSymbols.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder from mkdtemp, with qrtempbar.png as the target, and TearDown
// removes the whole folder.
class TabrinoQR : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tabrinoqr-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer; a failed
        // ASSERT here stops the test before any encoding.
        ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
        dir = tmpl;
        target = dir + "/qrtempbar.png";
    }
    void TearDown() override { fs::remove_all(dir); }
    int Encode(const std::string &content, int caseFlag, int mode, int version, int size, int level,
               int margin = 1) {
        // Only content, case flag, mode, version index, size, margin and level vary; the other
        // arguments are the same in every call.
        return ExportedQRencode(content.c_str(), target.c_str(), 81, 81, caseFlag, mode, version, size,
                                margin, 0, level, 3);
    }
    // Everything in the folder: a build leaves the target or nothing, never a stray file.
    std::set<std::string> FolderEntries() const {
        std::set<std::string> names;
        for (const auto &e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
    std::string dir, target;
};

// The symbol's error-correction level from its format bits beside the top-left finder
// (bits 14 and 13, masked: L 11, M 10, Q 01, H 00).
char LevelOf(const platform::Raster &img, int margin, int size) {
    // Samples the top-left pixel of module (row, col) past the margin, each module being `size`
    // pixels square.
    auto black = [&](int row, int col) {
        return platform::IsDarkPixel(img.GetPixel((margin + col) * size, (margin + row) * size));
    };
    // Two bits index "HQML": neither dark gives 0 (H), only (8,1) gives 1 (Q), only (8,0) gives 2
    // (M), both give 3 (L).
    const int bits = (black(8, 0) ? 2 : 0) | (black(8, 1) ? 1 : 0);
    return "HQML"[bits];
}

struct ModeCase {
    int mode;
    std::string content;
};

TEST_F(TabrinoQR, EverySettingDecodesToTheExactBytesAtTheSizeAndLevelThePrinterGets) {
    const std::string korean = platform::WideToCp949(L"Hello, 세계! ^");
    const ModeCase modes[] = {
        // clang-format off
        {0, "0123456789"},
        {1, "HELLO WORLD 123"},
        {2, korean},
        // clang-format on
    };
    // -1, 6 and INT_MAX lie outside 0-5 and are expected to fall back to a minimum version of 3.
    const int versionIndexes[] = {0, 1, 2, 3, 4, 5, -1, 6, INT_MAX};
    // Level 7 is out of range and is expected to come out as L.
    const int levels[] = {0, 1, 2, 3, 7};
    const int sizes[] = {1, 2, 3, 4, 5, 0, 9};
    int run = 0;
    for (const auto &m : modes) {
        for (int vi : versionIndexes) {
            for (int level : levels) {
                // Sizes cycle with the run counter; 0 and 9 are out of range and are expected to
                // give 3 pixels per module.
                const int size = sizes[run % 7];
                // The case flag alternates between runs, so each mode is tried both ways; flag 0
                // expects the content upper-cased.
                const int caseFlag = run % 2;
                ++run;
                SCOPED_TRACE(::testing::Message() << "mode " << m.mode << " version index " << vi << " level "
                                                  << level << " size " << size << " case " << caseFlag);
                ASSERT_EQ(0, Encode(m.content, caseFlag, m.mode, vi, size, level));
                const platform::Raster img = platform::Raster::LoadFile(target);
                ASSERT_TRUE(img.IsValid());
                ASSERT_EQ(img.Width(), img.Height());

                const int s = size >= 1 && size <= 5 ? size : 3;
                const int minVersion = vi >= 0 && vi <= 5 ? vi + 1 : 3;
                ASSERT_EQ(0, img.Width() % s);
                // Subtracts the one-module margin on each side. For example, version 3 at size 2
                // is 62 pixels wide: 62 / 2 - 2 = 29 modules, and (29 - 17) / 4 = 3.
                const int modules = img.Width() / s - 2;
                ASSERT_EQ(1, modules % 4);
                const int version = (modules - 17) / 4;
                // Version 3 holds each of these contents at every level; below that the
                // symbol may grow to hold them.
                if (minVersion >= 3) {
                    EXPECT_EQ(minVersion, version);
                } else {
                    EXPECT_GE(version, minVersion);
                }
                // Index 4 stands for level 7, which is read back as L.
                EXPECT_EQ("LMQHL"[level == 7 ? 4 : level], LevelOf(img, 1, s));

                std::string expected = m.content;
                if (caseFlag == 0)
                    expected = m.mode == 2 ? platform::WideToCp949(L"HELLO, 세계! ^") : m.content;
                // (4 + s - 1) / s is 4 divided by s, rounded up; for example, it is 2 for s = 3.
                const auto decoded = peers::DecodeQrSymbols(img, (4 + s - 1) / s, 16);
                ASSERT_EQ(1u, decoded.size());
                EXPECT_EQ(expected, decoded[0]);
            }
        }
    }
}

TEST_F(TabrinoQR, MarginIsTheQuietZoneGivenInModules) {
    for (int margin : {0, 1, 4}) {
        ASSERT_EQ(0, Encode("12345", 1, 0, 0, 2, 0, margin));
        const platform::Raster img = platform::Raster::LoadFile(target);
        // Version 1 is 21 modules at 2 pixels each, so margin 4 gives (21 + 8) x 2 = 58 pixels.
        EXPECT_EQ((21 + 2 * margin) * 2, img.Width());
        // The quiet zone is white, the finder's corner black.
        if (margin > 0) {
            EXPECT_FALSE(platform::IsDarkPixel(img.GetPixel(margin * 2 - 1, margin * 2 - 1)));
        }
        EXPECT_TRUE(platform::IsDarkPixel(img.GetPixel(margin * 2, margin * 2)));
    }
}

TEST_F(TabrinoQR, FailuresLeaveNoSymbolAtTheTargetEvenWhenOneWasThere) {
    struct Case {
        const char *name;
        const char *content; // null: no content pointer
        int mode;
        int margin;
        int expected;
    };
    // 8000 digits exceed the 7089 digits that version 40 holds in numeric mode even at level L.
    const std::string tooLong(8000, '7');
    const Case cases[] = {
        {"letters in numeric mode", "12AB", 0, 1, TABRINOQR_NOT_ENCODED},
        {"lower case in alphanumeric mode", "hello", 1, 1, TABRINOQR_NOT_ENCODED},
        {"empty content", "", 2, 1, TABRINOQR_NOT_ENCODED},
        {"beyond version 40", tooLong.c_str(), 0, 1, TABRINOQR_NOT_ENCODED},
        {"no content", nullptr, 2, 1, TABRINOQR_BAD_ARGUMENT},
        {"negative margin", "1", 0, -1, TABRINOQR_BAD_ARGUMENT},
        {"huge margin", "1", 0, INT_MAX, TABRINOQR_BAD_ARGUMENT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A symbol is written first each time, so an empty folder afterwards shows that the
        // failure removed it.
        ASSERT_EQ(0, Encode("OLD SYMBOL", 1, 2, 0, 3, 0));
        ASSERT_TRUE(fs::exists(target));
        EXPECT_EQ(c.expected,
                  ExportedQRencode(c.content, target.c_str(), 81, 81, 1, c.mode, 2, 3, c.margin, 0, 0, 3));
        EXPECT_EQ(std::set<std::string>{}, FolderEntries());
    }
    // A null target is refused as a bad argument before any file is touched.
    EXPECT_EQ(TABRINOQR_BAD_ARGUMENT, ExportedQRencode("1", nullptr, 81, 81, 1, 0, 0, 3, 1, 0, 0, 3));
}

TEST_F(TabrinoQR, AFolderThatCannotTakeTheFileGivesAWriteFailure) {
    // The subfolder does not exist, and the call does not create it.
    EXPECT_EQ(TABRINOQR_WRITE_FAILED,
              ExportedQRencode("1", (dir + "/missing/q.png").c_str(), 81, 81, 1, 0, 0, 3, 1, 0, 0, 3));
    EXPECT_EQ(std::set<std::string>{}, FolderEntries());
}

TEST_F(TabrinoQR, ASuccessfulBuildLeavesOnlyTheTarget) {
    ASSERT_EQ(0, Encode("QR CODE", 1, 2, 2, 3, 0));
    EXPECT_EQ(std::set<std::string>{"qrtempbar.png"}, FolderEntries());
    // A 1-bit greyscale PNG: bit depth 1 at byte 24, colour type 0 at byte 25.
    std::ifstream in(target, std::ios::binary);
    // The PNG signature (8 bytes), the IHDR length and type (8 bytes) and its width and height (8
    // bytes) come first, so the bit depth sits at byte 24.
    std::string head(26, '\0');
    in.read(head.data(), 26);
    EXPECT_EQ(1, head[24]);
    EXPECT_EQ(0, head[25]);
}

TEST(TabrinoQRLibrary, ExportsExactlyOneFunction) {
    const auto names = support::DefinedDynamicSymbols(TABRINOQR_LIBRARY);
    // Comparing with a one-element vector means a second exported symbol also fails the test.
    EXPECT_EQ(std::vector<std::string>{"ExportedQRencode"}, names);
}

} // namespace
