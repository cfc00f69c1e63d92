/*
 * Checks the arithmetic, the rounding and the texts of price levels against fixed expected values.
 * The table cases follow the whole path from typed to shown text: textToNumber reads the prices,
 * computeLevels derives the levels, displayPrecision picks the decimals from the close, and
 * statusText and writeLevelText give what is compared. Separate tests pin single steps of that
 * path with exact doubles, overflowing inputs and fixed counts of decimals, and one checks the
 * level kinds of several methods on a single bar. The tests share no mutable state.
 */
#include "levels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "level_texts.h"
#include "number_rules.h"
#include "pivot_methods.h"
#include "worked_example.h"

namespace kestrune {
namespace {

// The prices stay strings so that reading forms such as "1.2400", "000" and "." is tested along
// with the arithmetic. A level missing from texts goes unchecked.
struct LevelsCase {
    std::string name;
    std::string high, low, close;  // as typed
    int precision;
    std::string_view status;
    std::map<Level, std::string> texts;  // the levels the example fixes
};

// value() throws when the text gives no number, so a mistyped case fails its test instead of
// running on a made-up price.
double read(const std::string& text) { return textToNumber(text).value(); }

LevelsCase workedExampleCase() {
    const testing_data::WorkedExample example = testing_data::workedExample();
    LevelsCase c{"WorkedExample", example.high, example.low, example.close, 4, {}, {}};
    for (const auto& [name, text] : example.shown) {
        if (name == "Status") {
            // Stores the matching constant, not a view of the example's own text, because example
            // is a local that ends with this function. A text equal to none of the three leaves
            // the status empty.
            for (const std::string_view status : {kCloseAbovePivot, kCloseBelowPivot, kCloseOnPivot})
                if (status == text) c.status = status;
            continue;
        }
        // Turns the shown name into its Level by searching them all; a name that matches no level
        // is passed over.
        for (const Level level : kAllLevels)
            if (levelName(level) == name) c.texts[level] = text;
    }
    return c;
}

class LevelsExampleTest : public testing::TestWithParam<LevelsCase> {};

TEST_P(LevelsExampleTest, GivesTheExpectedTextsPrecisionAndStatus) {
    const LevelsCase& example = GetParam();
    const double close = read(example.close);
    const std::optional<LevelSet> levels = computeLevels(read(example.high), read(example.low), close);
    // Must be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(levels.has_value());
    const int precision = displayPrecision(close);
    EXPECT_EQ(precision, example.precision);
    EXPECT_EQ(statusText(close, (*levels)[Level::P]), example.status);
    for (const auto& [level, text] : example.texts) {
        std::array<char, kMaxNumberTextLength> written{};
        // The returned length marks the end of the text, so the string is built from it and not
        // from a terminating zero.
        const std::size_t length = writeLevelText((*levels)[level], precision, written.data());
        EXPECT_EQ(std::string(written.data(), length), text) << levelName(level);
    }
}

using enum Level;
// In TwoDecimals the prices add up to 327.375, so P is 109.125, halfway between two texts, and
// goes to the even 109.12; R1 is 2 * 109.125 - 108.625 = 109.625 and becomes 109.62. The lambda
// makes each case's name part of its test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Examples, LevelsExampleTest,
    testing::Values(
        workedExampleCase(),
        LevelsCase{"TwoDecimals", "109.50", "108.625", "109.25", 2, kCloseAbovePivot,
                   {{P, "109.12"}, {S1, "108.75"}, {S2, "108.25"}, {S3, "107.88"}, {R1, "109.62"},
                    {R2, "110"}, {R3, "110.5"}, {H1, "109.33"}, {H2, "109.41"}, {H3, "109.49"},
                    {H4, "109.73"}, {L1, "109.17"}, {L2, "109.09"}, {L3, "109.01"}, {L4, "108.77"}}},
        // The sum 3.6000000000000005 goes through its text "3.6", so P is 1.2.
        LevelsCase{"SumCutToFifteenDigits", "1.3", "1.1", "1.2", 4, kCloseOnPivot, {{P, "1.2"}}},
        // "3.3294" reads back to a value whose third lies just above the close.
        LevelsCase{"SumReadBackAboveClose", "1.1163", "1.1033", "1.1098", 4, kCloseBelowPivot, {}},
        LevelsCase{"CloseTypedWithTrailingZeros", "1.2400", "1.2200", "1.2300", 2, kCloseOnPivot,
                   {{H3, "1.24"}, {L3, "1.22"}}},
        LevelsCase{"TiesToEven", "1.0625", "1", "1.03125", 4, kCloseOnPivot, {{P, "1.0312"}, {S2, "0.9688"}}},
        LevelsCase{"AllZero", "0", "000", ".", 4, kCloseOnPivot,
                   {{P, "0"}, {S1, "0"}, {S2, "0"}, {S3, "0"}, {R1, "0"}, {R2, "0"}, {R3, "0"}, {H1, "0"},
                    {H2, "0"}, {H3, "0"}, {H4, "0"}, {L1, "0"}, {L2, "0"}, {L3, "0"}, {L4, "0"}}},
        // S1 is about -2.8E-17 and must not show as "-0"; the status sees
        // the unrounded P of 0.09999999999999999.
        LevelsCase{"TinyNegativeShowsZero", "0.2", "0", "0.1", 4, kCloseAbovePivot, {{S1, "0"}, {P, "0.1"}}},
        LevelsCase{"NegativeLevel", "10", "1", "2", 4, kCloseBelowPivot, {{L4, "-2.95"}}}),
    [](const testing::TestParamInfo<LevelsCase>& info) { return info.param.name; });

TEST(LevelsTest, PivotIsTheSumReadBackFromItsText) {
    const LevelSet levels = computeLevels(1.3, 1.1, 1.2).value();
    EXPECT_EQ(levels[Level::P], 1.2);
    // Guards the test itself: if the plain sum also gave 1.2, the check above could not tell the
    // two ways of adding apart.
    EXPECT_NE((1.3 + 1.1 + 1.2) / 3.0, 1.2) << "the unrounded sum would not give 1.2";
}

// Compares bit patterns because a last-bit difference in a multiplier matters here. H3 and H4
// share their significand and differ only in the exponent, as they are 1.1 divided by 4 and by 2.
TEST(LevelsTest, CamarillaMultipliersAreTheDouble11DividedInDoubleArithmetic) {
    // With a range of 1 and a close of 0, H1..H4 are the multipliers themselves.
    const LevelSet levels = computeLevels(1.0, 0.0, 0.0).value();
    const std::map<Level, std::uint64_t> bits = {{Level::H1, 0x3FB7777777777778},
                                                 {Level::H2, 0x3FC7777777777778},
                                                 {Level::H3, 0x3FD199999999999A},
                                                 {Level::H4, 0x3FE199999999999A}};
    for (const auto& [level, pattern] : bits) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(levels[level]), pattern) << levelName(level);
    }
    // With a close of 0 the lows mirror the highs exactly, so no tolerance is needed.
    EXPECT_EQ(levels[Level::L1], -levels[Level::H1]);
}

