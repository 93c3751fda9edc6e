/*
 * Unit tests for the string, image, text-drawing, code-page and folder helpers declared in
 * objects/Utility.h. The rotated-text table runs DrawRotatedText against a recording device
 * context. It checks the one TextOut call it records, and the alignment and clip state left
 * behind. The Folders fixture gives each test a fresh temporary directory made by mkdtemp and
 * removes it afterwards, so the folder and writability tests never share files.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "objects/Utility.h"
#include "platform/Raster.h"
#include "tests/support/RecordingDC.h"

namespace fs = std::filesystem;

namespace {

TEST(Split, AtCrLf) {
    // The vector starts non-empty, so the first case shows that SplitString replaces the output
    // rather than appending to it.
    std::vector<CString> out{L"stale"};
    SplitString(L"", out, L"\r\n");
    EXPECT_TRUE(out.empty());
    SplitString(L"abc", out, L"\r\n");
    EXPECT_EQ(out, (std::vector<CString>{L"abc"}));
    SplitString(L"a\r\nb", out, L"\r\n");
    EXPECT_EQ(out, (std::vector<CString>{L"a", L"b"}));
    // A trailing separator leaves an empty last piece, and each leading separator gives one empty
    // piece of its own.
    SplitString(L"a\r\n", out, L"\r\n");
    EXPECT_EQ(out, (std::vector<CString>{L"a", L""}));
    SplitString(L"\r\n\r\nx", out, L"\r\n");
    EXPECT_EQ(out, (std::vector<CString>{L"", L"", L"x"}));
    // Only the whole two-character separator splits; a lone newline stays inside its piece.
    SplitString(L"a\nb", out, L"\r\n");
    EXPECT_EQ(out, (std::vector<CString>{L"a\nb"}));
    SplitString(L"abc", out, L""); // an empty separator never loops
    EXPECT_EQ(out, (std::vector<CString>{L"abc"}));
}

TEST(ImageRect, IsTheImageSizeAtTheOrigin) {
    EXPECT_EQ(GetImageRect(platform::Raster(7, 3)), CRect(0, 0, 7, 3));
    // A third constructor argument does not change the rect.
    EXPECT_EQ(GetImageRect(platform::Raster(1, 200, 32)), CRect(0, 0, 1, 200));
    EXPECT_TRUE(GetImageRect(platform::Raster()).IsRectEmpty());
}

// Reference point per alignment and angle; nothing is drawn for centre and right text at
// an angle that is no quarter turn, and the alignment is restored in every case.
struct RotatedCase {
    // 1 is centre and 2 is right; any other value, such as 0 or 7, gives left alignment.
    int alignment;
    // The 90.9 case expects the same point as 90, so a near quarter turn is treated as a quarter
    // turn.
    double angle;
    bool draws;
    CPoint at;
    UINT align;
};

class RotatedText : public ::testing::TestWithParam<RotatedCase> {};

TEST_P(RotatedText, ReferencePoint) {
    const RotatedCase &c = GetParam();
    platform::RecordingDC dc;
    // Clearing after setting the baseline alignment drops that call from the record, so any
    // SetTextAlign found later was made by DrawRotatedText itself.
    dc.SetTextAlign(TA_BASELINE);
    dc.Clear();
    DrawRotatedText(&dc, L"label", 10, 20, 31, 61, c.angle, c.alignment);

    const auto texts = dc.CallsOf(platform::DrawKind::TextOut);
    // Centre and right text at 45 or 100 degrees record no TextOut, while left text draws at any
    // angle.
    ASSERT_EQ(texts.size(), c.draws ? 1u : 0u);
    if (c.draws) {
        EXPECT_EQ(texts[0].points.at(0), c.at);
        EXPECT_EQ(texts[0].textAlign, c.align);
        EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
        EXPECT_TRUE(texts[0].clipped);
        EXPECT_EQ(texts[0].clip, CRect(10, 20, 31, 61));
        EXPECT_EQ(texts[0].text, CString(L"label"));
    }
    const auto aligns = dc.CallsOf(platform::DrawKind::SetTextAlign);
    ASSERT_FALSE(aligns.empty());
    // The last alignment set must be the baseline one the test chose, so the caller's alignment
    // comes back after drawing.
    EXPECT_EQ(static_cast<UINT>(aligns.back().value), static_cast<UINT>(TA_BASELINE));
    // Every clip pushed for the draw is popped again.
    EXPECT_EQ(dc.ClipDepth(), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, RotatedText,
    ::testing::Values(
        // mid-x = (10 + 31) / 2 = 20, mid-y = (20 + 61) / 2 = 40
        RotatedCase{1, 0, true, {20, 20}, TA_CENTER},
        RotatedCase{1, 90, true, {31, 40}, TA_CENTER},
        RotatedCase{1, 180, true, {20, 61}, TA_CENTER},
        RotatedCase{1, 270, true, {10, 40}, TA_CENTER},
        RotatedCase{1, 45, false, {}, 0},
        RotatedCase{2, 0, true, {31, 20}, TA_RIGHT},
        RotatedCase{2, 90, true, {31, 61}, TA_RIGHT},
        RotatedCase{2, 180, true, {10, 61}, TA_RIGHT},
        RotatedCase{2, 270, true, {10, 20}, TA_RIGHT},
        RotatedCase{2, 100, false, {}, 0},
        RotatedCase{0, 0, true, {10, 20}, TA_LEFT},
        RotatedCase{0, 90.9, true, {31, 20}, TA_LEFT},
        RotatedCase{7, 180, true, {31, 61}, TA_LEFT},
        RotatedCase{0, 270, true, {10, 61}, TA_LEFT},
        RotatedCase{0, 45, true, {10, 20}, TA_LEFT}));
// clang-format on

TEST(Ansi, KoreanTextIsTwoBytesPerSyllable) {
    char *block = nullptr;
    int length = -1;
    ASSERT_EQ(WideToAnsi(L"한글 A1", &block, &length), 0);
    ASSERT_NE(block, nullptr);
    // Seven bytes: two per Hangul syllable and one each for the space, A and 1.
    EXPECT_EQ(length, 7);
    EXPECT_EQ(std::string(block, 7), std::string("\xC7\xD1\xB1\xDB A1"));

    wchar_t *wide = nullptr;
    ASSERT_EQ(AnsiToWide(block, &wide), 0);
    EXPECT_EQ(std::wstring(wide), L"한글 A1");
    // Both converters hand back blocks that the caller releases with CoTaskMemFree.
    CoTaskMemFree(block);
    CoTaskMemFree(wide);

    length = 5;
    EXPECT_EQ(WideToAnsi(nullptr, &block, &length), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 5); // not written for a null text

    // Long texts are measured whole.
    const std::wstring longText(3000, L'가');
    ASSERT_EQ(WideToAnsi(longText.c_str(), &block, &length), 0);
    // 3000 syllables at two bytes each give 6000.
    EXPECT_EQ(length, 6000);
    CoTaskMemFree(block);
}

class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tabrino-util-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so tmpl holds the new folder's name afterwards; a
        // failure stops the test before it runs.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(Folders, CreateFolderPathMakesEveryMissingFolder) {
    const fs::path deep = dir / "a" / "b" / "c";
    EXPECT_TRUE(CreateFolderPath(CString(deep.string()).c_str()));
    EXPECT_TRUE(fs::is_directory(deep));
    // A trailing slash on folders that already exist still counts as success.
    EXPECT_TRUE(CreateFolderPath(CString(deep.string() + "/").c_str()));

    // A file in the way: the folders before it stay, the call fails.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(CreateFolderPath(CString((dir / "file" / "sub").string()).c_str()));
    EXPECT_FALSE(fs::exists(dir / "file" / "sub"));
}

TEST_F(Folders, WritabilityOfAPath) {
    std::ofstream(dir / "there") << "x";
    EXPECT_TRUE(IsFileWritable(CString((dir / "there").string())));
    // A path with no file behind it is reported as not writable, even inside a writable folder.
    EXPECT_FALSE(IsFileWritable(CString((dir / "missing").string())));
}

} // namespace
