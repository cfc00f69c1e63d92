/*
 * Pins down the conversions between text and double and the two rounding functions. Three
 * table-driven suites feed one value each to textToNumber, numberToText and roundToDecimals. Where
 * the result is a double they compare bit patterns, so a wrong sign of zero or a last-bit error
 * fails. The integer rounding is tested twice, on hand-picked boundaries and against
 * std::nearbyint over many random values.
 */
#include "number_rules.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

struct ReadCase {
    std::string text;
    double expected;
    // Some texts run to hundreds of zeros, so only the first 40 characters go into the test
    // output.
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.text.substr(0, 40) << '"'; }
};

class TextToNumberTest : public testing::TestWithParam<ReadCase> {};

TEST_P(TextToNumberTest, ReadsTheLeadingNumber) {
    const std::optional<double> value = textToNumber(GetParam().text);
    ASSERT_TRUE(value.has_value());
    // With == a result of 0.0 would pass for "-0", since both zeros compare equal; their bits
    // differ.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(GetParam().expected))
        << "text \"" << GetParam().text << "\" read " << *value;
}

// Reading stops at the first character that cannot continue the number: "1.2.3" gives 1.2, and
// "1e+" gives 1 because an exponent without digits is left out. Text with no number at all gives
// 0. Leading spaces are skipped, but a tab is not. Exponent and digit position have to be combined
// before scaling: 400 zeros after the point put the 1 at 1e-401, and e400 brings it back to 0.1. A
// zero stays zero under a huge exponent.
INSTANTIATE_TEST_SUITE_P(
    Examples, TextToNumberTest,
    testing::Values(ReadCase{"", 0.0}, ReadCase{".", 0.0}, ReadCase{".5", 0.5}, ReadCase{"5.", 5.0},
                    ReadCase{"007", 7.0}, ReadCase{"1.2.3", 1.2}, ReadCase{"1.2300", 1.23},
                    ReadCase{"1,5", 1.0}, ReadCase{"3.6", 3.6}, ReadCase{"   12.5", 12.5},
                    ReadCase{"+3", 3.0}, ReadCase{"-2.95", -2.95}, ReadCase{"-0", -0.0},
                    ReadCase{"-", 0.0}, ReadCase{"1e3", 1000.0}, ReadCase{"1E+2x", 100.0},
                    ReadCase{"2.5e-1", 0.25}, ReadCase{"1e", 1.0}, ReadCase{"1e+", 1.0},
                    ReadCase{"1e-", 1.0}, ReadCase{"abc", 0.0}, ReadCase{"e5", 0.0},
                    ReadCase{"1 2", 1.0}, ReadCase{"\t7", 0.0}, ReadCase{"\xEF\xBC\x91", 0.0},
                    ReadCase{"1e-400", 0.0}, ReadCase{"0e99999999999999999999", 0.0},
                    ReadCase{"0.1e-99999999999999999999", 0.0},
                    ReadCase{"1" + std::string(308, '0'), 1e308},
                    ReadCase{"0." + std::string(400, '0') + "1e400", 0.1},
                    ReadCase{"1.7976931348623158e308", DBL_MAX}));

// Only results too large are refused; one too small, such as 1e-400, reads as 0. The limit is
// where rounding leaves the double range: 1.7976931348623158e308 still rounds down to DBL_MAX,
// while 1.797693134862316e308 does not. The sign makes no difference.
TEST(TextToNumberOverflow, BeyondTheLargestDoubleIsAnOverflow) {
    for (const std::string& text : {"1" + std::string(309, '0'), std::string("1e309"), std::string("-1e309"),
                                    std::string("  +1e99999999999999999999"), std::string("1.797693134862316e308")}) {
        EXPECT_FALSE(textToNumber(text).has_value()) << text;
    }
}

struct WriteCase {
    double value;
    std::string expected;
    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.expected; }
};

class NumberToTextTest : public testing::TestWithParam<WriteCase> {};

