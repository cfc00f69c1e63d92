/*
 * Calendar arithmetic on day numbers: which period a day falls in, its label, its last day, and
 * whether a history starts or stops partway through it. Nothing is stored; each answer is worked
 * out from the day alone. Weeks come from the day number and weekday, longer periods by way of the
 * civil date. The start and stop checks step over Saturdays and Sundays but know no holidays.
 */
#include "history/periods.h"

#include "calc/whole_numbers.h"

namespace kestrune {
namespace {

struct IsoWeek {
    int year;
    int week;
};

// The ISO week of a Monday: the week belongs to the year of its Thursday.
IsoWeek isoWeekOfMonday(DayNumber monday) {
    // Monday 30 December 2024 has its Thursday on 2 January 2025, one day after that year's first:
    // 1 / 7 + 1 gives week 1 of 2025.
    const DayNumber thursday = monday + 3;
    const int year = civilDateOf(thursday).year;
    const DayNumber firstOfYear = dayNumberOf({year, 1, 1});
    return {year, (thursday - firstOfYear) / 7 + 1};
}

}  // namespace

std::optional<Period> periodFromName(std::string_view name) {
    if (name == "day") return Period::Day;
    if (name == "week") return Period::Week;
    if (name == "month") return Period::Month;
    if (name == "quarter") return Period::Quarter;
    if (name == "year") return Period::Year;
    return std::nullopt;
}

// Weeks need division that rounds down: day -5 gives -1, where plain division would give 0 and
// join two weeks.
std::int32_t periodKey(Period period, DayNumber day) {
    switch (period) {
        case Period::Bar:
        case Period::Day: return day;
        // Day 0 was a Thursday: its week began on day -4, a Sunday.
        case Period::Week: return floorDivide(day + 4, 7);
        case Period::Month:
        case Period::Quarter:
        case Period::Year: break;
    }
    const CivilDate date = civilDateOf(day);
    // The month counted from 0 keeps the step at one across the year's end: December 2023 gives
    // 24287, January 2024 gives 24288.
    if (period == Period::Month) return date.year * 12 + date.month - 1;
    if (period == Period::Quarter) return date.year * 4 + (date.month - 1) / 3;
    return date.year;
}

bool periodHasLabel(Period period) { return period != Period::Bar; }

std::size_t writePeriodLabel(Period period, DayNumber day, char* out) {
    char* end = out;
    if (period == Period::Week) {
        // A Sunday (weekday 0) takes the Monday after it, a Saturday the one five days back, so
        // the whole week shares one label.
        const IsoWeek week = isoWeekOfMonday(day - weekdayOf(day) + 1);
        end = writeDigits(week.year, 4, end);
        *end++ = '-';
        *end++ = 'W';
        end = writeDigits(week.week, 2, end);
        return static_cast<std::size_t>(end - out);
    }
    const CivilDate date = civilDateOf(day);
    end = writeDigits(date.year, 4, end);
    if (period == Period::Day) {
        *end++ = '-';
        end = writeDigits(date.month, 2, end);
        *end++ = '-';
        end = writeDigits(date.day, 2, end);
    } else if (period == Period::Month) {
        *end++ = '-';
        end = writeDigits(date.month, 2, end);
    } else if (period == Period::Quarter) {
        *end++ = '-';
        *end++ = 'Q';
        *end++ = static_cast<char>('1' + (date.month - 1) / 3);
    }
    return static_cast<std::size_t>(end - out);
}

DayNumber lastDayOf(Period period, DayNumber day) {
    if (period == Period::Bar || period == Period::Day) return day;
    if (period == Period::Week) return day - weekdayOf(day) + 6;
    const CivilDate date = civilDateOf(day);
    // For May, (5 - 1) / 3 * 3 + 3 = 6: its quarter ends in June.
    const int lastMonth = period == Period::Month ? date.month : period == Period::Quarter ? (date.month - 1) / 3 * 3 + 3 : 12;
    return dayNumberOf({date.year, lastMonth, daysInMonth(date.year, lastMonth)});
}

bool endsInsidePeriod(Period period, DayNumber day) {
    if (period == Period::Bar || period == Period::Day) return false;
    // June 2024 ends on a Sunday, so the loop moves back to Friday the 28th: a history stopping on
    // the 28th is complete, on the 27th it is not.
    DayNumber lastWeekday = lastDayOf(period, day);
    while (weekdayOf(lastWeekday) == 0 || weekdayOf(lastWeekday) == 6) --lastWeekday;
    return day < lastWeekday;
}

bool startsInsidePeriod(Period period, DayNumber day) {
    if (period == Period::Bar || period == Period::Day) return false;
    DayNumber firstWeekday = period == Period::Week ? day - weekdayOf(day) : lastDayOf(period, day);
    if (period != Period::Week) {
        const CivilDate date = civilDateOf(day);
        const int firstMonth = period == Period::Month ? date.month : period == Period::Quarter ? (date.month - 1) / 3 * 3 + 1 : 1;
        firstWeekday = dayNumberOf({date.year, firstMonth, 1});
    }
    while (weekdayOf(firstWeekday) == 0 || weekdayOf(firstWeekday) == 6) ++firstWeekday;
    // June 2024 opens on a Saturday, so its first weekday is Monday the 3rd: a first session on
    // the 1st or the 3rd is in time, one on the 4th is late.
    return day > firstWeekday;
}

}  // namespace kestrune
