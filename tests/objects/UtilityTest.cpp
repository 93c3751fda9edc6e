#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "objects/Utility.h"
#include "platform/RecordingDC.h"

namespace fs = std::filesystem;

namespace {

// Each case sets its own resolution and puts 96 back.
class Units : public ::testing::Test {
protected:
    void TearDown() override { g_screenDpi = 96; }
};

TEST_F(Units, ConversionsStartDefinedAndRoundHalfUp)
{
    // Before the view sets the screen's resolution it is already 96, never 0.
    EXPECT_EQ(g_screenDpi, 96);
    EXPECT_DOUBLE_EQ(PixelsToInches(48), 0.5);
    EXPECT_EQ(InchesToPixels(0.5), 48);
    EXPECT_EQ(InchesToPixels(0.49), 47);
    EXPECT_EQ(InchesToPixels(0.495), 48);
    EXPECT_EQ(InchesToPixels(-0.6), -57);
    EXPECT_EQ(InchesToPixels(1e300), INT_MAX);
    EXPECT_EQ(InchesToPixels(-1e300), INT_MIN);
    EXPECT_EQ(PointTenthsToPixels(120), 16);  // 12 pt at 96 dpi

    g_screenDpi = 120;
    EXPECT_EQ(InchesToPixels(1.0), 120);
    EXPECT_DOUBLE_EQ(PixelsToInches(60), 0.5);
    g_screenDpi = 0;
    EXPECT_EQ(InchesToPixels(123.4), 0);
}

TEST(Rounding, TwoDecimals)
{
    EXPECT_DOUBLE_EQ(RoundTo2Decimals(1.234), 1.23);
    EXPECT_DOUBLE_EQ(RoundTo2Decimals(1.236), 1.24);
    EXPECT_DOUBLE_EQ(RoundTo2Decimals(-1.237), -1.23);
}

struct EscapeCase {
    const wchar_t *plain;
    const wchar_t *escaped;
};

class Escapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escapes, BothWays)
{
    CString s = GetParam().plain;
    EscapeText(s);
    EXPECT_EQ(s, CString(GetParam().escaped));
    UnescapeText(s);
    CString want = GetParam().plain;
    // Lone line breaks are written as a line break and read back as CR LF.
    std::wstring w;
    for (size_t i = 0; i < want.str().size(); ++i) {
        const wchar_t c = want.str()[i];
        if (c == L'\r' && i + 1 < want.str().size() && want.str()[i + 1] == L'\n') {
            w += L"\r\n";
            ++i;
        } else if (c == L'\r' || c == L'\n') {
            w += L"\r\n";
        } else {
            w += c;
        }
    }
    EXPECT_EQ(s, CString(w));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Escapes,
    ::testing::Values(EscapeCase{L"a:b;c,d|e#f\r\ng", L"a\\colonb\\semicolonc\\commad\\bare\\hashf\\newlineg"},
                      EscapeCase{L"", L""}, EscapeCase{L"plain 한글 text", L"plain 한글 text"},
                      EscapeCase{L"::", L"\\colon\\colon"}, EscapeCase{L"a\\b", L"a\\b"},
                      EscapeCase{L"one\ntwo", L"one\\newlinetwo"}, EscapeCase{L"one\rtwo", L"one\\newlinetwo"},
                      EscapeCase{L"\r\r\n\n", L"\\newline\\newline\\newline"}));

TEST(Escapes, EscapeWordsAlreadyInTheTextAreNotProtected)
{
    CString s = L"x\\comma";
    EscapeText(s);
    EXPECT_EQ(s, CString(L"x\\comma"));
    UnescapeText(s);
    EXPECT_EQ(s, CString(L"x,"));

    CString upper = L"\\Comma\\BAR";
    UnescapeText(upper);
    EXPECT_EQ(upper, CString(L"\\Comma\\BAR"));
}

TEST(Split, AtCrLf)
{
    std::vector<CString> out{L"stale"};
    SplitString(L"", out, L"\r\n");
    EXPECT_TRUE(out.empty());
    SplitString(L"abc", out, L"\r\n");
    EXPECT_EQ(out, (std::vector<CString>{L"abc"}));
    SplitString(L"a\r\nb", out, L"\r\n");
    EXPECT_EQ(out, (std::vector<CString>{L"a", L"b"}));
    SplitString(L"a\r\n", out, L"\r\n");
    EXPECT_EQ(out, (std::vector<CString>{L"a", L""}));
    SplitString(L"\r\n\r\nx", out, L"\r\n");
    EXPECT_EQ(out, (std::vector<CString>{L"", L"", L"x"}));
    SplitString(L"a\nb", out, L"\r\n");
    EXPECT_EQ(out, (std::vector<CString>{L"a\nb"}));
    SplitString(L"abc", out, L"");  // an empty separator never loops
    EXPECT_EQ(out, (std::vector<CString>{L"abc"}));
}

