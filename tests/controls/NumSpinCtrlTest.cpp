/*
 * Tests CNumSpinCtrl through a fake peer that stands for its window: the buddy edit's text and the
 * up-down's range and position. The control maps a real value between its limits onto an integer
 * position from 0 to (maximum − minimum) / step, capped at 32767. It writes the formatted value
 * into the buddy and reads the leading number back. Arrow steps stop or wrap at the limits, and
 * typed text is clamped onto them. Limits set before a peer is attached are applied when Attach is
 * called.
 */
#include "app/controls/NumSpinCtrl.h"

#include <gtest/gtest.h>

#include "objects/Utility.h"

namespace {

// The window side of the control: a buddy edit and the up-down's own position.
class FakeSpinPeer : public app::NumSpinPeer {
public:
    bool HasBuddy() const override { return hasBuddy; }
    CString GetBuddyText() const override { return text; }
    void SetBuddyText(const CString &t) override { text = t; }
    void SetRange32(int low, int high) override {
        rangeLow = low;
        rangeHigh = high;
        ++rangeCalls;
    }
    void SetIntPos(int pos) override { intPos = pos; }
    bool Wraps() const override { return wraps; }

    bool hasBuddy = true;
    bool wraps = false;
    CString text;
    // The -1 values mark "never set", and rangeCalls counts SetRange32 calls, so tests can tell
    // whether the control touched the range.
    int rangeLow = -1, rangeHigh = -1, rangeCalls = 0;
    int intPos = -1;
};

class NumSpinCtrlTest : public ::testing::Test {
protected:
    // Attached in the constructor, so every test's control reads and writes this fake.
    NumSpinCtrlTest() { spin.Attach(&peer); }
    FakeSpinPeer peer;
    CNumSpinCtrl spin;
};

struct RangeCase {
    double minimum, maximum, step;
    int integerRange;
};

class NumSpinRangeTest : public NumSpinCtrlTest, public ::testing::WithParamInterface<RangeCase> {};

// The low end is always 0. With limits -20 to 1000 and step 0.05, the high end is 1020 / 0.05 =
// 20400. 10000 / 0.1 = 100000 and 99999 / 1 are both capped at 32767. Limits given as 100 to 0
// still give 100.
TEST_P(NumSpinRangeTest, IntegerRangeFollowsLimitsAndStep) {
    const RangeCase c = GetParam();
    spin.SetLimits(c.minimum, c.maximum, c.step);
    EXPECT_EQ(spin.GetIntegerRange(), c.integerRange);
    EXPECT_EQ(peer.rangeLow, 0);
    EXPECT_EQ(peer.rangeHigh, c.integerRange);
}

INSTANTIATE_TEST_SUITE_P(Limits, NumSpinRangeTest,
                         ::testing::Values(RangeCase{-20.0, 1000.0, 0.05, 20400},
                                           RangeCase{0.0, 100.0, 1.0, 100},
                                           RangeCase{0.0, 10000.0, 0.1, 32767},
                                           RangeCase{1.0, 100000.0, 1.0, 32767},
                                           RangeCase{100.0, 0.0, 1.0, 100}));

TEST_F(NumSpinCtrlTest, StepZeroStoresLimitsButLeavesTheControlAlone) {
    const int callsBefore = peer.rangeCalls;
    // A zero step stores the limits but leaves the range of the peer alone, as the unchanged
    // rangeCalls shows.
    spin.SetLimits(0.0, 50.0, 0.0);
    EXPECT_EQ(peer.rangeCalls, callsBefore);
    double lo, hi, st;
    spin.GetLimits(lo, hi, st);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 50.0);
    EXPECT_EQ(st, 0.0);
}

TEST_F(NumSpinCtrlTest, LimitsSetBeforeTheWindowApplyWhenItAttaches) {
    CNumSpinCtrl early;
    early.SetLimits(0.0, 10.0, 0.5);
    FakeSpinPeer late;
    late.text = L"5";
    // Attach applies the stored limits: a range of 10 / 0.5 = 20, and the buddy's "5" gives
    // position 5 / 0.5 = 10.
    early.Attach(&late);
    EXPECT_EQ(late.rangeHigh, 20);
    EXPECT_EQ(late.intPos, 10);
}

