/*
 * Turns short date and time texts into day numbers and seconds since midnight, and answers a
 * malformed text with std::nullopt, or with -1 where the result is packed. readDate chooses a
 * reader by the text's shape; the reader cuts out the numbers, and validDate checks them against
 * the calendar before dayNumberOf converts them. Clock texts go through readClockTime, which
 * leaves what follows the seconds and their fraction to zoneOffsetAt. Nothing is kept between
 * calls, so the order of a slash date has to come in with each one.
 */
#include "history/bar_dates.h"

#include <array>
#include <cstring>

namespace kestrune {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by text[from, from + count), all digits.
std::optional<int> digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    // The bound is tested before any character is read, so callers may ask for digits past the end
    // and get nullopt.
    if (from + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A run of one or two digits at `from`; advances `from` past it.
std::optional<int> shortNumberAt(std::string_view text, std::size_t& from) {
    // Counting runs on to a third digit so that a longer run is refused rather than cut: "123"
    // gives nullopt, not 12. On failure `from` stays where it was.
    std::size_t count = 0;
    while (from + count < text.size() && count < 3 && isDigit(text[from + count])) ++count;
    if (count == 0 || count > 2) return std::nullopt;
    const std::optional<int> value = digitsAt(text, from, count);
    from += count;
    return value;
}

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<int> monthNamed(std::string_view name) {
    static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
    if (name.size() != 3) return std::nullopt;
    const std::array<char, 3> lower = {lowerCase(name[0]), lowerCase(name[1]), lowerCase(name[2])};
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (std::string_view(lower.data(), lower.size()) == kMonths[i]) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

std::optional<DayNumber> validDate(int year, int month, int day) {
    // The month is tested before daysInMonth is called, since the calendar needs one from 1 to 12.
    // 29 February passes for 2024 and gives nullopt for 2023.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    return dayNumberOf({year, month, day});
}

// 20240102
std::optional<DayNumber> readCompactDate(std::string_view text) {
    const std::optional<int> year = digitsAt(text, 0, 4), month = digitsAt(text, 4, 2), day = digitsAt(text, 6, 2);
    if (!year || !month || !day) return std::nullopt;
    return validDate(*year, *month, *day);
}

// 2024.01.02, 2024-01-02, 2024/01/02: one separator twice.
std::optional<DayNumber> readSeparatedDate(std::string_view text) {
    const std::optional<int> year = digitsAt(text, 0, 4);
    if (!year || text.size() < 5) return std::nullopt;
    const char separator = text[4];
    if (separator != '.' && separator != '-' && separator != '/') return std::nullopt;
    std::size_t at = 5;
    const std::optional<int> month = shortNumberAt(text, at);
    if (!month || at >= text.size() || text[at] != separator) return std::nullopt;
    ++at;
    const std::optional<int> day = shortNumberAt(text, at);
    // The day has to end the text: "2024-1-2" reads, "2024-01-02x" does not.
    if (!day || at != text.size()) return std::nullopt;
    return validDate(*year, *month, *day);
}

// 02-Jan-24, 02-Jan-2024
std::optional<DayNumber> readNamedMonthDate(std::string_view text) {
    std::size_t at = 0;
    const std::optional<int> day = shortNumberAt(text, at);
    // The length test keeps text[at + 4] in range and the subtraction for yearDigits from wrapping
    // below zero. In "02-Jan-24" `at` is 2, the hyphens stand at 2 and 6, the month starts at 3
    // and the year at 7.
    if (!day || at + 5 > text.size() || text[at] != '-' || text[at + 4] != '-') return std::nullopt;
    const std::optional<int> month = monthNamed(text.substr(at + 1, 3));
    const std::size_t yearAt = at + 5;
    const std::size_t yearDigits = text.size() - yearAt;
    if (!month || (yearDigits != 2 && yearDigits != 4)) return std::nullopt;
    std::optional<int> year = digitsAt(text, yearAt, yearDigits);
    if (!year) return std::nullopt;
    if (yearDigits == 2) *year += *year >= 69 ? 1900 : 2000;
    return validDate(*year, *month, *day);
}


// 02.01.2024, 02/01/2024, 2/1/24: two numbers of one or two digits and a
// year of four or two, one separator twice.
struct YearLastDate {
    int first = 0, second = 0, year = 0;
    char separator = 0;
};
// Splits the text without checking either number as a day or a month, so that orderOf can weigh
// them before an order is chosen.
std::optional<YearLastDate> readYearLastDate(std::string_view text) {
    std::size_t at = 0;
    const std::optional<int> first = shortNumberAt(text, at);
    if (!first || at >= text.size() || (text[at] != '.' && text[at] != '/')) return std::nullopt;
    const char separator = text[at++];
    const std::optional<int> second = shortNumberAt(text, at);
    if (!second || at >= text.size() || text[at] != separator) return std::nullopt;
    ++at;
    const std::size_t yearDigits = text.size() - at;
    // Dotted dates with a two-digit year might as well be year first.
    if (yearDigits != 4 && (yearDigits != 2 || separator == '.')) return std::nullopt;
    std::optional<int> year = digitsAt(text, at, yearDigits);
    if (!year) return std::nullopt;
    if (yearDigits == 2) *year += *year >= 69 ? 1900 : 2000;
    return YearLastDate{*first, *second, *year, separator};
}

// One number above 12 settles the order: 25/12/2024 is day first, 12/25/2024 month first.
// 02/01/2024 stays Unknown, and so does 13/14/2024, where neither number can be the month.
DateOrder orderOf(const YearLastDate& date) {
    if (date.first > 12 && date.second <= 12) return DateOrder::DayFirst;
    if (date.second > 12 && date.first <= 12) return DateOrder::MonthFirst;
    return DateOrder::Unknown;
}

// "Z", "+05", "+0530", "+05:30", "-08:00", or after a blank "GMT+0200",
// "UTC" and the like: minutes east of UTC.
std::optional<int> zoneOffsetAt(std::string_view zone) {
    if (zone == "Z" || zone == "z") return 0;
    // A blank and a name go together: " GMT+0200" gives 120, while "GMT+0200" and " +02:00" give
    // nullopt.
    if (!zone.empty() && zone.front() == ' ') {
        const std::size_t name = zone.find_first_not_of(' ');
        if (name == std::string_view::npos) return std::nullopt;
        zone.remove_prefix(name);
        if (zone.substr(0, 3) != "GMT" && zone.substr(0, 3) != "UTC") return std::nullopt;
        zone.remove_prefix(3);
        if (zone.empty()) return 0;
    }
    if (zone.size() < 3 || (zone[0] != '+' && zone[0] != '-')) return std::nullopt;
    const std::optional<int> hours = digitsAt(zone, 1, 2);
    std::optional<int> minutes = 0;
    if (zone.size() == 5) {
        minutes = digitsAt(zone, 3, 2);
    } else if (zone.size() == 6 && zone[3] == ':') {
        minutes = digitsAt(zone, 4, 2);
    } else if (zone.size() != 3) {
        return std::nullopt;
    }
    if (!hours || !minutes || *hours > 14 || *minutes > 59) return std::nullopt;
    // The sign is put on the whole sum, so "-05:30" is -(5 * 60 + 30) = -330, not -270.
    const int offset = *hours * 60 + *minutes;
    return zone[0] == '-' ? -offset : offset;
}

}  // namespace

// The calendar is <chrono>'s.
int daysInMonth(int year, int month) {
    using namespace std::chrono;
    // chrono's `last` takes the year into account: February has 29 days in 2024 and 28 in 1900.
    // The month is passed on unchecked, so it has to be from 1 to 12 already.
    return static_cast<int>(static_cast<unsigned>(
        (std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / last).day()));
}

// The date is not checked here; validDate does that for texts. 1970-01-01 is day 0 and 2024-01-02
// day 19724; earlier days than 1970 are negative.
DayNumber dayNumberOf(CivilDate date) {
    using namespace std::chrono;
    const year_month_day civil{year{date.year}, month{static_cast<unsigned>(date.month)},
                               day{static_cast<unsigned>(date.day)}};
    return static_cast<DayNumber>(sys_days{civil}.time_since_epoch().count());
}

CivilDate civilDateOf(DayNumber dayNumber) {
    using namespace std::chrono;
    const year_month_day civil{sys_days{days{dayNumber}}};
    return {static_cast<int>(civil.year()), static_cast<int>(static_cast<unsigned>(civil.month())),
            static_cast<int>(static_cast<unsigned>(civil.day()))};
}

int weekdayOf(DayNumber dayNumber) {
    using namespace std::chrono;
    return static_cast<int>(weekday{sys_days{days{dayNumber}}}.c_encoding());
}

std::optional<DayNumber> readDate(std::string_view text, DateOrder order) {
    // The shortest form, "2/1/24", has six characters; the test also keeps the fixed indexes below
    // in range.
    if (text.size() < 6 || text.size() > kMaxDateTextLength) return std::nullopt;
    if (text.size() == 8 && isDigit(text[1]) && isDigit(text[4])) return readCompactDate(text);
    if (text.size() >= 8 && isDigit(text[2]) && isDigit(text[3])) return readSeparatedDate(text);
    if (const std::optional<YearLastDate> yearLast = readYearLastDate(text)) {
        // Dotted dates are day first whatever `order` says.
        if (yearLast->separator == '.') return validDate(yearLast->year, yearLast->second, yearLast->first);
        // A given order is not overruled by the numbers: 25/12/2024 read month first asks for
        // month 25 and gives nullopt. With Unknown the numbers decide, and where they cannot, the
        // text is refused rather than guessed at.
        if (order == DateOrder::Unknown) order = orderOf(*yearLast);
        if (order == DateOrder::DayFirst) return validDate(yearLast->year, yearLast->second, yearLast->first);
        if (order == DateOrder::MonthFirst) return validDate(yearLast->year, yearLast->first, yearLast->second);
        return std::nullopt;
    }
    return readNamedMonthDate(text);
}

std::optional<DateOrder> slashDateOrder(std::string_view text) {
    if (text.size() < 6 || text.size() > kMaxDateTextLength) return std::nullopt;
    const std::optional<YearLastDate> yearLast = readYearLastDate(text);
    if (!yearLast || yearLast->separator != '/') return std::nullopt;
    // The order is told without checking the date: 31/02/2024 is DayFirst here, though readDate
    // refuses it.
    return orderOf(*yearLast);
}

bool isDateInSomeOrder(std::string_view text) {
    return readDate(text, DateOrder::DayFirst) || readDate(text, DateOrder::MonthFirst);
}

// `at` marks how far the text has been read. Whatever is left after the clock must be a fraction
// or a zone, so any other trailing text gives nullopt.
std::optional<ClockTime> readClockTime(std::string_view text) {
    std::optional<int> hours, minutes, seconds;
    std::size_t at = 0;
    if (text.size() >= 4 && (text[1] == ':' || text[2] == ':')) {
        hours = shortNumberAt(text, at);
        if (!hours || at >= text.size() || text[at] != ':') return std::nullopt;
        minutes = digitsAt(text, at + 1, 2);
        at += 3;
        if (at < text.size() && text[at] == ':') {
            seconds = digitsAt(text, at + 1, 2);
            if (!seconds) return std::nullopt;
            at += 3;
        }
    } else {
        hours = digitsAt(text, 0, 2);
        minutes = digitsAt(text, 2, 2);
        at = 4;
        // A fifth digit commits the text to HHMMSS: "17000" is refused, while "1700+0200" goes on
        // to its zone.
        if (at < text.size() && isDigit(text[at])) {
            seconds = digitsAt(text, at, 2);
            if (!seconds) return std::nullopt;
            at += 2;
        }
    }
    if (!hours || !minutes || *hours > 23 || *minutes > 59 || seconds.value_or(0) > 59) return std::nullopt;
    if (at < text.size() && isDigit(text[at])) return std::nullopt;
    ClockTime clock;
    clock.seconds = (*hours * 60 + *minutes) * 60 + seconds.value_or(0);
    // A fraction counts only after written seconds: the ".5" of "12:30.5" goes to zoneOffsetAt,
    // which refuses it.
    if (seconds && at < text.size() && (text[at] == '.' || text[at] == ',')) {
        std::size_t digits = 0;
        while (at + 1 + digits < text.size() && isDigit(text[at + 1 + digits])) ++digits;
        if (digits == 0 || digits > 9) return std::nullopt;
        at += 1 + digits;
        clock.hasFraction = true;
    }
    if (at < text.size()) {
        const std::optional<int> offset = zoneOffsetAt(text.substr(at));
        if (!offset) return std::nullopt;
        clock.hasZone = true;
        clock.offsetMinutes = *offset;
    }
    return clock;
}

std::optional<int> readOtherTimeOfDay(std::string_view text) {
    int seconds = 0;
    // The length comes first because readSecondsTimeWord loads eight bytes without looking. A zone
    // found by readClockTime is dropped here; readZonedTimeOfDay keeps it.
    if (text.size() == 8 && readSecondsTimeWord(text, seconds)) return seconds;
    const std::optional<ClockTime> clock = readClockTime(text);
    if (!clock) return std::nullopt;
    return clock->seconds;
}

std::int64_t readZonedTimeOfDay(std::string_view text) {
    // The offset less kNoOffset, at least 0, in the high half.
    const auto packed = [](int seconds, int offset) {
        // Neither half is negative, so no result can be mistaken for -1 and the seconds do not
        // spill into the high half. 17:00:00-05:00 packs -18000 + 1000000 = 982000 above 61200,
        // and adding kNoOffset to the high half gives -18000 back.
        return (std::int64_t{offset - kNoOffset} << 32) | seconds;
    };
    int seconds = 0;
    if (text.size() == 8 && readSecondsTimeWord(text, seconds)) return packed(seconds, kNoOffset);
    const std::optional<ClockTime> clock = readClockTime(text);
    if (!clock) return -1;
    return packed(clock->seconds, clock->hasZone ? clock->offsetMinutes * 60 : kNoOffset);
}

}  // namespace kestrune
