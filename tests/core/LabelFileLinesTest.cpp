// The lines of a label file read a piece at a time are the lines of its whole text: the
// bytes decoded as one (platform::Utf16LeToWide), the NULs taken out, the text split where a
// line ends at LF or at CR with the character after it. Pieces of any size, cut anywhere
// (inside a code unit, between the halves of a pair, between a CR and what it takes), read
// the same lines as the bytes held whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/LabelFileLines.h"
#include "platform/FileReasons.h"
#include "platform/TextCodec.h"

namespace {

// The definition: the whole text, then its lines.
std::vector<std::wstring> WholeTextLines(const std::string &bytes) {
    std::wstring text = platform::Utf16LeToWide(bytes);
    std::erase(text, L'\0');
    std::vector<std::wstring> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != L'\r' && text[end] != L'\n')
            ++end;
        lines.push_back(text.substr(pos, end - pos));
        pos = end == text.size() ? end : std::min(end + (text[end] == L'\r' ? 2 : 1), text.size());
    }
    return lines;
}

std::vector<std::wstring> ReadLines(core::LabelFileLines &reader) {
    std::vector<std::wstring> lines;
    std::wstring line;
    while (reader.Next(line))
        lines.push_back(line);
    return lines;
}

// A source that hands the bytes out in pieces of the sizes given in turn.
core::LabelFileLines::Source Pieces(const std::string &bytes, std::vector<size_t> sizes) {
    return
        [&bytes, sizes, at = size_t(0), turn = size_t(0)](char *to, size_t room) mutable -> std::ptrdiff_t {
            const size_t n = std::min({room, bytes.size() - at, sizes[turn++ % sizes.size()]});
            std::memcpy(to, bytes.data() + at, n);
            at += n;
            return static_cast<std::ptrdiff_t>(n);
        };
}

// Bytes of the units that make the reading hard, in random order, and sometimes an odd byte
// at the end.
std::string RandomBytes(std::mt19937 &random, size_t units) {
    static const char16_t kUnits[] = {0, u'\r', u'\n', 0xD834, 0xDD1E, u'a', u',', 0x00E9, 0xAC00, u'\r'};
    std::string bytes;
    for (size_t i = 0; i < units; ++i) {
        const char16_t u = kUnits[random() % std::size(kUnits)];
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    if (random() % 3 == 0)
        bytes += static_cast<char>(random() % 256);
    return bytes;
}

TEST(LabelFileLines, PiecesOfAnySizeReadTheLinesOfTheWholeText) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = RandomBytes(random, random() % 40);
        const std::vector<std::wstring> expected = WholeTextLines(bytes);
        SCOPED_TRACE(::testing::Message() << "round " << round << ", " << bytes.size() << " bytes");

        core::LabelFileLines whole(bytes);
        EXPECT_EQ(ReadLines(whole), expected);

        // The smallest buffer there is, and pieces of one byte up.
        std::vector<size_t> sizes;
        for (int i = 0; i < 4; ++i)
            sizes.push_back(1 + random() % 7);
        core::LabelFileLines pieces(Pieces(bytes, sizes), bytes.size(), bytes.size(), 8 + random() % 8);
        EXPECT_EQ(ReadLines(pieces), expected);
        EXPECT_FALSE(pieces.Failed());
        EXPECT_EQ(pieces.Bytes(), bytes.size());
    }
}

// What the whole file holds, learnt as its pieces go by: whether any unit is an ASCII
// character (in any piece, at an even place only), and its lines as a text editor counts them.
TEST(LabelFileLines, TheFactsOfTheBytesAreThoseOfTheWholeFile) {
    struct Case {
        const char *what;
        std::string bytes;
        bool ascii;
        int byteLines;
    };
    const Case cases[] = {
        {"ASCII in UTF-16LE", std::string("a\0\n\0", 4), true, 2},
        {"UTF-8 text", "abc\ndef", false, 2},
        {"a byte of ASCII at an odd place", std::string("\x01\x41\x00", 3), false, 1},
        {"no line feed at the end", std::string("\n\0\n\0x", 5), true, 3},
        {"a NUL unit is no character", std::string("\0\0\0\0", 4), false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t piece = 1; piece <= c.bytes.size(); ++piece) {
            core::LabelFileLines lines(Pieces(c.bytes, {piece}), c.bytes.size(), c.bytes.size(), 8);
            ReadLines(lines);
            EXPECT_EQ(lines.HoldsUtf16LeText(), c.ascii) << piece;
            EXPECT_EQ(lines.ByteLines(), c.byteLines) << piece;
        }
    }
}

// A file that grows past the limit while it is read, or cannot be read on, is no label:
// the read fails and says why, and no line comes after.
TEST(LabelFileLines, AReadPastTheLimitOrThatFailsIsAFailedRead) {
    const std::string bytes = platform::WideToUtf16Le(L"line one\r\nline two\r\nline three\r\n");
    core::LabelFileLines tooLong(Pieces(bytes, {6}), bytes.size() - 1, bytes.size() - 1, 16);
    ReadLines(tooLong);
    EXPECT_TRUE(tooLong.Failed());
    EXPECT_EQ(tooLong.Why(), platform::TooLargeReason(bytes.size() - 1));

    // An interrupted read is asked again; a failed one ends the reading.
    int calls = 0;
    size_t at = 0;
    core::LabelFileLines broken(
        [&](char *to, size_t room) -> std::ptrdiff_t {
            ++calls;
            if (calls == 2 || calls == 4) {
                errno = calls == 2 ? EINTR : EIO;
                return -1;
            }
            const size_t n = std::min<size_t>(room, 10);
            std::memcpy(to, bytes.data() + at, n);
            at += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        bytes.size(), bytes.size(), 16);
    std::wstring first;
    ASSERT_TRUE(broken.Next(first));
    EXPECT_EQ(first, L"line one");
    ReadLines(broken);
    EXPECT_TRUE(broken.Failed());
    EXPECT_EQ(broken.Why(), platform::FileReason(EIO));
    std::wstring line;
    EXPECT_FALSE(broken.Next(line));
}

} // namespace
