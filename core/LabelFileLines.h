// The lines of a label file, read one at a time straight from its bytes into one buffer the
// caller keeps: a label of long lines is never held decoded whole, nor (read from its file)
// as a whole in bytes. The text is what platform::Utf16LeToWide makes of the bytes
// (surrogate pairs joined; a lone surrogate, and an odd byte at the end, U+FFFD) with every
// NUL left out; a line ends at LF, or at CR together with the character after it, as the
// archive's line reader has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace core {

class LabelFileLines {
public:
    // Where the bytes come from: at most `room` bytes into `to`; the count, 0 at the end of
    // the file, or -1 with errno set when reading failed.
    using Source = std::function<std::ptrdiff_t(char *to, size_t room)>;

    // The lines of bytes in memory (kept by the caller while the lines are read).
    explicit LabelFileLines(std::string_view bytes);
    // The lines of bytes read a piece at a time into a buffer of `bufferBytes`; more than
    // `limit` bytes in all fail the read. `expected` is the size the file had when it was
    // opened: a line longer than the buffer takes room for the rest of it at once.
    LabelFileLines(Source source, size_t limit, uint64_t expected, size_t bufferBytes = size_t(1) << 20);

    // The next line into `line` (its room kept for the next); false at the end of the text
    // when nothing was read, and once reading failed.
    bool Next(std::wstring &line);

    // Reading failed (a read error, or more bytes than the limit): what was read is not the
    // file, and Why says what happened.
    bool Failed() const { return !m_why.empty(); }
    const std::string &Why() const { return m_why; }

    // What the bytes read so far hold; after the last line, what the file holds.
    uint64_t Bytes() const { return m_total; }
    // Whether any code unit decodes to a character of 1 to 0x7F, as every label file's text
    // (keywords, numbers, commas) does and text in any other encoding does not.
    bool HoldsUtf16LeText() const { return m_ascii; }
    // The lines a text editor counts in the bytes in any encoding with LF line ends.
    int ByteLines() const;

private:
    static constexpr char16_t kReplacement = 0xFFFD;

    // The bytes from the reading place to the end of what is at hand, refilled from the source
    // until at least `units` code units are at hand or the file ends. An odd byte at the end
    // of the file counts as a unit (it decodes to U+FFFD). Answers the units at hand.
    size_t Fill(size_t units);
    size_t AtHand() const;
    char16_t Unit(size_t k) const;
    void Advance(size_t units);
    void Take(const char *bytes, size_t count, uint64_t offset);
    // Past the NULs at the reading place; false when the text ends there.
    bool SkipNuls();
    // Decodes units up to a line end or the end of what is at hand (keeping the last unit
    // back for a surrogate pair while the file goes on); true when it stopped at a line end.
    bool DecodeAtHand(std::wstring &line);

    const char *m_data = nullptr;
    size_t m_size = 0; // bytes at hand from m_data
    size_t m_pos = 0;  // the reading place in them, always at a code unit's start
    bool m_end = false;

    Source m_source;
    size_t m_limit = 0;
    uint64_t m_expected = 0;
    std::string m_buffer;

    uint64_t m_total = 0;
    uint64_t m_lineFeeds = 0;
    char m_lastByte = 0;
    bool m_lastIsLineFeed = false;
    bool m_ascii = false;
    std::string m_why;
};

} // namespace core
