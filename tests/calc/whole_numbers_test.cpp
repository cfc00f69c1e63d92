/*
 * Checks integer division that rounds towards minus infinity, and the writing of numbers as digits
 * of a fixed width.
 */
#include "whole_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kestrune {
namespace {

// Moments before 1970 belong to the day they fall in, not the one after.
TEST(WholeNumbers, DivisionRoundsDown) {
    constexpr std::int64_t kDay = 86'400'000'000'000;
    const struct {
        std::int64_t value, divisor, expected;
    } cases[] = {
        {0, 7, 0}, {6, 7, 0}, {7, 7, 1}, {-1, 7, -1}, {-7, 7, -1}, {-8, 7, -2},
        {kDay - 1, kDay, 0}, {-1, kDay, -1}, {-kDay, kDay, -1}, {-kDay - 1, kDay, -2},
    };
    // Plain C++ division cuts towards zero: -8 / 7 would give -1 where -2 is expected, while the
    // exact -7 / 7 is -1 either way.
    for (const auto& c : cases) {
        EXPECT_EQ(floorDivide(c.value, c.divisor), c.expected) << c.value << " / " << c.divisor;
    }
    EXPECT_EQ(floorDivide(std::int32_t{-4}, std::int32_t{7}), -1);
}

TEST(WholeNumbers, DigitsFillTheirWidthWithLeadingZeros) {
    const struct {
        int value, width;
        std::string expected;
    } cases[] = {
        {0, 2, "00"}, {7, 2, "07"}, {59, 2, "59"}, {1, 4, "0001"}, {2024, 4, "2024"}, {12345, 4, "2345"}, {5, 1, "5"},
    };
    for (const auto& c : cases) {
        // The extra '#' shows that nothing is written past the width, not even a terminating zero.
        // Digits that do not fit are lost from the left: 12345 becomes "2345".
        std::string out(c.expected.size() + 1, '#');
        const char* end = writeDigits(c.value, c.width, out.data());
        EXPECT_EQ(end - out.data(), c.width);
        EXPECT_EQ(out, c.expected + "#") << c.value;
    }
}

}  // namespace
}  // namespace kestrune
