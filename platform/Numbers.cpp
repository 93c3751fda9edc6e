/*
 * Writes numbers with std::to_chars, which never consults a locale. Reads whole numbers with a
 * hand-written scanner and decimals with wcstod_l under a private "C" locale. The IsWholeNumber
 * and IsDecimalNumber checks walk the sign, digits, fraction and exponent by hand. They call
 * ParseDouble only when a double might overflow. The truncation and rounding helpers clamp their
 * results to the int range.
 */
#include "platform/Numbers.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <locale.h>
#include <string>

namespace platform {

std::wstring FormatFixed(double value, int precision) {
    std::wstring text;
    AppendFixed(text, value, precision);
    return text;
}

void AppendFixed(std::wstring &out, double value, int precision) {
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    if (r.ec != std::errc()) {
        out += L'0'; // only for values beyond any bounded coordinate
        return;
    }
    out.append(buf, r.ptr);
}

void AppendInt(std::wstring &out, long long value) {
    char buf[24];
    // LLONG_MIN takes 20 characters, which fit in 24, so this conversion cannot fail.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

namespace {
size_t SkipSpace(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    return i;
}
} // namespace

int ParseInt(std::wstring_view text) {
    size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        v = v * 10 + (text[i] - L'0');
        // The value is held at INT_MAX + 1 so that a negative sign gives exactly INT_MIN.
        // "-2147483648" gives INT_MIN, and "99999999999" stays at 2147483648 and returns INT_MAX.
        if (v > int64_t(INT_MAX) + 1)
            v = int64_t(INT_MAX) + 1; // stays saturated
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

std::optional<double> ParseDouble(std::wstring_view text) {
    // wcstod under a private "C" locale: the reading of the Windows runtime, never the
    // process locale's decimal comma.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // A number field is short: it is ended in a buffer of its own without taking memory.
    wchar_t buffer[64];
    std::wstring longer;
    const wchar_t *ended = buffer;
    // The test is strictly less than, which leaves room for the terminator. At most 63 characters
    // are copied into the buffer.
    if (text.size() < std::size(buffer)) {
        std::wmemcpy(buffer, text.data(), text.size());
        buffer[text.size()] = L'\0';
    } else {
        longer.assign(text);
        ended = longer.c_str();
    }
    // Text with no number reads as 0.0. A magnitude too large for a double gives HUGE_VAL, which
    // is infinite and is refused below.
    const double v = wcstod_l(ended, nullptr, c);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {
// Digits from i on; the count of them.
size_t Digits(std::wstring_view text, size_t &i) {
    const size_t start = i;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9')
        ++i;
    return i - start;
}
void Sign(std::wstring_view text, size_t &i) {
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        ++i;
}
bool OnlySpaceFrom(std::wstring_view text, size_t i) {
    return SkipSpace(text.substr(i)) == text.size() - i;
}
} // namespace

bool IsWholeNumber(std::wstring_view text) {
    size_t i = SkipSpace(text);
    Sign(text, i);
    return Digits(text, i) > 0 && OnlySpaceFrom(text, i);
}

bool IsDecimalNumber(std::wstring_view text) {
    size_t i = SkipSpace(text);
    Sign(text, i);
    size_t digits = Digits(text, i);
    // Integer and fraction digits are counted together. So ".5" and "5." pass, but "." alone does
    // not.
    if (i < text.size() && text[i] == L'.') {
        ++i;
        digits += Digits(text, i);
    }
    if (digits == 0)
        return false;
    bool exponent = false;
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        ++i;
        Sign(text, i);
        // An exponent marker needs digits after it, so "1e" and "1e+" are refused.
        if (Digits(text, i) == 0)
            return false;
        exponent = true;
    }
    if (!OnlySpaceFrom(text, i))
        return false;
    // Without an exponent only a number of more than 308 digits passes what a double holds.
    return (!exponent && digits <= 300) || ParseDouble(text).has_value();
}

// The range is checked before the cast, because casting a double outside the int range is
// undefined.
int SaturatingTrunc(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

int RoundHalfUp(double value) {
    // floor(x + 0.5) rounds halves upward on both sides of zero: 2.5 gives 3, and -2.5 gives -2.
    return SaturatingTrunc(std::floor(value + 0.5));
}

} // namespace platform
