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

// _wtoi: leading white space, an optional sign, decimal digits up to the first other
// character; 0 when there are none; out-of-range values saturate at INT_MIN / INT_MAX.
int ParseInt(std::wstring_view text);

// wcstod: leading white space, an optional sign, the longest decimal number that follows;
// 0.0 when there is none. Infinity, NaN and values too large for a double give nullopt.
std::optional<double> ParseDouble(std::wstring_view text);

// Truncation toward zero that saturates at INT_MIN / INT_MAX instead of overflowing;
// NaN gives 0.
int SaturatingTrunc(double value);

// The program's rounding for pixels: add 0.5, then truncate toward zero (saturating).
inline int RoundHalfUp(double value) { return SaturatingTrunc(value + 0.5); }

} // namespace platform
