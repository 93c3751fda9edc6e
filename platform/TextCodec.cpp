/*
 * Converts wide strings to and from UTF-8, UTF-16LE and CP949. The UTF forms are coded by hand,
 * and each malformed sequence becomes U+FFFD. CP949 goes through iconv one character at a time, so
 * an unmappable character affects only itself. Values above 0xFFFF are stored in a single wchar_t,
 * so a wide character here holds a whole code point.
 */
#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace platform {
namespace {
constexpr wchar_t kReplacement = 0xFFFD;

// Takes a valid scalar and picks the byte count from its range: U+20AC is below 0x10000, so it
// gives the three bytes E2 82 AC.
void AppendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Rejects surrogate code points and values past U+10FFFF.
bool IsValidScalar(char32_t c) {
    return c < 0x110000 && (c < 0xD800 || c > 0xDFFF);
}
} // namespace

std::wstring Utf8ToWide(std::string_view s) {
    std::wstring out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the count of continuation bytes: 110xxxxx one, 1110xxxx two,
        // 11110xxx three. A stray continuation byte or F8..FF gives -1 and one replacement.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j) {
            if (i + j >= s.size() || (static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80)
                break;
            c = (c << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
        }
        // A cut-short sequence gives one replacement and skips only the bytes read so far, so the
        // byte that broke it starts afresh: in E2 82 41, the 41 still comes out as 'A'.
        if (j <= static_cast<size_t>(extra)) {
            out += kReplacement;
            i += j;
            continue;
        }
        // Overlong forms fail the minimum for their length: C0 80 decodes to 0, below 0x80, and
        // gives U+FFFD.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        out += (IsValidScalar(c) && c >= kMin[extra]) ? static_cast<wchar_t>(c) : kReplacement;
        i += j;
    }
    return out;
}

std::string WideToUtf8(std::wstring_view w) {
    std::string out;
    out.reserve(w.size());
    for (wchar_t wc : w) {
        const auto c = static_cast<char32_t>(wc);
        // Surrogates and out-of-range values become U+FFFD, so every output is valid UTF-8.
        AppendUtf8(out, IsValidScalar(c) ? c : char32_t(kReplacement));
    }
    return out;
}

std::wstring Utf16LeToWide(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size() / 2 + 1);
    const size_t units = bytes.size() / 2;
    // Assembles a code unit low byte first.
    auto unit = [&](size_t k) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
    };
    for (size_t k = 0; k < units; ++k) {
        const char16_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const char16_t v = unit(k + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                ++k;
                continue;
            }
        }
        out += (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : static_cast<wchar_t>(u);
    }
    // The unpaired last byte of an odd-length input gives one replacement.
    if (bytes.size() % 2)
        out += kReplacement;
    return out;
}

void AppendUtf16Le(std::string &out, std::wstring_view w) {
    // Two bytes a character, four past the first plane: sized once, then filled in place.
    size_t units = w.size();
    for (wchar_t wc : w)
        units += static_cast<uint32_t>(wc) >= 0x10000 && IsValidScalar(static_cast<char32_t>(wc));
    const size_t start = out.size();
    out.resize(start + 2 * units);
    char *at = out.data() + start;
    auto put = [&](char16_t u) {
        *at++ = static_cast<char>(u & 0xFF);
        *at++ = static_cast<char>(u >> 8);
    };
    for (wchar_t wc : w) {
        auto c = static_cast<char32_t>(wc);
        if (!IsValidScalar(c))
            c = kReplacement;
        if (c >= 0x10000) {
            c -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (c >> 10)));
            put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            put(static_cast<char16_t>(c));
        }
    }
}

std::string WideToUtf16Le(std::wstring_view w) {
    std::string out;
    AppendUtf16Le(out, w);
    return out;
}

namespace {
// Converts one character at a time so that an unmappable one becomes '?' and the rest
// of the text still arrives.
std::string IconvEach(const char *to, const char *from, std::string_view in, size_t unit,
                      std::string_view bad) {
    std::string out;
    iconv_t cd = iconv_open(to, from);
    // If the converter cannot be opened, the result is empty, not a string of replacements.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    char buf[16];
    // Only whole units are converted; a partial unit at the end is dropped.
    for (size_t i = 0; i + unit <= in.size(); i += unit) {
        char *src = const_cast<char *>(in.data() + i);
        size_t srcLeft = unit;
        char *dst = buf;
        size_t dstLeft = sizeof buf;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            // Resets the converter's shift state so that the next character starts clean.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += bad;
            continue;
        }
        out.append(buf, sizeof buf - dstLeft);
    }
    iconv_close(cd);
    return out;
}
} // namespace

std::string WideToCp949(std::wstring_view w) {
    std::string utf32;
    utf32.reserve(w.size() * 4);
    // Builds the UTF-32LE input by hand, four bytes a character, low byte first.
    for (wchar_t wc : w) {
        const auto c = static_cast<uint32_t>(wc);
        for (int k = 0; k < 4; ++k)
            utf32 += static_cast<char>((c >> (8 * k)) & 0xFF);
    }
    return IconvEach("CP949", "UTF-32LE", utf32, 4, "?");
}

std::wstring Cp949ToWide(std::string_view bytes) {
    std::wstring out;
    iconv_t cd = iconv_open("UTF-32LE", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    size_t i = 0;
    while (i < bytes.size()) {
        // A byte from 0x81 up that has a byte after it opens a two-byte character; any other byte
        // is tried alone.
        const size_t len = (static_cast<unsigned char>(bytes[i]) >= 0x81 && i + 1 < bytes.size()) ? 2 : 1;
        char *src = const_cast<char *>(bytes.data() + i);
        size_t srcLeft = len;
        char buf[8];
        char *dst = buf;
        size_t dstLeft = sizeof buf;
        // Success must leave exactly one four-byte character. Otherwise a single byte is skipped,
        // so the second byte of a bad pair is tried as a start of its own.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || dstLeft != 4) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += kReplacement;
            i += 1;
            continue;
        }
        uint32_t c = 0;
        for (int k = 0; k < 4; ++k)
            c |= static_cast<uint32_t>(static_cast<unsigned char>(buf[k])) << (8 * k);
        out += static_cast<wchar_t>(c);
        i += len;
    }
    iconv_close(cd);
    return out;
}

} // namespace platform
