// Numbers as the "C" locale writes and reads them, whatever locale the process runs in
// (GTK sets LC_NUMERIC from the environment). Readings take the longest number at the
// start of the text, as wcstod and _wtoi do; infinities and NaN are refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// printf "%.<precision>f" in the "C" locale: "-1.500000".
std::wstring FormatFixed(double value, int precision = 6);
// The same, and a whole number as "%i" writes it, added to the end of a text.
void AppendFixed(std::wstring &out, double value, int precision = 6);
void AppendInt(std::wstring &out, long long value);

// _wtoi: leading white space, an optional sign, decimal digits up to the first other
// character; 0 when there are none; out-of-range values saturate at INT_MIN / INT_MAX.
int ParseInt(std::wstring_view text);

// wcstod: leading white space, an optional sign, the longest decimal number that follows;
// 0.0 when there is none. Infinity, NaN and values too large for a double give nullopt.
std::optional<double> ParseDouble(std::wstring_view text);

// Whether a field of a file is wholly a number as "%i" or "%f" write them (blanks around it
// allowed): an optional sign and digits, and for a decimal a fraction and an exponent as
// well. Texts the readers above take only a part of ("12abc", "1.5x", "") are not.
bool IsWholeNumber(std::wstring_view text);
bool IsDecimalNumber(std::wstring_view text);

// Truncation toward zero that saturates at INT_MIN / INT_MAX instead of overflowing;
// NaN gives 0.
int SaturatingTrunc(double value);

// The program's one rounding to whole pixels: the nearest integer, halves upward
// (floor of value + 0.5), saturating. Negative edges round the same way as positive ones,
// so a value read back from inches lands on the pixel it was written from.
int RoundHalfUp(double value);

} // namespace platform