// Reference point per alignment and angle; nothing is drawn for centre and right text at
// an angle that is no quarter turn, and the alignment is restored in every case.
struct RotatedCase {
    int alignment;
    double angle;
    bool draws;
    CPoint at;
    UINT align;
};

class RotatedText : public ::testing::TestWithParam<RotatedCase> {};

TEST_P(RotatedText, ReferencePoint)
{
    const RotatedCase &c = GetParam();
    platform::RecordingDC dc;
    dc.SetTextAlign(TA_BASELINE);
    dc.Clear();
    DrawRotatedText(&dc, L"label", 10, 20, 31, 61, c.angle, c.alignment);

    const auto texts = dc.CallsOf(platform::DrawKind::TextOut);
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
    EXPECT_EQ(static_cast<UINT>(aligns.back().value), static_cast<UINT>(TA_BASELINE));
    EXPECT_EQ(dc.ClipDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RotatedText,
    ::testing::Values(
        // mid-x = (10 + 31) / 2 = 20, mid-y = (20 + 61) / 2 = 40
        RotatedCase{1, 0, true, {20, 20}, TA_CENTER}, RotatedCase{1, 90, true, {31, 40}, TA_CENTER},
        RotatedCase{1, 180, true, {20, 61}, TA_CENTER}, RotatedCase{1, 270, true, {10, 40}, TA_CENTER},
        RotatedCase{1, 45, false, {}, 0}, RotatedCase{2, 0, true, {31, 20}, TA_RIGHT},
        RotatedCase{2, 90, true, {31, 61}, TA_RIGHT}, RotatedCase{2, 180, true, {10, 61}, TA_RIGHT},
        RotatedCase{2, 270, true, {10, 20}, TA_RIGHT}, RotatedCase{2, 100, false, {}, 0},
        RotatedCase{0, 0, true, {10, 20}, TA_LEFT}, RotatedCase{0, 90.9, true, {31, 20}, TA_LEFT},
        RotatedCase{7, 180, true, {31, 61}, TA_LEFT}, RotatedCase{0, 270, true, {10, 61}, TA_LEFT},
        RotatedCase{0, 45, true, {10, 20}, TA_LEFT}));

TEST(Ansi, KoreanTextIsTwoBytesPerSyllable)
{
    char *block = nullptr;
    int length = -1;
    ASSERT_EQ(WideToAnsi(L"한글 A1", &block, &length), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(std::string(block, 7), std::string("\xC7\xD1\xB1\xDB A1"));

    wchar_t *wide = nullptr;
    ASSERT_EQ(AnsiToWide(block, &wide), 0);
    EXPECT_EQ(std::wstring(wide), L"한글 A1");
    CoTaskMemFree(block);
    CoTaskMemFree(wide);

    length = 5;
    EXPECT_EQ(WideToAnsi(nullptr, &block, &length), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 5);  // not written for a null text

    // Long texts are measured whole.
    const std::wstring longText(3000, L'가');
    ASSERT_EQ(WideToAnsi(longText.c_str(), &block, &length), 0);
    EXPECT_EQ(length, 6000);
    CoTaskMemFree(block);
}

class Folders : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tabrino-util-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(Folders, CreateFolderPathMakesEveryMissingFolder)
{
    const fs::path deep = dir / "a" / "b" / "c";
    EXPECT_TRUE(CreateFolderPath(CString(deep.string()).c_str()));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(CreateFolderPath(CString(deep.string() + "/").c_str()));

    // A file in the way: the folders before it stay, the call fails.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(CreateFolderPath(CString((dir / "file" / "sub").string()).c_str()));
    EXPECT_FALSE(fs::exists(dir / "file" / "sub"));
}

TEST_F(Folders, WritabilityOfAPath)
{
    std::ofstream(dir / "there") << "x";
    EXPECT_TRUE(IsFileWritable(CString((dir / "there").string())));
    EXPECT_FALSE(IsFileWritable(CString((dir / "missing").string())));
}

} // namespace
