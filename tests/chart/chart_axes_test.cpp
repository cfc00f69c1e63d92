/*
 * Checks the arithmetic behind the chart's axes. For prices, roundTicks turns a range and a
 * wished-for number of ticks into a first tick, a step and a count, from which tickText writes
 * each label. For the labels along the slots, labelColumns measures, shortLabel cuts and
 * labelStride says how many slots apart they must stand.
 */
#include "chart/chart_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kestrune {
namespace {

TEST(ChartAxes, TicksAreRoundAndCoverTheRange) {
    const struct {
        double low, high;
        double step;
        const char* first;
        const char* last;
    } cases[] = {
        {1.0312, 1.0988, 0.01, "1.03", "1.10"},
        {1.2, 1.2, 0.002, "1.194", "1.206"},  // one price: a range around it
        {0, 0, 0.002, "-0.006", "0.006"},
        {107.2847, 108.776, 0.2, "107.2", "108.8"},
        {-3.5, 2030, 500, "-500", "2500"},
        {0.00912, 0.00931, 0.00005, "0.00910", "0.00935"},
    };
    // The 9 is a wish, not a limit. From 107.2847 to 108.776 a step of 0.2 gives the 9 ticks 107.2
    // to 108.8, while -3.5 to 2030 gets 7 ticks of 500.
    for (const auto& c : cases) {
        const PriceTicks ticks = roundTicks(c.low, c.high, 9);
        EXPECT_NEAR(ticks.step, c.step, c.step * 1e-9) << c.low << " " << c.high;
        EXPECT_EQ(tickText(ticks, 0), c.first) << c.low;
        EXPECT_EQ(tickText(ticks, ticks.count - 1), c.last) << c.high;
        EXPECT_LE(ticks.first, c.low);
        EXPECT_GE(ticks.last(), c.high);
        EXPECT_LE(ticks.count, 12);
        EXPECT_GE(ticks.count, 2);
    }
}

TEST(ChartAxes, TicksKeepTheLevelsDecimals) {
    // Never finer than the levels' last decimal, always written with it.
    PriceTicks ticks = roundTicks(1.06121, 1.06179, 9, 4);
    EXPECT_NEAR(ticks.step, 0.0001, 1e-12);
    EXPECT_EQ(tickText(ticks, 0), "1.0612");
    ticks = roundTicks(1.0412, 1.1188, 9, 4);
    EXPECT_NEAR(ticks.step, 0.01, 1e-12);
    EXPECT_EQ(tickText(ticks, 0), "1.0400");
    // With no decimals the step cannot go below 1, so the narrow range 1.2 to 1.3 is widened to
    // the ticks 1 and 2.
    ticks = roundTicks(1.2, 1.3, 9, 0);
    EXPECT_EQ(ticks.step, 1);
    EXPECT_EQ(tickText(ticks, 0), "1");
    EXPECT_EQ(tickText(ticks, ticks.count - 1), "2");
    ticks = roundTicks(0.00001234, 0.00001299, 9, 8);
    EXPECT_EQ(tickText(ticks, 0), "0.00001230");
}

// The same doubles on every system: a step of 10^-d is the double nearest
// it, as its literal is, whatever the C library's pow gives.
TEST(ChartAxes, StepsAreTheNearestDoubles) {
    const double nearest[] = {1, 0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001, 0.0000001, 0.00000001};
    for (int decimals = 0; decimals <= 8; ++decimals) {
        // The range is so narrow that the limit on decimals alone sets the step, which makes it
        // 10^-decimals.
        const PriceTicks ticks = roundTicks(1.5, 1.5 + 1e-12, 9, decimals);
        EXPECT_EQ(ticks.step, nearest[decimals]) << decimals;
        EXPECT_EQ(ticks.decimals, decimals);
    }
    const struct {
        double low, high, step;
    } wide[] = {{0, 8e3, 1e3}, {0, 7e22, 1e22}, {0, 1.5e23, 2e22}, {1e-7, 8e-7, 1e-7}, {0, 7e-5, 1e-5}, {0, 3.5e-4, 5e-5}};
    // Compared without tolerance. 1e22 is the largest power of ten that a double holds exactly.
    for (const auto& c : wide) {
        const PriceTicks ticks = roundTicks(c.low, c.high, 9);
        EXPECT_EQ(ticks.step, c.step) << c.high;
    }
}

TEST(ChartAxes, TheWholeRangeOfDoublesStaysFinite) {
    // The span of 3.4e308 is itself too large for a double, so high - low cannot simply be
    // subtracted.
    const PriceTicks ticks = roundTicks(-1.7e308, 1.7e308, 9);
    EXPECT_TRUE(std::isfinite(ticks.step));
    EXPECT_TRUE(std::isfinite(ticks.first));
    EXPECT_TRUE(std::isfinite(ticks.last()));
    EXPECT_GE(ticks.count, 2);
}

TEST(ChartAxes, LabelsAreCutAtACharacter) {
    EXPECT_EQ(labelColumns("2024.01.02"), 10u);
    // Eight bytes of UTF-8 but five characters; columns count characters.
    EXPECT_EQ(labelColumns("caf\u00e9\u20ac"), 5u);
    EXPECT_EQ(shortLabel("2024-W03", 12), "2024-W03");
    EXPECT_EQ(shortLabel("123456789012", 12), "123456789012");
    // The ellipsis takes one of the 12 columns, which leaves room for 11 characters.
    EXPECT_EQ(shortLabel("1234567890123", 12), "12345678901\u2026");
    EXPECT_EQ(shortLabel("\u00e9\u00e9\u00e9\u00e9", 3), "\u00e9\u00e9\u2026");
    EXPECT_EQ(labelColumns(shortLabel("\u20ac\u20ac\u20ac\u20ac\u20ac", 4)), 4u);
}

TEST(ChartAxes, StrideKeepsLabelsApart) {
    // Labels `widest` wide every stride-th slot leave at least `gap` between them.
    for (const double slot : {6.0, 7.0, 16.0, 18.0}) {
        for (const double widest : {6.7, 67.0, 80.4}) {
            // For slots of 6 and labels of 67 the stride is 13: 13 * 6 - 67 leaves 11, while 12
            // would leave only 5.
            const std::size_t stride = labelStride(slot, widest, 8);
            EXPECT_GE(static_cast<double>(stride) * slot - widest, 8) << slot << " " << widest;
            // One slot less must be too tight, so the stride is also the smallest that works.
            EXPECT_LT(static_cast<double>(stride - 1) * slot - widest, 8) << slot << " " << widest;
        }
    }
    EXPECT_EQ(labelStride(100, 10, 8), 1u);
}

}  // namespace
}  // namespace kestrune