TEST(LevelsTest, OverflowGivesNoLevelSet) {
    EXPECT_FALSE(computeLevels(DBL_MAX, DBL_MAX, 0.0)) << "the sum overflows";
    // At 15 digits DBL_MAX, 1.7976931348623157e308, is rounded up to 1.79769313486232e308, which
    // no finite double can hold.
    EXPECT_FALSE(computeLevels(DBL_MAX, 0.0, 0.0)) << "the sum's 15-digit text reads back too large";
    // P is 0 here, so R1 is 1.7e308 and S1 is -1.7e308, both finite; their difference of 3.4e308
    // is not.
    EXPECT_FALSE(computeLevels(1.7e308, -1.7e308, 0.0)) << "R1 - S1 overflows";
    EXPECT_FALSE(computeLevels(1.5e308, 1e308, -1e308)) << "2 * P overflows";
    EXPECT_TRUE(computeLevels(1e307, 1e307, 1e307)) << "large but within range";
}

struct PrecisionCase {
    double close;
    int expected;
    // GoogleTest finds this by argument-dependent lookup and uses it to print the parameter;
    // without it the struct would be shown as raw bytes.
    friend void PrintTo(const PrecisionCase& c, std::ostream* os) { *os << c.close; }
};

class DisplayPrecisionTest : public testing::TestWithParam<PrecisionCase> {};