struct FormatCase {
    int decimals;
    bool trim;
    const wchar_t *displayFormat;
    double value;
    const wchar_t *shown;
};

class NumSpinFormatTest : public NumSpinCtrlTest, public ::testing::WithParamInterface<FormatCase> {};

// Precision 2 without trim shows "2.50", trim drops the zeros and the bare point to give "3", and
// a display format wraps the number in its own text.
TEST_P(NumSpinFormatTest, BuddyShowsTheValue) {
    const FormatCase c = GetParam();
    spin.SetPrecision(c.decimals);
    spin.SetTrimTrailingZeros(c.trim);
    spin.SetDisplayFormat(c.displayFormat);
    spin.SetPos(c.value);
    EXPECT_EQ(peer.text, CString(c.shown));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Formats, NumSpinFormatTest,
    ::testing::Values(
        FormatCase{2, false, L"%.02f  mm", 12.5, L"12.50  mm"},
        FormatCase{-1, true, nullptr, 0.5, L"0.5"},
        FormatCase{2, true, nullptr, 3.0, L"3"},
        FormatCase{2, true, nullptr, 2.50, L"2.5"},
        FormatCase{2, false, nullptr, 2.5, L"2.50"},
        FormatCase{0, true, nullptr, 7.0, L"7"},
        FormatCase{-1, true, L"%.0f", 42.0, L"42"},
        // Large values take the exponent form; its mantissa is trimmed, the exponent kept.
        FormatCase{2, true, nullptr, 1.0e7, L"1e+07"},
        FormatCase{2, false, nullptr, 1.5e7, L"1.50e+07"},
        FormatCase{2, true, nullptr, 1.5e7, L"1.5e+07"}));
// clang-format on

TEST_F(NumSpinCtrlTest, ReadsBackTheLeadingNumberOfTheBuddy) {
    spin.SetPrecision(2);
    spin.SetTrimTrailingZeros(FALSE);
    spin.SetDisplayFormat(L"%.02f  mm");
    spin.SetPos(12.5);
    EXPECT_DOUBLE_EQ(spin.GetPos(), 12.5);

    // Leading spaces are skipped and trailing text is ignored. Text that does not start with a
    // number, empty text, inf, nan and the overflowing 1e999 all read as 0. A leading '+' is
    // accepted.
    for (const auto &[text, value] :
         std::initializer_list<std::pair<const wchar_t *, double>>{{L"  -3.25abc", -3.25},
                                                                   {L"mm 4", 0.0},
                                                                   {L"", 0.0},
                                                                   {L"1e3", 1000.0},
                                                                   {L"inf", 0.0},
                                                                   {L"nan", 0.0},
                                                                   {L"1e999", 0.0},
                                                                   {L"+7", 7.0},
                                                                   {L"가5", 0.0}}) {
        peer.text = text;
        EXPECT_DOUBLE_EQ(spin.GetPos(), value) << CString(text).ToUtf8();
    }
}

TEST_F(NumSpinCtrlTest, WithoutBuddyTheValueIsZeroAndOnlyThePositionMoves) {
    peer.hasBuddy = false;
    peer.text = L"55";
    spin.SetLimits(0.0, 100.0, 1.0);
    spin.SetPos(40.0);
    // Without a buddy, the value reads 0 and the text is left untouched, but the position still
    // follows the value at 40.
    EXPECT_EQ(spin.GetPos(), 0.0);
    EXPECT_EQ(peer.text, CString(L"55"));
    EXPECT_EQ(peer.intPos, 40);
}

