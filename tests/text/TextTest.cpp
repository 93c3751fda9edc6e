// The low-level text rules: units, escapes and the field tokenizer.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/DialogControls.h"
#include "text/Escapes.h"
#include "text/FieldTokenizer.h"
#include "text/Units.h"

namespace {

// Each case sets its own resolution and puts 96 back.
class Units : public ::testing::Test {
protected:
    void TearDown() override { g_screenDpi = 96; }
};

TEST_F(Units, ConversionsStartDefinedAndRoundHalfUp) {
    // Before the view sets the screen's resolution it is already 96, never 0.
    EXPECT_EQ(g_screenDpi, 96);
    EXPECT_DOUBLE_EQ(PixelsToInches(48), 0.5);
    EXPECT_EQ(InchesToPixels(0.5), 48);
    EXPECT_EQ(InchesToPixels(0.49), 47);
    EXPECT_EQ(InchesToPixels(0.495), 48);
    EXPECT_EQ(InchesToPixels(-0.6), -58); // -57.6: the nearest pixel, not toward zero
    EXPECT_EQ(InchesToPixels(-0.005), 0); // -0.48
    EXPECT_EQ(InchesToPixels(1e300), INT_MAX);
    EXPECT_EQ(InchesToPixels(-1e300), INT_MIN);
    EXPECT_EQ(PointTenthsToPixels(120), 16); // 12 pt at 96 dpi

    g_screenDpi = 120;
    EXPECT_EQ(InchesToPixels(1.0), 120);
    EXPECT_DOUBLE_EQ(PixelsToInches(60), 0.5);
    g_screenDpi = 0;
    EXPECT_EQ(InchesToPixels(123.4), 0);
}

// Hundredths round to the nearest on both sides of zero (the dialogs show typed lengths
// again through them); point sizes add 0.5 and truncate, so below zero they go toward zero.
TEST_F(Units, TwoDecimalsAndPointSizes) {
    const double decimals[][2] = {
        // clang-format off
        {1.234, 1.23},
        {1.236, 1.24},
        {-1.237, -1.24},
        {-1.232, -1.23},
        {-0.004, 0.0},
        {0.005001, 0.01},
        // clang-format on
    };
    for (const auto &d : decimals)
        EXPECT_DOUBLE_EQ(RoundTo2Decimals(d[0]), d[1]) << d[0];
    const int points[][2] = {
        // clang-format off
        {120, 16},
        {125, 17},
        {-125, -16},
        {-120, -15},
        {-4, 0},
        {0, 0},
        // clang-format on
    };
    for (const auto &p : points)
        EXPECT_EQ(PointTenthsToPixels(p[0]), p[1]) << p[0];
    g_screenDpi = 0;
    EXPECT_EQ(PointTenthsToPixels(240), 0);
}

struct EscapeCase {
    const char *name;
    const wchar_t *plain;
    const wchar_t *escaped;
    const wchar_t *readBack; // lone line breaks come back as CR LF
};

class Escapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escapes, BothWays) {
    CString s = GetParam().plain;
    EscapeText(s);
    EXPECT_EQ(s, CString(GetParam().escaped));
    UnescapeText(s);
    EXPECT_EQ(s, CString(GetParam().readBack));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Escapes,
    ::testing::Values(
        EscapeCase{"every_escape", L"a:b;c,d|e#f\r\ng", L"a\\colonb\\semicolonc\\commad\\bare\\hashf\\newlineg", L"a:b;c,d|e#f\r\ng"},
        EscapeCase{"empty", L"", L"", L""},
        EscapeCase{"plain", L"plain 한글 text", L"plain 한글 text", L"plain 한글 text"},
        EscapeCase{"repeated", L"::", L"\\colon\\colon", L"::"},
        EscapeCase{"backslash_alone", L"a\\b", L"a\\b", L"a\\b"},
        EscapeCase{"lone_lf", L"one\ntwo", L"one\\newlinetwo", L"one\r\ntwo"},
        EscapeCase{"lone_cr", L"one\rtwo", L"one\\newlinetwo", L"one\r\ntwo"},
        EscapeCase{"mixed_breaks", L"\r\r\n\n", L"\\newline\\newline\\newline", L"\r\n\r\n\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// An edit's limit counts a text as the object it goes into keeps it: so a field filled to
// the longest text an object keeps is kept whole, and read back whole at the next open.
TEST(EditLimit, CountsWhatTheObjectKeeps) {
    // clang-format off
    const std::wstring texts[] = {
        L"",
        L"한글 text",
        L"one\ntwo",
        L"one\r\ntwo",
        L"one\rtwo",
        L"\r\r\n\n\n\r",
        std::wstring(L"a\0b", 3),
        std::wstring(text::kMaxObjectText - 1, L'x') + L"\n",
    };
    // clang-format on
    for (const std::wstring &t : texts) {
        CString kept = CString(t);
        text::NormalizeEnteringText(kept);
        EXPECT_EQ(platform::EditTextLength(t), static_cast<size_t>(kept.GetLength())) << kept.ToUtf8();
    }
    CString full(std::wstring(text::kMaxObjectText - 2, L'x') + L"\n");
    ASSERT_EQ(platform::EditTextLength(full.str()), static_cast<size_t>(text::kMaxObjectText));
    text::NormalizeEnteringText(full);
    EXPECT_FALSE(text::CutLongText(full));
}

struct FitCase {
    const char *name;
    const wchar_t *before, *inserted, *after;
    size_t limit;
    size_t fitting;
};

class EditFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(EditFit, TakesWhatFits) {
    const FitCase &c = GetParam();
    EXPECT_EQ(platform::FittingPrefix(c.before, c.inserted, c.after, c.limit), c.fitting);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, EditFit,
    ::testing::Values(
        FitCase{"all_fits", L"ab", L"cd", L"ef", 6, 2},
        FitCase{"typing_stops_at_the_limit", L"abcd", L"e", L"", 4, 0},
        FitCase{"a_paste_goes_in_as_far_as_it_fits", L"ab", L"cdefg", L"h", 6, 3},
        FitCase{"a_line_break_takes_two", L"abc", L"\n", L"", 4, 0},
        FitCase{"a_line_break_at_the_last_two", L"ab", L"\nc", L"", 4, 1},
        FitCase{"a_pasted_cr_lf_takes_two", L"ab", L"\r\nc", L"", 3, 0},
        FitCase{"cr_lf_counts_two_when_pasted_whole", L"ab", L"\r\nc", L"", 4, 2},
        FitCase{"cr_before_joins_an_lf_typed_after_it", L"ab\r", L"\n", L"", 4, 1},
        FitCase{"typing_between_cr_and_lf_makes_two_breaks", L"a\r", L"x", L"\nb", 5, 0},
        FitCase{"already_over_takes_nothing", L"abcdef", L"x", L"", 4, 0},
        FitCase{"korean_counts_one_a_character", L"", L"가나다라", L"", 3, 3}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(Escapes, EscapeWordsAlreadyInTheTextAreNotProtected) {
    CString s = L"x\\comma";
    EscapeText(s);
    EXPECT_EQ(s, CString(L"x\\comma"));
    UnescapeText(s);
    EXPECT_EQ(s, CString(L"x,"));

    CString upper = L"\\Comma\\BAR";
    UnescapeText(upper);
    EXPECT_EQ(upper, CString(L"\\Comma\\BAR"));
}

// A text that reads back as it is at a glance (no backslash, no line break) is the same once
// escaped and unescaped, with the file's escapes and with the header's; every text that is
// not has a backslash or a line break that can change it.
TEST(Escapes, ATextThatReadsBackAsItIsDoesSoBothWays) {
    const struct Case {
        const wchar_t *text;
        bool asItIs;
    } cases[] = {
        {L"", true},
        {L"a:b;c,d|e#f 한글", true},
        {L"x\\comma", false},    // reads back as "x,"
        {L"a\rb", false},        // reads back with CR LF
        {L"a\nb", false},        // the same
        {L"a\r\nb", false},      // reads back as it is, but not at a glance
        {L"back\\slash", false}, // the same
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        EXPECT_EQ(text::ReadsBackAsItIs(c.text), c.asItIs);
        CString tail = c.text, header = c.text;
        EscapeText(tail);
        UnescapeText(tail);
        text::EscapeHeaderText(header);
        text::UnescapeHeaderText(header);
        if (c.asItIs) {
            EXPECT_EQ(tail, CString(c.text));
            EXPECT_EQ(header, CString(c.text));
        }
    }
}

// A field read from a file is unescaped and cut in one pass, which stops where the cut falls:
// it keeps what undoing the escapes and then cutting keeps, escapes at the cut and line
// breaks across it included, with the file's escapes and with the header's.
TEST(Escapes, OneReadUndoesAndCutsAsTheTwoStepsDo) {
    const size_t max = text::kMaxObjectText;
    const std::wstring x(max, L'x');
    auto repeat = [](const std::wstring &piece, size_t times) {
        std::wstring out;
        for (size_t i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const std::wstring fields[] = {
        L"",
        L"a\\colonb\\semicolonc\\commad\\bare\\hashf\\newlineg",
        L"\\\\colon\\",
        L"\\colo\\x\\Comma\\",
        x.substr(0, max - 1) + L"\\newliney", // the CR last, the LF past the cut: both go
        x.substr(0, max - 2) + L"\\newline",  // as long as is kept
        x + L"\\colon",
        x.substr(0, max - 1) + L"\\bar\\hash",
        x.substr(0, max - 1) + L"\\",
        repeat(L"\\comma", max + 3),
        repeat(L"\\newline", max / 2 + 1),
        x + x,
    };
    for (const std::wstring &field : fields) {
        SCOPED_TRACE(field.size());
        CString twoSteps = field, headerTwoSteps = field;
        UnescapeText(twoSteps);
        const bool cut = text::CutLongText(twoSteps);
        text::UnescapeHeaderText(headerTwoSteps);
        const bool headerCut = text::CutLongText(headerTwoSteps);

        bool oneCut = !cut, oneHeaderCut = !headerCut;
        EXPECT_EQ(text::UnescapedText(field, oneCut), twoSteps);
        EXPECT_EQ(oneCut, cut);
        EXPECT_EQ(text::UnescapedHeaderText(field, oneHeaderCut), headerTwoSteps);
        EXPECT_EQ(oneHeaderCut, headerCut);
    }
}

struct TokenCase {
    const char *name;
    const wchar_t *text;
    std::vector<std::wstring> pieces;
};

class Tokenizer : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokenizer, KeepsEveryPiece) {
    const CFieldTokenizer tok(GetParam().text, L",");
    ASSERT_EQ(tok.GetCount(), static_cast<int>(GetParam().pieces.size()));
    for (int i = 0; i < tok.GetCount(); ++i)
        EXPECT_EQ(tok[i].str(), GetParam().pieces[static_cast<size_t>(i)]);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Tokenizer,
    ::testing::Values(
        TokenCase{"empty", L"", {L""}},
        TokenCase{"one", L"a", {L"a"}},
        TokenCase{"empty_middle", L"a,,b", {L"a", L"", L"b"}},
        TokenCase{"trailing", L"a,", {L"a", L""}}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(Tokenizer, NumbersSaturateAndOutOfRangeIndicesGiveNothing) {
    const CFieldTokenizer tok(L"99999999999,-99999999999,1e999,2.5,x", L",");
    int i = 7;
    double d = 7;
    CString s = L"keep";
    EXPECT_TRUE(tok.GetField(0, i));
    EXPECT_EQ(i, INT_MAX);
    tok.GetField(1, i);
    EXPECT_EQ(i, INT_MIN);
    EXPECT_FALSE(tok.GetField(2, d));
    EXPECT_EQ(d, 0.0);
    EXPECT_TRUE(tok.GetField(3, d));
    EXPECT_EQ(d, 2.5);
    tok.GetField(99, s);
    EXPECT_EQ(s, CString());
    tok.GetField(-1, i);
    EXPECT_EQ(i, 0);
}

} // namespace