TEST_P(DisplayPrecisionTest, TwoExactlyWhenTheTextHasTwoDecimals) {
    EXPECT_EQ(displayPrecision(GetParam().close), GetParam().expected) << GetParam().close;
}

// One decimal is not enough for 2: 109.2 expects 4, and so does the whole number 110. 1.25e-7
// expects 4 although its significand has two decimals, and the sign of -0.25 makes no difference.
INSTANTIATE_TEST_SUITE_P(Examples, DisplayPrecisionTest,
                         testing::Values(PrecisionCase{1.2345, 4}, PrecisionCase{109.25, 2},
                                         PrecisionCase{109.2, 4}, PrecisionCase{110.0, 4},
                                         PrecisionCase{0.05, 2}, PrecisionCase{0.0, 4},
                                         PrecisionCase{1.23, 2}, PrecisionCase{5.0, 4},
                                         PrecisionCase{1.5e20, 4}, PrecisionCase{1.25e-7, 4},
                                         PrecisionCase{-0.25, 2}));

// "109.250" reads as the double 109.25, whose text has two decimals, so the typed third decimal
// has no effect.
TEST(DisplayPrecisionTest, LooksAtTheReadValueNotTheTypedText) {
    EXPECT_EQ(displayPrecision(textToNumber("109.250").value()), 2);
    EXPECT_EQ(displayPrecision(textToNumber("109.2").value()), 4);
    EXPECT_EQ(displayPrecision(textToNumber("5.").value()), 4);
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Each method's kinds name its levels one for one, and say where a level
// lies: resistances above the pivot, supports below it, Camarilla's highs
// above the close and its lows below.
TEST(LevelKindsTest, SayWhereEachLevelLies) {
    // The prices must differ: on a flat bar R1, being 2 * P - low, would fall on the pivot and the
    // strict comparisons below would fail.
    const Bar bar{.open = 1.1010, .high = 1.1050, .low = 1.0950, .close = 1.1020};
    for (const Method method : {Method::Classic, Method::Fibonacci, Method::Woodie, Method::DeMark, Method::Cpr}) {
        const auto kinds = levelKinds(method);
        // The loop uses one index for kinds, names and values, so the sizes are asserted before
        // any of them is indexed.
        ASSERT_EQ(kinds.size(), levelNames(method).size()) << methodName(method);
        const std::optional<MethodLevels> levels = computeMethod(method, bar);
        ASSERT_TRUE(levels);
        ASSERT_EQ(levels->count, kinds.size());
        // Relies on the pivot being the first value of every method tested; the Pivot case below
        // checks that no later index claims that kind.
        const double pivot = levels->values[0];
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const double value = levels->values[i];
            const std::string name(levelNames(method)[i]);
            switch (kinds[i]) {
                case LevelKind::Pivot: EXPECT_EQ(i, 0u) << name; break;
                case LevelKind::Resistance: EXPECT_GT(value, pivot) << name; break;
                case LevelKind::Support: EXPECT_LT(value, pivot) << name; break;
                // The two central levels are checked for belonging to Cpr, not for which side of
                // the pivot they lie on.
                case LevelKind::TopCentral:
                case LevelKind::BottomCentral: EXPECT_EQ(method, Method::Cpr) << name; break;
                case LevelKind::CamarillaHigh: EXPECT_GT(value, bar.close) << name; break;
                case LevelKind::CamarillaLow: EXPECT_LT(value, bar.close) << name; break;
            }
        }
    }
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Every fixed count of decimals: the product with 10^N rounded, a half to
// the even one, written positional with its trailing zeros dropped.
struct FixedPrecisionCase {
    double level;
    int decimals;
    std::string_view text;
};

class FixedPrecisionTest : public ::testing::TestWithParam<FixedPrecisionCase> {};

TEST_P(FixedPrecisionTest, RoundsTheScaledDoubleAndWritesItPositional) {
    const FixedPrecisionCase& c = GetParam();
    std::array<char, kMaxNumberTextLength> written{};
    const std::size_t length = writeLevelText(c.level, c.decimals, written.data());
    EXPECT_EQ(std::string_view(written.data(), length), c.text) << c.level << " at " << c.decimals;
}

// 149.96 at one decimal scales to 1499.6, rounds to 1500 and is written "150". 1.23456795 at seven
// gives the tie 12345679.5, which goes to the even 12345680 and loses its last zero. -0.4 rounds
// to a negative zero that must be written without its sign. 1234567.12345678 scales to exactly 15
// digits and so still keeps all eight decimals.
INSTANTIATE_TEST_SUITE_P(
    Examples, FixedPrecisionTest,
    ::testing::Values(FixedPrecisionCase{2.5, 0, "2"}, FixedPrecisionCase{3.5, 0, "4"},
                      FixedPrecisionCase{-2.5, 0, "-2"}, FixedPrecisionCase{-0.4, 0, "0"},
                      FixedPrecisionCase{149.1234, 1, "149.1"}, FixedPrecisionCase{149.96, 1, "150"},
                      FixedPrecisionCase{151.2345, 3, "151.234"},  // the product is exactly 151234.5
                      FixedPrecisionCase{1.00005, 4, "1.0001"},  // 10000.500000000002
                      FixedPrecisionCase{1.00025, 4, "1.0002"},  // the product is exactly 10002.5
                      FixedPrecisionCase{1.23456785, 7, "1.2345678"}, FixedPrecisionCase{1.23456795, 7, "1.234568"},
                      FixedPrecisionCase{0.000012345678, 8, "0.00001235"},
                      FixedPrecisionCase{-0.000012345678, 8, "-0.00001235"},
                      FixedPrecisionCase{0.000000004, 8, "0"}, FixedPrecisionCase{65000.5, 8, "65000.5"},
                      FixedPrecisionCase{1234567.12345678, 8, "1234567.12345678"},
                      // Past 15 digits scaled, the number rule's text of the rounded value.
                      FixedPrecisionCase{123456789.123456789, 8, "123456789.123457"},
                      FixedPrecisionCase{1e300, 8, "1E+300"}));

TEST(FixedPrecisionTest, ReadFromZeroToEightOrAuto) {
    for (int decimals = 0; decimals <= 8; ++decimals) {
        const std::optional<Precision> precision = precisionFromName(std::string(1, static_cast<char>('0' + decimals)));
        ASSERT_TRUE(precision.has_value());
        // A fixed count ignores the value passed along: 1.25 has two decimals, yet the count asked
        // for comes back.
        EXPECT_EQ(decimalsFor(*precision, 1.25), decimals);
    }
    EXPECT_EQ(precisionFromName("auto"), Precision::Auto);
    // Auto does look at the value, and 1.25 has two decimals.
    EXPECT_EQ(decimalsFor(Precision::Auto, 1.25), 2);
    // Names are matched whole and by case: a single digit up to 8 or "auto", with no leading zero,
    // sign or space.
    for (const std::string_view bad : {"9", "-1", "10", "03", "", "Auto", "2 "}) EXPECT_FALSE(precisionFromName(bad)) << bad;
}

}  // namespace
}  // namespace kestrune