TEST_F(NumSpinCtrlTest, PositionIsTheScaledImageOfTheValue) {
    spin.SetLimits(-20.0, 1000.0, 0.05);
    spin.SetPos(-30.0); // below the minimum: written unchanged, position 0
    EXPECT_EQ(peer.text, CString(L"-30"));
    EXPECT_EQ(peer.intPos, 0);
    spin.SetPos(2000.0);
    // 2000 is above the maximum, so the position is capped at the high end, 20400.
    EXPECT_EQ(peer.intPos, 20400);
    spin.SetPos(490.0);
    // (490 − (−20)) / 0.05 = 10200.
    EXPECT_EQ(peer.intPos, 10200);

    // Equal limits never move the position.
    spin.SetLimits(5.0, 5.0, 1.0);
    peer.intPos = -1;
    spin.SetPos(5.0);
    EXPECT_EQ(peer.intPos, -1);
}

struct DeltaCase {
    bool wraps;
    double start;
    int delta;
    double result;
};

class NumSpinDeltaTest : public NumSpinCtrlTest, public ::testing::WithParamInterface<DeltaCase> {};

// Limits are 0 to 10 with step 0.5. 9.8 + 0.5 goes past the maximum and either stops at 10 or
// wraps to 0. 0.2 − 0.5 either stops at 0 or wraps to 10.
TEST_P(NumSpinDeltaTest, ArrowStepsStopOrWrapAtTheLimits) {
    const DeltaCase c = GetParam();
    peer.wraps = c.wraps;
    spin.SetDisplayFormat(L"%.12f"); // enough digits to see a value kept just past a limit
    spin.SetLimits(0.0, 10.0, 0.5);
    spin.SetPos(c.start);
    EXPECT_TRUE(spin.OnDeltaPos(c.delta));
    EXPECT_DOUBLE_EQ(spin.GetPos(), c.result);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Steps, NumSpinDeltaTest,
    ::testing::Values(
        DeltaCase{false, 5.0, 1, 5.5},
        DeltaCase{false, 5.0, -2, 4.0},
        // Past the maximum by less than the tolerance: kept as it is.
        DeltaCase{false, 9.5 + 1e-9, 1, 10.0 + 1e-9},
        DeltaCase{false, 9.8, 1, 10.0},
        DeltaCase{true, 9.8, 1, 0.0},
        DeltaCase{false, 0.2, -1, 0.0},
        DeltaCase{true, 0.2, -1, 10.0}));
// clang-format on

struct ClampCase {
    const wchar_t *typed;
    double value;
    const wchar_t *shown;
};

class NumSpinClampTest : public NumSpinCtrlTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(NumSpinClampTest, TypedValuesArePulledOntoTheLimits) {
    const ClampCase c = GetParam();
    spin.SetPrecision(2);
    spin.SetLimits(1.0, 250.0, 0.1);
    peer.text = c.typed;
    // 300 is pulled to 250 and −4 to 1. Empty text and "abc" read as 0, so they are pulled to 1.
    // 12.5 is kept. The buddy is rewritten with the result.
    EXPECT_DOUBLE_EQ(spin.ClampToLimits(), c.value);
    EXPECT_EQ(peer.text, CString(c.shown));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    OnOk, NumSpinClampTest,
    ::testing::Values(
        ClampCase{L"300", 250.0, L"250"},
        ClampCase{L"-4", 1.0, L"1"},
        ClampCase{L"", 1.0, L"1"},
        ClampCase{L"12.5", 12.5, L"12.5"},
        ClampCase{L"abc", 1.0, L"1"}));
// clang-format on

TEST_F(NumSpinCtrlTest, MillimetresShownPixelsStored) {
    const int savedDpi = g_screenDpi;
    g_screenDpi = 96;
    spin.SetPrecision(2);
    spin.SetTrimTrailingZeros(FALSE);
    spin.SetDisplayFormat(L"%.02f  mm");
    spin.SetPosFromPixels(295.0); // 78.05 mm at 96 dots per inch
    EXPECT_EQ(peer.text, CString(L"78.05  mm"));
    // 295 px / 96 × 25.4 = 78.046 mm, shown as 78.05. Reading back gives 295 within 0.01, which
    // 78.05 mm (294.99 px) also meets.
    EXPECT_NEAR(spin.GetPosInPixels(), 295.0, 0.01);
    // Restores the shared screen DPI for later tests. EXPECT failures do not return early, so this
    // line always runs.
    g_screenDpi = savedDpi;
}

} // namespace
