/*
 * Pins down how date and clock texts become day numbers and seconds of the day, and how day
 * numbers turn into calendar dates and weekdays. The text tests are tables in which an empty
 * expected value means the text must be refused. An accepted date goes from text to day number and
 * back to year, month and day, so readDate is judged through civilDateOf; the calendar walk checks
 * that function directly against dayNumberOf. The tests share no state and can run in any order.
 */
#include "history/bar_dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kestrune {
namespace {

struct DateCase {
    std::string_view text;
    std::optional<CivilDate> expected;
};

TEST(BarDates, ReadsEachDateFormAndRefusesOthers) {
    // Two-digit years turn over between 68 and 69: 68 is 2068, 69 is 1969. They are taken with a
    // month name or slashes, but not with dots. Many refusals sit one step from an accepted text,
    // such as 2023.02.29 beside 2024.02.29, or 1900, no leap year, beside 2000.
    const DateCase cases[] = {
        {"2024.01.02", CivilDate{2024, 1, 2}},
        {"2024-01-02", CivilDate{2024, 1, 2}},
        {"2024/01/02", CivilDate{2024, 1, 2}},
        {"2024.1.2", CivilDate{2024, 1, 2}},
        {"20240102", CivilDate{2024, 1, 2}},
        {"02-Jan-24", CivilDate{2024, 1, 2}},
        {"02-Jan-2024", CivilDate{2024, 1, 2}},
        {"2-jan-24", CivilDate{2024, 1, 2}},
        {"31-DEC-99", CivilDate{1999, 12, 31}},
        {"01-Jan-68", CivilDate{2068, 1, 1}},
        {"01-Jan-69", CivilDate{1969, 1, 1}},
        {"2024.02.29", CivilDate{2024, 2, 29}},
        {"2000.02.29", CivilDate{2000, 2, 29}},
        {"0001.01.01", CivilDate{1, 1, 1}},
        {"9999.12.31", CivilDate{9999, 12, 31}},
        {"2023.02.29", std::nullopt},
        {"1900.02.29", std::nullopt},
        {"2024.04.31", std::nullopt},
        {"2024.13.01", std::nullopt},
        {"2024.00.10", std::nullopt},
        {"2024.01.00", std::nullopt},
        {"0000.01.01", std::nullopt},
        {"2024.01-02", std::nullopt},
        {"2024.001.02", std::nullopt},
        {"2024.01.02 ", std::nullopt},
        {"24.01.02", std::nullopt},
        {"20241301", std::nullopt},
        {"2024010", std::nullopt},
        {"202401020", std::nullopt},
        {"02-Foo-24", std::nullopt},
        {"02-Jan-024", std::nullopt},
        {"002-Jan-2024", std::nullopt},  // one past the longest date
        {"2024.001.002", std::nullopt},
        {"02 Jan 2024", std::nullopt},
        {"32-Jan-2024", std::nullopt},
        {"02.01.2024", CivilDate{2024, 1, 2}},  // dotted with the year last: day first
        {"2.1.2024", CivilDate{2024, 1, 2}},
        {"31.12.2024", CivilDate{2024, 12, 31}},
        {"13.13.2024", std::nullopt},
        {"02.01.24", std::nullopt},
        {"02.01/2024", std::nullopt},
        {"13/01/2024", CivilDate{2024, 1, 13}},  // slash dates: a number above 12 tells
        {"01/13/2024", CivilDate{2024, 1, 13}},
        {"1/13/24", CivilDate{2024, 1, 13}},
        {"01/02/2024", std::nullopt},  // either way: told by the file or the user
        {"13/13/2024", std::nullopt},
        {"31/02/2024", std::nullopt},
        {"01/02/024", std::nullopt},
        {"", std::nullopt},
        {"date", std::nullopt},
    };
    for (const DateCase& c : cases) {
        const std::optional<DayNumber> day = readDate(c.text);
        // ASSERT, not EXPECT, because the lines below dereference both sides: past it, either both
        // hold a date or neither does.
        ASSERT_EQ(day.has_value(), c.expected.has_value()) << c.text;
        if (!day) continue;
        const CivilDate date = civilDateOf(*day);
        EXPECT_EQ(date.year, c.expected->year) << c.text;
        EXPECT_EQ(date.month, c.expected->month) << c.text;
        EXPECT_EQ(date.day, c.expected->day) << c.text;
    }
}

TEST(BarDates, ReadsTimesOfDay) {
    // Expected values are seconds since midnight: 23:59 is 23 * 3600 + 59 * 60 = 86340. In ASCII
    // '/' comes just before '0' and ':' just after '9', so they probe both ends of a digit check.
    // The byte B0 is '0' with its top bit set, which a check that masks that bit would let
    // through; its literal is split so that the next 0 is not read into the hex escape.
    const std::pair<std::string_view, std::optional<int>> cases[] = {
        {"00:00", 0},        {"9:30", 9 * 3600 + 30 * 60},    {"17:00", 17 * 3600},
        {"23:59:59", 86399}, {"00:00:01", 1},                  {"24:00", std::nullopt},
        {"12:60", std::nullopt}, {"12:5", std::nullopt},       {"12:00:", std::nullopt},
        {"12:00:60", std::nullopt}, {"12:00:00.000", 43200}, {"123:00", std::nullopt},
        {"", std::nullopt},  {":30", std::nullopt},            {"12-30", std::nullopt},
        // HH:MM, read at once: each byte at its bound and one past.
        {"23:59", 86340},    {"09:05", 9 * 3600 + 5 * 60},     {"1a:00", std::nullopt},
        {"/9:00", std::nullopt}, {"1:00:", std::nullopt},      {"12:0/", std::nullopt},
        {"12:0:", std::nullopt}, {"12;00", std::nullopt},      {"12:\xB0" "0", std::nullopt},
        // HH:MM:SS, read at once: each byte at its bound and one past.
        {"23:59:59", 86399}, {"24:00:00", std::nullopt},       {"20:00:00", 72000},
        {"19:59:59", 71999}, {"00:59:00", 3540},               {"00:00:59", 59},
        {"/0:00:00", std::nullopt}, {"0::00:00", std::nullopt}, {"00:0:00:", std::nullopt},
        {"00:00:0:", std::nullopt}, {"00:00::0", std::nullopt}, {"00;00:00", std::nullopt},
        {"00:00;00", std::nullopt}, {"12:00:\xB0" "0", std::nullopt}, {"9:00:00Z", 32400},
        {"12:00:0a", std::nullopt}, {"12:00:5/", std::nullopt}, {"12:3::00", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(readTimeOfDay(text), expected) << text;
}

TEST(BarDates, SlashDatesInTheOrderGiven) {
    struct Case {
        std::string_view text;
        DateOrder order;
        std::optional<CivilDate> expected;
    };
    // An order given is binding: 13/02/2024 read month first is refused, not turned round to the
    // day-first date it could be. The order has no effect on dotted dates or on those with the
    // year first.
    const Case cases[] = {
        {"01/02/2024", DateOrder::DayFirst, CivilDate{2024, 2, 1}},
        {"01/02/2024", DateOrder::MonthFirst, CivilDate{2024, 1, 2}},
        {"13/02/2024", DateOrder::MonthFirst, std::nullopt},
        {"02/13/2024", DateOrder::DayFirst, std::nullopt},
        {"02.01.2024", DateOrder::MonthFirst, CivilDate{2024, 1, 2}},  // dots stay day first
        {"2024/01/02", DateOrder::DayFirst, CivilDate{2024, 1, 2}},  // the year first: as written
    };
    for (const Case& c : cases) {
        const std::optional<DayNumber> day = readDate(c.text, c.order);
        ASSERT_EQ(day.has_value(), c.expected.has_value()) << c.text;
        if (!day) continue;
        const CivilDate date = civilDateOf(*day);
        EXPECT_TRUE(date.year == c.expected->year && date.month == c.expected->month && date.day == c.expected->day)
            << c.text;
    }
    // A number above 12 can only be the day and so tells the order. Unknown is a slash date that
    // fits both ways; no value means the text is not a slash date with the year last.
    EXPECT_EQ(slashDateOrder("13/02/2024"), DateOrder::DayFirst);
    EXPECT_EQ(slashDateOrder("02/13/2024"), DateOrder::MonthFirst);
    EXPECT_EQ(slashDateOrder("02/01/2024"), DateOrder::Unknown);
    EXPECT_EQ(slashDateOrder("02.01.2024"), std::nullopt);
    EXPECT_EQ(slashDateOrder("2024/01/02"), std::nullopt);
}

// Clock times with seconds written without colons, fractions and zones.
TEST(BarDates, ReadsClockTimesAsExportsWriteThem) {
    // The offset is in minutes, positive east of UTC. hasZone tells a text that ends in Z, offset
    // 0, from one that names no zone.
    struct Case {
        std::string_view text;
        std::optional<int> seconds;
        bool hasZone = false;
        int offset = 0;
    };
    // A fraction needs seconds before it and may have nine digits, not ten; it is dropped, not
    // rounded. "+0530" is 5 * 60 + 30 = 330 minutes. A space may stand before GMT or UTC, but not
    // before Z.
    const Case cases[] = {
        {"1700", 17 * 3600},
        {"000000", 0},
        {"235959", 86399},
        {"240000", std::nullopt},
        {"2360", std::nullopt},
        {"17000", std::nullopt},
        {"1700000", std::nullopt},
        {"17:00:00.123", 17 * 3600},
        {"17:00:00,5", 17 * 3600},
        {"170000.123456789", 17 * 3600},
        {"17:00:00.1234567890", std::nullopt},
        {"17:00:00.", std::nullopt},
        {"17:00.5", std::nullopt},
        {"17:00:00Z", 17 * 3600, true, 0},
        {"17:00:00-05:00", 17 * 3600, true, -300},
        {"17:00+0530", 17 * 3600, true, 330},
        {"17:00:00.000+01", 17 * 3600, true, 60},
        {"17:00:00+15:00", std::nullopt},
        {"17:00:00+05:60", std::nullopt},
        {"17:00:00+5", std::nullopt},
        {"17:00:00 Z", std::nullopt},
        {"00:00:00.000 GMT+0200", 0, true, 120},
        {"00:00 UTC", 0, true, 0},
        {"00:00 GMT-05:00", 0, true, -300},
        {"00:00 EST", std::nullopt},
        {"00:00 ", std::nullopt},
        {"17:0000", std::nullopt},
        {"17:00", 17 * 3600},
        {"17:00:30", 17 * 3600 + 30},
        {"17:00Z", 17 * 3600, true, 0},
    };
    for (const Case& c : cases) {
        const std::optional<ClockTime> clock = readClockTime(c.text);
        ASSERT_EQ(clock.has_value(), c.seconds.has_value()) << c.text;
        // The zone does not shift the time: 17:00:00-05:00 still gives 61200, the seconds as
        // written.
        EXPECT_EQ(readTimeOfDay(c.text), c.seconds) << c.text;
        // The form that keeps the zone: its offset in seconds, or none.
        int seconds = -1, offset = 0;
        // The start value -1 is no second of a day, so a call that returned true without setting
        // it would fail below.
        EXPECT_EQ(readTimeOfDay(c.text, seconds, offset), c.seconds.has_value()) << c.text;
        if (!clock) continue;
        EXPECT_EQ(seconds, *c.seconds) << c.text;
        // This form gives seconds where the table has minutes, 330 becoming 19800, and marks a
        // missing zone with kNoOffset in place of a flag.
        EXPECT_EQ(offset, c.hasZone ? c.offset * 60 : kNoOffset) << c.text;
        EXPECT_EQ(clock->seconds, *c.seconds) << c.text;
        EXPECT_EQ(clock->hasZone, c.hasZone) << c.text;
        EXPECT_EQ(clock->offsetMinutes, c.offset) << c.text;
    }
}

TEST(BarDates, DayNumbersCountEveryCalendarDayOnce) {
    // Walk the calendar a day at a time from 0001-01-01 and compare.
    CivilDate date{1, 1, 1};
    // The count starts from the function's own answer, so the walk proves that each day is one
    // more than the last; the two fixed dates below tie the numbers to 1970.
    DayNumber expected = dayNumberOf(date);
    EXPECT_EQ(dayNumberOf({1970, 1, 1}), 0);
    EXPECT_EQ(dayNumberOf({2024, 1, 1}), 19723);  // 1704067200 s / 86400
    while (date.year <= 9999) {
        // ASSERT ends the walk at the first wrong day; it covers over 3.6 million, and one slip
        // could fail all that follow.
        ASSERT_EQ(dayNumberOf(date), expected) << date.year << '-' << date.month << '-' << date.day;
        const CivilDate back = civilDateOf(expected);
        ASSERT_TRUE(back.year == date.year && back.month == date.month && back.day == date.day) << expected;
        ++expected;
        // The day is raised before the comparison, so in a leap year 29 February stays and 30
        // turns into 1 March.
        if (++date.day > daysInMonth(date.year, date.month)) {
            date.day = 1;
            if (++date.month > 12) date.month = 1, ++date.year;
        }
    }
}

TEST(BarDates, WeekdaysRunFromSunday) {
    EXPECT_EQ(weekdayOf(0), 4);  // 1970-01-01, a Thursday
    EXPECT_EQ(weekdayOf(dayNumberOf({2024, 1, 7})), 0);
    EXPECT_EQ(weekdayOf(dayNumberOf({2024, 1, 13})), 6);
    EXPECT_EQ(weekdayOf(dayNumberOf({1969, 12, 28})), 0);
    EXPECT_EQ(weekdayOf(dayNumberOf({1, 1, 1})), 1);  // a Monday in the Gregorian reckoning
    // The range crosses day 0 because % keeps the sign of a negative number in C++: (-5 + 4) % 7
    // is -1, where day -5, a Saturday, must give 6. The loop checks the steps, and the fixed days
    // above check where they start.
    for (DayNumber day = -800; day < 800; ++day) EXPECT_EQ(weekdayOf(day + 1), (weekdayOf(day) + 1) % 7);
}

}  // namespace
}  // namespace kestrune
