/*
 * Checks the calendar rules that sort days into periods: labels, keys, names, and whether a
 * history ends inside its last period. Labels and endings are compared with tables of dates chosen
 * around period boundaries. Keys are checked day by day over two centuries against a separate
 * calendar rule written here, so periodKey() is not measured by itself.
 */
#include "history/periods.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kestrune {
namespace {

std::string labelOf(Period period, CivilDate date) {
    // The buffer has room for the longest label, and the string is built from the returned length,
    // so no terminator is needed.
    std::array<char, kMaxPeriodLabelLength> label{};
    return {label.data(), writePeriodLabel(period, dayNumberOf(date), label.data())};
}

// Weeks run from Sunday to Saturday and carry the ISO number and year of the Monday inside them.
// Sunday 29 December 2024 is therefore 2025-W01, as Monday the 30th is, while Saturday 2 January
// 2021 still belongs to 2020-W53.
TEST(Periods, LabelsNameTheirPeriod) {
    struct Case {
        Period period;
        CivilDate date;
        std::string_view label;
    };
    const Case cases[] = {
        {Period::Week, {2024, 1, 14}, "2024-W03"},  // Sunday
        {Period::Week, {2024, 1, 15}, "2024-W03"},
        {Period::Week, {2024, 1, 20}, "2024-W03"},  // Saturday
        {Period::Week, {2024, 1, 13}, "2024-W02"},
        {Period::Week, {2020, 12, 27}, "2020-W53"},
        {Period::Week, {2021, 1, 2}, "2020-W53"},
        {Period::Week, {2021, 1, 3}, "2021-W01"},
        {Period::Week, {2024, 12, 29}, "2025-W01"},
        {Period::Week, {2023, 12, 31}, "2024-W01"},
        {Period::Month, {2024, 2, 29}, "2024-02"},
        {Period::Month, {1999, 12, 1}, "1999-12"},
        {Period::Quarter, {2024, 3, 31}, "2024-Q1"},
        {Period::Quarter, {2024, 4, 1}, "2024-Q2"},
        {Period::Quarter, {2024, 12, 31}, "2024-Q4"},
        {Period::Year, {2024, 7, 4}, "2024"},
        {Period::Year, {1, 1, 1}, "0001"},
        {Period::Day, {2004, 1, 6}, "2004-01-06"},
        {Period::Day, {9999, 12, 31}, "9999-12-31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(labelOf(c.period, c.date), c.label) << c.label;
    }
    EXPECT_TRUE(periodHasLabel(Period::Day));
    EXPECT_FALSE(periodHasLabel(Period::Bar));
    EXPECT_TRUE(periodHasLabel(Period::Week));
}

// Whether `day` is the first of its period, by the calendar.
bool startsPeriod(Period period, DayNumber day) {
    const CivilDate date = civilDateOf(day);
    switch (period) {
        case Period::Bar:
        case Period::Day: return true;
        // Weekday 0 is Sunday, the day that opens a week.
        case Period::Week: return weekdayOf(day) == 0;
        case Period::Month: return date.day == 1;
        // Months 1, 4, 7 and 10 leave a remainder of 1 when divided by 3.
        case Period::Quarter: return date.day == 1 && date.month % 3 == 1;
        case Period::Year: return date.day == 1 && date.month == 1;
    }
    // Reached only by a value that matches none of the cases, as each case returns.
    return false;
}

// The key must rise by exactly one on a period's first day and stay put on other days, so keys
// have no gaps and sort by date. The range takes in 1900 and 2100, which are not leap years, and
// 2000, which is.
TEST(Periods, KeysStepByOneAtEachPeriodStart) {
    for (const Period period : {Period::Day, Period::Week, Period::Month, Period::Quarter, Period::Year}) {
        for (DayNumber day = dayNumberOf({1899, 1, 1}); day < dayNumberOf({2101, 1, 1}); ++day) {
            const std::int32_t step = periodKey(period, day + 1) - periodKey(period, day);
            // Stops at the first wrong day; otherwise one error could repeat over tens of
            // thousands of days.
            ASSERT_EQ(step, startsPeriod(period, day + 1) ? 1 : 0) << static_cast<int>(period) << ' ' << day;
        }
    }
}

TEST(Periods, NamesOfPeriods) {
    EXPECT_EQ(periodFromName("day"), Period::Day);
    EXPECT_EQ(periodFromName("week"), Period::Week);
    EXPECT_EQ(periodFromName("month"), Period::Month);
    EXPECT_EQ(periodFromName("quarter"), Period::Quarter);
    EXPECT_EQ(periodFromName("year"), Period::Year);
    // Names match by exact case, and an unknown or empty name gives nullopt, not a default period.
    EXPECT_EQ(periodFromName("Week"), std::nullopt);
    EXPECT_EQ(periodFromName(""), std::nullopt);
}

// A history that stops before its period's last weekday stops inside it.
TEST(Periods, LastPeriodIsIncompleteBeforeItsLastWeekday) {
    struct Case {
        Period period;
        CivilDate lastSession;
        bool inside;
    };
    const Case cases[] = {
        {Period::Week, {2024, 1, 17}, true},    // Wednesday
        {Period::Week, {2024, 1, 19}, false},   // Friday
        {Period::Week, {2024, 1, 20}, false},   // Saturday
        {Period::Week, {2024, 1, 14}, true},    // the Sunday that opens the week
        {Period::Month, {2024, 3, 28}, true},
        {Period::Month, {2024, 3, 29}, false},  // the last weekday of March 2024, a Friday
        {Period::Quarter, {2024, 6, 27}, true},
        {Period::Quarter, {2024, 6, 28}, false},
        {Period::Year, {2024, 12, 30}, true},
        {Period::Year, {2024, 12, 31}, false},
        {Period::Day, {2024, 1, 17}, false},
        {Period::Week, {9999, 12, 29}, true},   // its Saturday would be past the last date
    };
    for (const Case& c : cases) {
        EXPECT_EQ(endsInsidePeriod(c.period, dayNumberOf(c.lastSession)), c.inside)
            << c.lastSession.year << '-' << c.lastSession.month << '-' << c.lastSession.day;
    }
}

}  // namespace
}  // namespace kestrune
