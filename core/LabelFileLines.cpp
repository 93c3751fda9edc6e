#include "core/LabelFileLines.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/FileReasons.h"

namespace core {
namespace {

bool IsLineBreak(char16_t u) {
    return u == u'\r' || u == u'\n';
}
bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

LabelFileLines::LabelFileLines(std::string_view bytes)
    : m_data(bytes.data()), m_size(bytes.size()), m_end(true) {
    Take(bytes.data(), bytes.size(), 0);
}

LabelFileLines::LabelFileLines(Source source, size_t limit, uint64_t expected, size_t bufferBytes)
    : m_source(std::move(source)), m_limit(limit), m_expected(std::min<uint64_t>(expected, limit)) {
    // Room for a surrogate pair and the odd byte of a unit cut by a read, at least.
    m_buffer.resize(std::max<size_t>(bufferBytes, 8));
    m_data = m_buffer.data();
}

int LabelFileLines::ByteLines() const {
    const uint64_t lines = m_lineFeeds + (m_total > 0 && !m_lastIsLineFeed);
    return static_cast<int>(std::min<uint64_t>(lines, INT_MAX));
}

void LabelFileLines::Take(const char *bytes, size_t count, uint64_t offset) {
    // Line feeds are few: each is found with a call that looks at many bytes at once.
    for (const char *at = bytes, *end = bytes + count;
         (at = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(end - at)))) != nullptr;
         ++at)
        ++m_lineFeeds;
    // Looked for until found, which in a label file is at its first character.
    for (size_t i = 0; i < count && !m_ascii; ++i) {
        // A unit's high byte: its low byte came just before, maybe with the last read.
        if ((offset + i) % 2 == 1 && bytes[i] == 0) {
            const auto low = static_cast<unsigned char>(i > 0 ? bytes[i - 1] : m_lastByte);
            m_ascii = low > 0 && low < 0x80;
        }
    }
    if (count > 0) {
        m_lastByte = bytes[count - 1];
        m_lastIsLineFeed = m_lastByte == '\n';
    }
    m_total = offset + count;
}

size_t LabelFileLines::AtHand() const {
    const size_t bytes = m_size - m_pos;
    return bytes / 2 + (m_end && bytes % 2 == 1);
}

size_t LabelFileLines::Fill(size_t units) {
    while (!m_end && AtHand() < units) {
        // What is left moves to the front, a whole number of units and maybe half of one.
        if (m_pos > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_size - m_pos);
            m_size -= m_pos;
            m_pos = 0;
        }
        if (m_size == m_buffer.size()) {
            // A caller never asks for more than the buffer holds; this is only a guard.
            break;
        }
        const std::ptrdiff_t n = m_source(m_buffer.data() + m_size, m_buffer.size() - m_size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_why = platform::FileReason(errno);
            m_end = true;
            m_size = m_pos = 0;
            break;
        }
        if (n == 0) {
            m_end = true;
            break;
        }
        const auto count = static_cast<size_t>(n);
        if (m_total + count > m_limit) {
            m_why = platform::TooLargeReason(m_limit);
            m_end = true;
            m_size = m_pos = 0;
            break;
        }
        Take(m_buffer.data() + m_size, count, m_total);
        m_size += count;
    }
    return AtHand();
}

char16_t LabelFileLines::Unit(size_t k) const {
    const size_t at = m_pos + 2 * k;
    if (at + 1 >= m_size)
        return kReplacement; // the odd byte at the end of the file
    return static_cast<char16_t>(static_cast<unsigned char>(m_data[at]) |
                                 (static_cast<unsigned char>(m_data[at + 1]) << 8));
}

void LabelFileLines::Advance(size_t units) {
    m_pos = std::min(m_size, m_pos + 2 * units);
}

bool LabelFileLines::SkipNuls() {
    for (;;) {
        const size_t n = Fill(1);
        if (n == 0)
            return false;
        size_t k = 0;
        while (k < n && Unit(k) == 0)
            ++k;
        Advance(k);
        if (k < n)
            return true;
    }
}

bool LabelFileLines::DecodeAtHand(std::wstring &line) {
    const size_t n = Fill(2);
    // While the file goes on, the last unit at hand waits for the one after it.
    const size_t usable = m_end ? n : n - 1;
    // The whole units at hand, read straight from the bytes; past them only the odd byte at
    // the end of the file, which is no line end.
    const auto *bytes = reinterpret_cast<const unsigned char *>(m_data + m_pos);
    const size_t whole = std::min(usable, (m_size - m_pos) / 2);
    auto unitAt = [bytes](size_t k) { return static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8)); };
    size_t stop = 0;
    while (stop < whole && !IsLineBreak(unitAt(stop)))
        ++stop;
    if (stop == whole)
        stop = usable;
    const size_t start = line.size();
    line.resize(start + stop);
    wchar_t *at = line.data() + start;
    size_t k = 0;
    while (k < stop) {
        const char16_t u = k < whole ? unitAt(k) : Unit(k);
        if (u < 0xD800 || u > 0xDFFF) {
            if (u != 0)
                *at++ = static_cast<wchar_t>(u);
            ++k;
            continue;
        }
        // The unit after the last one decoded may complete a pair: it is at hand.
        if (IsHigh(u) && k + 1 < n && IsLow(Unit(k + 1))) {
            *at++ = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (Unit(k + 1) - 0xDC00));
            k += 2;
            continue;
        }
        *at++ = static_cast<wchar_t>(kReplacement);
        ++k;
    }
    line.resize(static_cast<size_t>(at - line.data()));
    Advance(k);
    if (stop < usable)
        return true;
    // A line that goes on past what is at hand: room for as much as the file has left, once,
    // rather than growing by halves with a copy each time.
    const uint64_t consumed = m_total - (m_size - m_pos);
    if (!m_end && m_expected > consumed) {
        const size_t rest = static_cast<size_t>((m_expected - consumed) / 2 + 1);
        if (line.capacity() < line.size() + rest)
            line.reserve(line.size() + rest);
    }
    return false;
}

bool LabelFileLines::Next(std::wstring &line) {
    line.clear();
    if (Failed() || !SkipNuls())
        return false;
    for (;;) {
        if (DecodeAtHand(line))
            break;
        if (Failed() || (m_end && AtHand() == 0))
            return !Failed();
    }
    const char16_t brk = Unit(0);
    Advance(1);
    if (brk == u'\r' && SkipNuls())
        Advance(IsHigh(Unit(0)) && Fill(2) > 1 && IsLow(Unit(1)) ? 2 : 1);
    return !Failed();
}

} // namespace core