TEST_P(NumberToTextTest, WritesAtMostFifteenDigits) {
    EXPECT_EQ(numberToText(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, NumberToTextTest,
    testing::Values(WriteCase{3.6000000000000005, "3.6"}, WriteCase{1.2172333333333334, "1.21723333333333"},
                    WriteCase{110.0, "110"}, WriteCase{0.05, "0.05"}, WriteCase{-2.95, "-2.95"},
                    WriteCase{1e15, "1E+15"}, WriteCase{123456789012345678.0, "1.23456789012346E+17"},
                    WriteCase{0.0, "0"}, WriteCase{-0.0, "0"}, WriteCase{0.0001, "0.0001"},
                    WriteCase{0.00001, "1E-05"}, WriteCase{-0.000012345, "-1.2345E-05"},
                    WriteCase{999999999999999.9, "1E+15"}, WriteCase{99999999999999.99, "100000000000000"},
                    WriteCase{99999999999999.9, "99999999999999.9"},
                    WriteCase{100000000000000.0, "100000000000000"}, WriteCase{1.5e-300, "1.5E-300"},
                    WriteCase{1e100, "1E+100"}, WriteCase{DBL_MAX, "1.79769313486232E+308"},
                    WriteCase{4.9406564584124654e-324, "4.94065645841247E-324"},
                    WriteCase{0.1 + 0.2, "0.3"}, WriteCase{1.2, "1.2"}, WriteCase{109.125, "109.125"}));

struct RoundCase {
    double value;
    int decimals;
    double expected;
    friend void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.value << " to " << c.decimals; }
};

class RoundToDecimalsTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundToDecimalsTest, RoundsTheScaledProductTiesToEven) {
    const double rounded = roundToDecimals(GetParam().value, GetParam().decimals);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(rounded), std::bit_cast<std::uint64_t>(GetParam().expected))
        << GetParam().value << " to " << GetParam().decimals << " gave " << rounded;
}

// 109.125 scales to 10912.5 and goes to the even 10912, while 107.875 scales to 10787.5 and goes
// up to 10788. Small negatives must come back as positive zero, which the bit comparison enforces.
// -DBL_MAX times 100 would be infinite, so values of that size have to come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Examples, RoundToDecimalsTest,
    testing::Values(RoundCase{109.125, 2, 109.12}, RoundCase{107.875, 2, 107.88},
                    RoundCase{1.03125, 4, 1.0312}, RoundCase{0.96875, 4, 0.9688},
                    RoundCase{-1.03125, 4, -1.0312}, RoundCase{-0.96875, 4, -0.9688},
                    // The half-way test is made on the double product.
                    RoundCase{1.23445, 4, 1.2344}, RoundCase{0.295, 2, 0.3},
                    RoundCase{1.2355, 2, 1.24}, RoundCase{1.2245, 2, 1.22},
                    RoundCase{-2.7755575615628914e-17, 4, 0.0}, RoundCase{-0.004, 2, 0.0},
                    RoundCase{110.0, 2, 110.0}, RoundCase{1e300, 4, 1e300}, RoundCase{-DBL_MAX, 2, -DBL_MAX}));

TEST(NearestIntegerTiesToEvenTest, GoesToTheNearestAndTiesToEven) {
    // 0.49999999999999994 catches an implementation that adds 0.5 and takes the floor: the sum
    // rounds to 1, but the answer is 0. 4503599627370495.5 is the last double with a half, as from
    // 2^52 on they are whole numbers.
    const std::vector<std::pair<double, double>> cases = {
        {0.5, 0.0},   {1.5, 2.0},   {2.5, 2.0},   {3.5, 4.0},   {-0.5, -0.0},
        {-1.5, -2.0}, {-2.5, -2.0}, {2.4999999999999996, 2.0},  {2.5000000000000004, 3.0},
        {0.49999999999999994, 0.0}, {4503599627370495.5, 4503599627370496.0},
        {-4503599627370495.5, -4503599627370496.0}, {4503599627370497.0, 4503599627370497.0},
        {1e300, 1e300}, {-7.0, -7.0}, {12344.5, 12344.0}, {12345.5, 12346.0},
        {0.0, 0.0}, {-0.0, -0.0}, {-0.3, -0.0}, {DBL_TRUE_MIN, 0.0}, {-DBL_TRUE_MIN, -0.0}};
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(nearestIntegerTiesToEven(x), expected) << x;
        // The sign needs its own check because -0.0 == 0.0 holds; -0.3 must give -0.0.
        EXPECT_EQ(std::signbit(nearestIntegerTiesToEven(x)), std::signbit(expected)) << x;
    }
    // NaN is unequal to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(nearestIntegerTiesToEven(NAN)));
}

// Against the C library's rounding in the default mode (ties to even) over
// random doubles of every magnitude around the units, and their halves.
TEST(NearestIntegerTiesToEvenTest, AgreesWithNearbyintEverywhere) {
    // A fixed seed makes a failure repeatable.
    std::mt19937_64 random(20261223);
    std::uniform_real_distribution<double> exponent(-3.0, 54.0);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::ldexp(mantissa(random), static_cast<int>(exponent(random)));
        // Random doubles seldom fall on a tie, so one is built from each: 6.3 also gives 6.5 and
        // -6.5. From 2^52 on the added half cannot be held, and the sum is a whole number again.
        for (const double x : {magnitude, -magnitude, std::floor(magnitude) + 0.5, -std::floor(magnitude) - 0.5}) {
            const double expected = std::nearbyint(x);
            ASSERT_EQ(nearestIntegerTiesToEven(x), expected) << x;
            ASSERT_EQ(std::signbit(nearestIntegerTiesToEven(x)), std::signbit(expected)) << x;
        }
    }
}

}  // namespace
}  // namespace kestrune
