/*
 * Checks the numeric helpers in platform/Numbers.h. FormatFixed writes the way the C locale writes
 * %f, and ParseInt reads leniently and saturates. ParseDouble mirrors wcstod but rejects
 * infinities and NaN, and the truncation and rounding helpers clamp to int instead of overflowing.
 * The two parse tables are value-parameterised suites, so each row runs and reports as its own
 * test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>

#include "platform/MfcString.h"
#include "platform/Numbers.h"

namespace {

// Default precision is six digits as with %f, so -0.104166666 rounds at the sixth place to
// -0.104167, and 1e20 prints every integer digit instead of switching to exponent form.
TEST(Numbers, FixedAsTheCLocaleWritesIt) {
    EXPECT_EQ(platform::FormatFixed(0.0), L"0.000000");
    EXPECT_EQ(platform::FormatFixed(1.5), L"1.500000");
    EXPECT_EQ(platform::FormatFixed(-0.104166666), L"-0.104167");
    EXPECT_EQ(platform::FormatFixed(2.0000005), L"2.000001");
    EXPECT_EQ(platform::FormatFixed(123456.25, 2), L"123456.25");
    EXPECT_EQ(platform::FormatFixed(1e20), L"100000000000000000000.000000");
}

struct IntCase {
    const wchar_t *text;
    int want;
};

class ReadInt : public ::testing::TestWithParam<IntCase> {};

// Going by the table, ParseInt skips leading whitespace and takes one sign directly before the
// digits. It stops at the first non-digit and returns 0 when no digits are read. Values beyond the
// int range clamp to INT_MIN or INT_MAX.
TEST_P(ReadInt, AsWtoi) {
    EXPECT_EQ(platform::ParseInt(GetParam().text), GetParam().want);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, ReadInt,
    ::testing::Values(
        IntCase{L"42", 42},
        IntCase{L"  -17x", -17},
        IntCase{L"+8", 8},
        IntCase{L"", 0},
        IntCase{L"abc", 0},
        IntCase{L"- 5", 0},
        IntCase{L"12.9", 12},
        IntCase{L"\t\n 7", 7},
        IntCase{L"2147483647", INT_MAX},
        IntCase{L"2147483648", INT_MAX},
        IntCase{L"-2147483648", INT_MIN},
        IntCase{L"-99999999999999999999", INT_MIN},
        IntCase{L"99999999999999999999999999", INT_MAX},
        IntCase{L"16777215", 16777215}));
// clang-format on

struct DoubleCase {
    const wchar_t *text;
    std::optional<double> want;
};

class ReadDouble : public ::testing::TestWithParam<DoubleCase> {};

// ParseDouble reads the longest valid prefix and returns 0 when there is none; a comma stops the
// parse, so "1,5" gives 1. Underflow such as 1e-400 gives 0, while inf, NaN and overflow past
// double give nullopt. The value is compared only after ASSERT_EQ confirms both sides hold one.
TEST_P(ReadDouble, AsWcstodWithoutInfinities) {
    const auto got = platform::ParseDouble(GetParam().text);
    ASSERT_EQ(got.has_value(), GetParam().want.has_value()) << CString(GetParam().text).ToUtf8();
    if (got) {
        EXPECT_DOUBLE_EQ(*got, *GetParam().want);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, ReadDouble,
    ::testing::Values(
        DoubleCase{L"1.25", 1.25},
        DoubleCase{L" -0.5abc", -0.5},
        DoubleCase{L"+.5", 0.5},
        DoubleCase{L"1e3", 1000.0},
        DoubleCase{L"1e", 1.0},
        DoubleCase{L"", 0.0},
        DoubleCase{L"x1", 0.0},
        DoubleCase{L"1,5", 1.0},
        DoubleCase{L"1e-400", 0.0},
        DoubleCase{L"inf", std::nullopt},
        DoubleCase{L"-Infinity", std::nullopt},
        DoubleCase{L"nan", std::nullopt},
        DoubleCase{L"NAN(123)", std::nullopt},
        DoubleCase{L"1e999", std::nullopt},
        DoubleCase{L"-1e309", std::nullopt}));
// clang-format on

TEST(Numbers, SaturatingTruncation) {
    // SaturatingTrunc drops the fraction toward zero and clamps to the int range; infinities
    // saturate to the matching end and NaN gives 0.
    EXPECT_EQ(platform::SaturatingTrunc(2.9), 2);
    EXPECT_EQ(platform::SaturatingTrunc(-2.9), -2);
    EXPECT_EQ(platform::SaturatingTrunc(3e9), INT_MAX);
    EXPECT_EQ(platform::SaturatingTrunc(-3e9), INT_MIN);
    EXPECT_EQ(platform::SaturatingTrunc(INFINITY), INT_MAX);
    EXPECT_EQ(platform::SaturatingTrunc(-INFINITY), INT_MIN);
    EXPECT_EQ(platform::SaturatingTrunc(NAN), 0);
    EXPECT_EQ(platform::SaturatingTrunc(2147483646.9), 2147483646);
    // RoundHalfUp clamps to the int range the same way, as the 3e9 cases show.
    EXPECT_EQ(platform::RoundHalfUp(-20.6), -21);
    EXPECT_EQ(platform::RoundHalfUp(20.6), 21);
    EXPECT_EQ(platform::RoundHalfUp(-20.5), -20); // halves go up on both sides of zero
    EXPECT_EQ(platform::RoundHalfUp(20.5), 21);
    EXPECT_EQ(platform::RoundHalfUp(3e9), INT_MAX);
    EXPECT_EQ(platform::RoundHalfUp(-3e9), INT_MIN);
}

} // namespace
