/*
 * Checks the text codec's conversions between wide strings and UTF-16LE, UTF-8 and CP949 byte
 * strings, in each direction against fixed bytes and by round trip. Broken input is tried case by
 * case: the decoders turn each bad unit into U+FFFD without swallowing the valid characters around
 * it, and the CP949 encoder writes '?' for characters it cannot map. Two local helpers build byte
 * strings from integer lists and print bytes as spaced upper-case hex, so a failure shows the
 * exact bytes.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/MfcString.h"

using namespace platform;

namespace {

// Writes each byte as two upper-case hex digits, high nibble first, with single spaces between
// bytes; 0x0D gives "0D" and an empty input gives an empty string.
std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Each int is narrowed to char, so values from 0x80 to 0xFF keep their low byte, and zero bytes
// stay inside the string where a C string literal would end it.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

} // namespace

TEST(Utf16Le, RoundTripKeepsSurrogatePairs) {
    // Characters past U+FFFF, including the first and the last supplementary code points, must
    // come out as surrogate pairs: U+1F600 minus 0x10000 is 0xF600, which gives high D83D and low
    // DE00, written low byte first as 3D D8 00 DE.
    const std::wstring text = L"A가\U0001F600\r\n\U00010000\U0010FFFF\uFFFF";
    const std::string bytes = WideToUtf16Le(text);
    EXPECT_EQ(Hex(bytes), "41 00 00 AC 3D D8 00 DE 0D 00 0A 00 00 D8 00 DC FF DB FF DF FF FF");
    EXPECT_EQ(Utf16LeToWide(bytes), text);
    EXPECT_EQ(Utf16LeToWide(""), L"");
}

TEST(Utf16Le, BrokenInputBecomesReplacementCharacters) {
    struct Case {
        const char *name;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"odd byte count", Bytes({0x41, 0x00, 0x42}), L"A\uFFFD"},
        {"single byte", Bytes({0x41}), L"\uFFFD"},
        {"lone high surrogate at the end", Bytes({0x41, 0x00, 0x3D, 0xD8}), L"A\uFFFD"},
        {"high surrogate before a plain unit", Bytes({0x3D, 0xD8, 0x41, 0x00}), L"\uFFFDA"},
        {"lone low surrogate", Bytes({0x00, 0xDE, 0x41, 0x00}), L"\uFFFDA"},
        {"two high surrogates then a low", Bytes({0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE}), L"\uFFFD\U0001F600"},
        {"pair then odd byte", Bytes({0x3D, 0xD8, 0x00, 0xDE, 0x0D}), L"\U0001F600\uFFFD"},
    };
    // In every case only the broken unit is replaced: a high surrogate not followed by a low one
    // gives one U+FFFD and the next unit is decoded on its own, and a trailing odd byte adds one
    // more U+FFFD.
    for (const Case &c : cases)
        EXPECT_EQ(Utf16LeToWide(c.bytes), c.text) << c.name;
}

TEST(Utf16Le, WideTextThatIsNoCharacterIsWrittenAsReplacement) {
    // wchar_t holds 32 bits here; a lone surrogate or a value past U+10FFFF cannot be
    // written as UTF-16 and must not produce a broken file.
    const std::wstring text{L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'b'};
    // Each of the two values becomes U+FFFD, written as FD FF, and the letters on either side keep
    // their places.
    EXPECT_EQ(Hex(WideToUtf16Le(text)), "61 00 FD FF FD FF 62 00");
}

TEST(Utf8, DecodingRefusesWhatIsNotUtf8) {
    struct Case {
        const char *name;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"Korean and emoji", "\xea\xb0\x80\xf0\x9f\x98\x80", L"가\U0001F600"},
        {"stray continuation", "a\x80z", L"a\uFFFDz"},
        {"cut sequence keeps the next character", "\xea\xb0z", L"\uFFFDz"},
        {"overlong slash", "\xc0\xafz", L"\uFFFDz"},
        {"overlong three bytes", "\xe0\x80\xaf", L"\uFFFD"},
        {"encoded surrogate", "\xed\xa0\x80", L"\uFFFD"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", L"\uFFFD"},
        {"cut at the end", "ab\xf0\x9f\x98", L"ab\uFFFD"},
        {"CP949 bytes", "\xb0\xa1", L"\uFFFD\uFFFD"},
    };
    // In these cases a sequence cut short by a byte that cannot continue it gives one U+FFFD, and
    // that byte is read again, so the 'z' survives; overlong forms, encoded surrogates and values
    // past U+10FFFF each give a single U+FFFD, and CP949 bytes give one per byte.
    for (const Case &c : cases)
        EXPECT_EQ(Utf8ToWide(c.bytes), c.text) << c.name;
    EXPECT_EQ(WideToUtf8(L"가\U0001F600"), "\xea\xb0\x80\xf0\x9f\x98\x80");
    // A lone surrogate in the wide string is written as the three UTF-8 bytes of U+FFFD and never
    // as an encoded surrogate.
    EXPECT_EQ(WideToUtf8(std::wstring{static_cast<wchar_t>(0xDC00)}), "\xef\xbf\xbd");
}

TEST(Cp949, KoreanTextForThePrinter) {
    struct Case {
        const wchar_t *text;
        const char *hex;
    } cases[] = {
        {L"가", "B0 A1"},
        {L"한글 Label", "C7 D1 B1 DB 20 4C 61 62 65 6C"},
        {L"똠", "8C 63"}, // outside KS X 1001: CP949's extended area
        {L"\"A93\",", "22 41 39 33 22 2C"},
        {L"", ""},
    };
    // Each case is encoded and then decoded again, so the table checks both directions; the empty
    // case shows that empty input writes nothing.
    for (const Case &c : cases) {
        const std::string bytes = WideToCp949(c.text);
        EXPECT_EQ(Hex(bytes), c.hex) << CString(c.text);
        EXPECT_EQ(Cp949ToWide(bytes), c.text) << c.hex;
    }
}

TEST(Cp949, UnmappableCharactersBecomeQuestionMarksAndTheRestArrives) {
    // The emoji has no CP949 form and becomes a single '?', and the Korean characters on both
    // sides are still written as their two-byte pairs.
    EXPECT_EQ(WideToCp949(L"가\U0001F600나"), "\xb0\xa1?\xb3\xaa");
    EXPECT_EQ(WideToCp949(L"a\u0E01b"), "a?b"); // Thai
    EXPECT_EQ(WideToCp949(std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}), "a?b");
}

TEST(Cp949, BrokenBytesDecodeWithoutEatingTheirNeighbours) {
    struct Case {
        const char *name;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        // clang-format off
        {"lead byte at the end", "a\xb0", L"a\uFFFD"},
        {"lead byte before a space", "\xb0 A", L"\uFFFD A"},
        {"extended pair with an ASCII trail", "\xb0" "A", L"\uCE9A"},
        {"undefined single byte", "\x80z", L"\uFFFDz"},
        {"0xFF", "\xffz", L"\uFFFDz"},
        // clang-format on
    };
    // A lead byte followed by a space or by the end gives U+FFFD and leaves the space in place, a
    // lead byte followed by an ASCII letter forms one extended-area character, and bytes that can
    // start no character give one U+FFFD each.
    for (const Case &c : cases)
        EXPECT_EQ(Cp949ToWide(c.bytes), c.text) << c.name;
}
