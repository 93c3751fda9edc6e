/*
 * Exercises the CString replacement and its FormatString helper against MFC and Windows behaviour.
 * It covers printf-style conversions with their Windows meanings, UTF-8 decoding of narrow text,
 * and numbers that keep a decimal point under any locale. It also covers MFC's clamping rules for
 * Mid, Left, Right, GetAt, Tokenize, Replace, Find, Insert and Delete. Most tests build a table of
 * got/want pairs, so every case is checked and a failure prints the actual text as UTF-8. The
 * comma-locale test changes the process locale and LOCPATH and restores both at its end.
 */
#include "platform/MfcString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/TempFolder.h"

// glibc keeps the LOCPATH list that setlocale builds for the rest of the process; the leak
// checker would blame it on the comma-locale test below.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:__argz_add_sep\n";
}

namespace {

// Converts to UTF-8 only so a failing wide result can be streamed into gtest's narrow failure
// message.
std::string Utf8(const CString &s) {
    return s.ToUtf8();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Format keeps the Windows meaning of the conversions

TEST(CStringFormat, StringAndCharacterConversionsHaveTheWindowsMeaning) {
    const wchar_t *wide = L"가나다";
    const char *narrow = "\xea\xb0\x80 utf8"; // "가 utf8"
    // In a wide format the Windows rules apply: %s and %c take wide arguments and %S and %C take
    // narrow ones, while h forces narrow and l or w forces wide. Width, left-justify, precision
    // and star arguments work on characters, and null string pointers print as (null).
    struct Case {
        CString got;
        const wchar_t *want;
    } cases[] = {
        // clang-format off
        {FormatString(L"[%s]", wide), L"[가나다]"},
        {FormatString(L"[%ls|%ws]", wide, wide), L"[가나다|가나다]"},
        {FormatString(L"[%S]", narrow), L"[가 utf8]"},
        {FormatString(L"[%hs]", narrow), L"[가 utf8]"},
        {FormatString(L"[%lS]", wide), L"[가나다]"},
        {FormatString(L"[%c%c]", L'가', L'A'), L"[가A]"},
        {FormatString(L"[%C%hc]", 'x', 'y'), L"[xy]"},
        {FormatString(L"[%lc%wc]", L'나', L'다'), L"[나다]"},
        {FormatString(L"[%5s|%-5s|%.2s]", L"ab", L"ab", wide), L"[   ab|ab   |가나]"},
        {FormatString(L"[%*s|%-*s|%.*s]", 4, L"a", 3, L"b", 1, L"xyz"), L"[   a|b  |x]"},
        {FormatString(L"[%3c]", L'z'), L"[  z]"},
        {FormatString(L"[%s|%S]", static_cast<const wchar_t *>(nullptr), static_cast<const char *>(nullptr)), L"[(null)|(null)]"},
        {FormatString(L"100%%"), L"100%"},
        {FormatString(L"%s:%f,%f,%s,%i;", L"text", 1.5, -0.25, L"a\\comma", 7), L"text:1.500000,-0.250000,a\\comma,7;"},
        // clang-format on
    };
    // Each FormatString call already ran when the array was built, so one failing case does not
    // stop the others from being checked.
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << Utf8(c.got);
}

// Narrow text that is not valid UTF-8, and narrow characters above 0x7F, must not make the
// whole result vanish: the bad bytes become U+FFFD and the rest stays.
TEST(CStringFormat, BadNarrowTextIsReplacedNotLost) {
    // Each invalid byte gets its own U+FFFD: the two bytes between x and y become two replacement
    // characters while the surrounding letters survive.
    EXPECT_EQ(FormatString(L"a%Sb", "x\xff\xfey"), L"ax\uFFFD\uFFFDyb");
    // A lone narrow char above 0x7F is not a complete UTF-8 sequence, so %C yields a single
    // U+FFFD.
    EXPECT_EQ(FormatString(L"a%Cb", '\xe9'), L"a\uFFFDb");
    EXPECT_EQ(FormatString(L"%S", "\xb0\xa1"), L"\uFFFD\uFFFD"); // CP949 bytes are not UTF-8
}

TEST(CStringFormat, NumbersFollowTheWindowsSizes) {
    // Worked case for %hd and %hu: 70000 - 65536 = 4464, so both short readings print 4464. In the
    // float row, %2.0f of 2.5 prints " 2", so the halfway case rounds to even.
    struct Case {
        CString got;
        const wchar_t *want;
    } cases[] = {
        // clang-format off
        {FormatString(L"%d|%i|%u|%x|%X|%o", -5, 42, 4000000000u, 255, 255, 8), L"-5|42|4000000000|ff|FF|10"},
        {FormatString(L"%02d:%03d|%-4d|%+d|% d", 7, 5, 3, 9, 9), L"07:005|3   |+9| 9"},
        {FormatString(L"%02X%04x|%#x", 0xAB, 0x1f, 16), L"AB001f|0x10"},
        // "l" is 32 bits on Windows: LONG and DWORD values print as written.
        {FormatString(L"%ld|%lu|%lx", LONG(-1), DWORD(0xFFFFFFFFu), DWORD(0x8000)), L"-1|4294967295|8000"},
        {FormatString(L"%I64d|%lld|%I64u", -9000000000LL, 9000000000LL, 18000000000ULL), L"-9000000000|9000000000|18000000000"},
        {FormatString(L"%hd|%hu", 70000, 70000), L"4464|4464"},
        {FormatString(L"%Iu|%zu", size_t(5), size_t(6)), L"5|6"},
        {FormatString(L"%*d|%-*d|%.*f", 5, 1, 3, 2, 2, 3.14159), L"    1|2  |3.14"},
        {FormatString(L"%f|%.2f|%2.1f|%2.0f|%g|%e", 1.0, 2.345, 9.96, 2.5, 0.5, 1e10), L"1.000000|2.35|10.0| 2|0.5|1.000000e+10"},
        {FormatString(L"%5.1f|%-6.2f|%+.1f", 3.14159, 2.5, 1.0), L"  3.1|2.50  |+1.0"},
        // clang-format on
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << Utf8(c.got);
}

// A trailing %, a flag with no conversion and an unknown conversion letter are copied through as
// literal text without consuming arguments, and a null format gives an empty string.
TEST(CStringFormat, MalformedFormatsStayText) {
    EXPECT_EQ(FormatString(L"50%"), L"50%");
    EXPECT_EQ(FormatString(L"a%-5"), L"a%-5");
    EXPECT_EQ(FormatString(L"a%yb"), L"a%yb");
    EXPECT_EQ(FormatString(nullptr), L"");
}

// 5000 wide characters plus two brackets give length 5002, so the result must grow past any small
// buffer. AppendFormat adds to the existing text, while a second Format replaces it, as t shows.
TEST(CStringFormat, LongResultsAndAppend) {
    const std::wstring big(5000, L'가');
    CString s = FormatString(L"<%s>", big.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
    EXPECT_EQ(s.Right(2), CString(L"가>"));
    s.AppendFormat(L"%d%s", 12, L"ab");
    EXPECT_EQ(s.Right(6), CString(L"가>12ab"));
    CString t;
    t.Format(L"%s", L"x");
    t.Format(L"%s", L"y");
    EXPECT_EQ(t, L"y");
}

// The process locale may use a comma (GTK sets LC_NUMERIC from the environment); the
// program's numbers must still be written with a point.
TEST(CStringFormat, DecimalPointUnderACommaLocale) {
    // Passing nullptr only queries the locale; the result is copied into a std::string because the
    // next setlocale call may overwrite the returned buffer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // Common locales whose decimal separator is a comma; the first one the system has installed is
    // kept.
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    bool comma = false;
    for (const char *n : names)
        if (std::setlocale(LC_ALL, n)) {
            comma = true;
            break;
        }
    if (!comma) {
        // Not generated on this machine: build one in a private folder if the sources exist.
        const std::string dir = platform::TempFolder();
        // localedef compiles the de_DE definition with the UTF-8 charset into the temp folder; its
        // output is discarded and only the exit status is used.
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (!dir.empty() && std::system(cmd.c_str()) == 0) {
            // LOCPATH makes glibc search the temp folder for locales, so setlocale can find the
            // one just built.
            setenv("LOCPATH", dir.c_str(), 1);
            comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        }
    }
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma available";
    char probe[32];
    // The probe proves the C library itself now writes a comma, so the checks below really test
    // that FormatString ignores LC_NUMERIC.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale did not switch to a comma";

    EXPECT_EQ(FormatString(L"%f,%.2f,%g,%e", 1.5, -2.25, 0.125, 1e-3), L"1.500000,-2.25,0.125,1.000000e-03");
    EXPECT_EQ(FormatString(L"%d %s", 1234567, L"가"), L"1234567 가");

    // Restores the locale recorded at the start and drops LOCPATH, so later tests run with the
    // original settings.
    std::setlocale(LC_ALL, before.c_str());
    unsetenv("LOCPATH");
}

// ---------------------------------------------------------------------------------------
// Substrings clamp as MFC does

TEST(CStringParts, MidLeftRightClamp) {
    // Five syllables at indexes 0 to 4.
    const CString s = L"가나다라마";
    // A negative start clamps to 0 and keeps the count, so Mid(-3, 2) gives the first two
    // characters. A start at or past the length, or a negative count, gives empty. A count running
    // past the end, even 0x7FFFFFFF, is cut at the end.
    struct Case {
        CString got;
        const wchar_t *want;
    } cases[] = {
        {s.Mid(1, 2), L"나다"},
        {s.Mid(-3, 2), L"가나"},
        {s.Mid(3, 100), L"라마"},
        {s.Mid(5, 1), L""},
        {s.Mid(99, 1), L""},
        {s.Mid(2, -1), L""},
        {s.Mid(2), L"다라마"},
        {s.Mid(-1), L"가나다라마"},
        {s.Mid(1, 0x7FFFFFFF), L"나다라마"},
        {s.Left(2), L"가나"},
        {s.Left(0), L""},
        {s.Left(-4), L""},
        {s.Left(99), L"가나다라마"},
        {s.Right(2), L"라마"},
        {s.Right(0), L""},
        {s.Right(-1), L""},
        {s.Right(99), L"가나다라마"},
        {CString().Mid(0, 3), L""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << Utf8(c.got);
    // GetAt outside 0..length-1 returns a null character instead of failing.
    EXPECT_EQ(s.GetAt(-1), L'\0');
    EXPECT_EQ(s.GetAt(5), L'\0');
    EXPECT_EQ(s[4], L'마');
}

TEST(CStringParts, TokenizeSkipsEmptyPiecesAndEndsWithMinusOne) {
    struct Case {
        const wchar_t *text;
        const wchar_t *delims;
        std::vector<std::wstring> tokens;
    } cases[] = {
        {L"a,b,,c", L",", {L"a", L"b", L"c"}},
        {L",,a;b,", L",;", {L"a", L"b"}},
        {L"one", L",", {L"one"}},
        {L"", L",", {}},
        {L",,,", L",", {}},
        {L"가 나\t다", L" \t", {L"가", L"나", L"다"}},
    };
    for (const Case &c : cases) {
        const CString s = c.text;
        std::vector<std::wstring> got;
        int pos = 0;
        // This is MFC's idiom: take the token, then test pos. The call that runs out of text
        // returns empty and sets pos to -1, and runs of delimiters yield no empty tokens.
        for (CString t = s.Tokenize(c.delims, pos); pos != -1; t = s.Tokenize(c.delims, pos)) {
            got.push_back(t.str());
            // Stops a Tokenize that never reports -1 from looping forever.
            ASSERT_LE(got.size(), 10u) << "no end";
        }
        EXPECT_EQ(got, c.tokens) << CString(c.text).ToUtf8();
    }
    // A start past the end or below zero ends at once, with an empty result and pos -1.
    int pos = 99;
    EXPECT_EQ(CString(L"abc").Tokenize(L",", pos), L"");
    EXPECT_EQ(pos, -1);
    pos = -5;
    EXPECT_EQ(CString(L"abc").Tokenize(L",", pos), L"");
    EXPECT_EQ(pos, -1);
}

// Replace scans the original text left to right and never rescans what it inserted, so a to aa on
// "aaa" counts 3 and gives six a's. Matches do not overlap, so aa to a on "aaaa" counts 2. An
// empty search string replaces nothing, and a null replacement acts as empty.
TEST(CStringParts, ReplaceCountsAndDoesNotRescan) {
    struct Case {
        const wchar_t *text;
        const wchar_t *from;
        const wchar_t *to;
        const wchar_t *want;
        int count;
    } cases[] = {
        {L"a:b:c", L":", L"\\colon", L"a\\colonb\\colonc", 2},
        {L"aaa", L"a", L"aa", L"aaaaaa", 3},
        {L"aaaa", L"aa", L"a", L"aa", 2},
        {L"\r\n\r\n", L"\r\n", L"\\newline", L"\\newline\\newline", 2},
        {L"abc", L"", L"x", L"abc", 0},
        {L"abc", L"b", L"", L"ac", 1},
        {L"abc", L"b", nullptr, L"ac", 1},
        {L"가나가", L"가", L"다", L"다나다", 2},
    };
    for (const Case &c : cases) {
        CString s = c.text;
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << CString(c.text).ToUtf8();
        EXPECT_EQ(s, c.want) << s.ToUtf8();
    }
    CString s = L"a-b-c";
    EXPECT_EQ(s.Replace(L'-', L'+'), 2);
    EXPECT_EQ(s, L"a+b+c");
}

TEST(CStringParts, FindTrimInsertDelete) {
    // The two leading spaces put 가 at index 2, so the letter a sits at 3 and 5 and 나 at 4.
    const CString s = L"  가a나a  ";
    EXPECT_EQ(s.Find(L'a'), 3);
    EXPECT_EQ(s.Find(L'a', 4), 5);
    EXPECT_EQ(s.Find(L'a', 99), -1);
    // A negative start returns -1 here rather than clamping to 0 as Mid does.
    EXPECT_EQ(s.Find(L'a', -1), -1);
    EXPECT_EQ(s.Find(L"나a"), 4);
    EXPECT_EQ(s.Find(L"x"), -1);
    EXPECT_EQ(s.ReverseFind(L'a'), 5);
    // FindOneOf returns the first position holding any listed character: 가 at 2 comes before 나 at
    // 4.
    EXPECT_EQ(s.FindOneOf(L"나가"), 2);
    CString t = s;
    EXPECT_EQ(t.Trim(), L"가a나a");
    CString u = L"xxabcxx";
    EXPECT_EQ(u.Trim(L'x'), L"abc");
    // Trim changed u in place to "abc". Insert clamps its index into 0..length and returns the new
    // length: at -3 the bracket goes first (length 4), and at 99 it is appended (length 5).
    EXPECT_EQ(u.Insert(-3, L'['), 4);
    EXPECT_EQ(u.Insert(99, L"]"), 5);
    EXPECT_EQ(u, L"[abc]");
    // Delete(1, 99) removes everything after the bracket, and a start past the end removes
    // nothing; both return the remaining length, 1.
    EXPECT_EQ(u.Delete(1, 99), 1);
    EXPECT_EQ(u.Delete(99, 1), 1);
    EXPECT_EQ(u, L"[");
    EXPECT_EQ(CString(L"ABC").CompareNoCase(L"abc"), 0);
    EXPECT_LT(CString(L"abc").CompareNoCase(L"ABD"), 0);
}

// Narrow constructors decode UTF-8, so the four-byte sequence becomes one code point beyond the
// BMP and invalid bytes become U+FFFD; ToUtf8 encodes back to the same bytes.
TEST(CStringParts, NarrowConstructionIsUtf8) {
    EXPECT_EQ(CString("\xea\xb0\x80\xf0\x9f\x98\x80"), L"가\U0001F600");
    EXPECT_EQ(CString(std::string("a\xff")), L"a\uFFFD");
    EXPECT_EQ(CString(L"가\U0001F600").ToUtf8(), "\xea\xb0\x80\xf0\x9f\x98\x80");
    EXPECT_EQ(CString(static_cast<const wchar_t *>(nullptr)), L"");
}
