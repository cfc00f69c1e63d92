/*
 * Checks two functions against tables of cases: the bytes that redraw a progress line in place,
 * and the delay in nanoseconds read from a text. The whole result is compared, so one space or
 * carriage return too many fails.
 */
#include "output/progress_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune {
namespace {

TEST(ProgressLineBytes, ClearsTheLineWithEscapesOrElseWithSpaces) {
    struct Case {
        std::string_view text;
        // Columns the line before still fills. Without escapes "9%" over 5 needs 5 - 2 = 3 spaces;
        // with them the width changes nothing.
        std::size_t shownWidth;
        bool escapes;
        std::string bytes;
    };
    const Case cases[] = {
        {"12%  5 rows", 0, true, "\r12%  5 rows\033[K"},
        {"12%  5 rows", 20, true, "\r12%  5 rows\033[K"},
        {"", 11, true, "\r\033[K"},
        // Without escapes: spaces over what a longer line left, none else.
        {"9%  7 rows", 0, false, "\r9%  7 rows"},
        {"9%  7 rows", 10, false, "\r9%  7 rows"},
        {"9%  7 rows", 11, false, "\r9%  7 rows "},
        {"9%", 5, false, "\r9%   "},
        // A wipe blanks the whole line and goes back to its start.
        {"", 4, false, "\r    \r"},
        {"", 0, false, "\r"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progressLineBytes(c.text, c.shownWidth, c.escapes), c.bytes) << c.text << " over " << c.shownWidth;
    }
}

TEST(ProgressDelay, TakesWholeMillisecondsUpToADayOrElseAQuarterOfASecond) {
    // The fallback for unset, malformed or too large text. 86400000 ms is 24 x 60 x 60 x 1000; one
    // more gives this quarter, not a day.
    constexpr std::int64_t quarter = 250'000'000;
    const struct {
        const char* text;
        std::int64_t ns;
    } cases[] = {
        {nullptr, quarter}, {"", quarter},     {"0", 0},           {"1500", 1'500'000'000},
        {"86400000", 86'400'000'000'000},      {"86400001", quarter}, {"-1", quarter},
        {"+5", quarter},    {"5 ", quarter},   {" 5", quarter},    {"1.5", quarter},
        {"2s", quarter},    {"99999999999999999999", quarter},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(progressDelayNs(c.text), c.ns) << (c.text ? c.text : "(unset)");
    }
}

}  // namespace
}  // namespace kestrune
