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
        {"02.01.2024", std::nullopt},
        {"", std::nullopt},
        {"date", std::nullopt},
    };
    for (const DateCase& c : cases) {
        const std::optional<DayNumber> day = readDate(c.text);
        ASSERT_EQ(day.has_value(), c.expected.has_value()) << c.text;
        if (!day) continue;
        const CivilDate date = civilDateOf(*day);
        EXPECT_EQ(date.year, c.expected->year) << c.text;
        EXPECT_EQ(date.month, c.expected->month) << c.text;
        EXPECT_EQ(date.day, c.expected->day) << c.text;
    }
}

TEST(BarDates, ReadsTimesOfDay) {
    const std::pair<std::string_view, std::optional<int>> cases[] = {
        {"00:00", 0},        {"9:30", 9 * 3600 + 30 * 60},    {"17:00", 17 * 3600},
        {"23:59:59", 86399}, {"00:00:01", 1},                  {"24:00", std::nullopt},
        {"12:60", std::nullopt}, {"12:5", std::nullopt},       {"12:00:", std::nullopt},
        {"12:00:60", std::nullopt}, {"12:00:00.000", std::nullopt}, {"123:00", std::nullopt},
        {"", std::nullopt},  {":30", std::nullopt},            {"12-30", std::nullopt},
        // HH:MM, read at once: each byte at its bound and one past.
        {"23:59", 86340},    {"09:05", 9 * 3600 + 5 * 60},     {"1a:00", std::nullopt},
        {"/9:00", std::nullopt}, {"1:00:", std::nullopt},      {"12:0/", std::nullopt},
        {"12:0:", std::nullopt}, {"12;00", std::nullopt},      {"12:\xB0" "0", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(readTimeOfDay(text), expected) << text;
}

TEST(BarDates, DayNumbersCountEveryCalendarDayOnce) {
    // Walk the calendar a day at a time from 0001-01-01 and compare.
    CivilDate date{1, 1, 1};
    DayNumber expected = dayNumberOf(date);
    EXPECT_EQ(dayNumberOf({1970, 1, 1}), 0);
    EXPECT_EQ(dayNumberOf({2024, 1, 1}), 19723);  // 1704067200 s / 86400
    while (date.year <= 9999) {
        ASSERT_EQ(dayNumberOf(date), expected) << date.year << '-' << date.month << '-' << date.day;
        const CivilDate back = civilDateOf(expected);
        ASSERT_TRUE(back.year == date.year && back.month == date.month && back.day == date.day) << expected;
        ++expected;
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
    for (DayNumber day = -800; day < 800; ++day) EXPECT_EQ(weekdayOf(day + 1), (weekdayOf(day) + 1) % 7);
}

}  // namespace
}  // namespace kestrune
