/*
 * Turns date and time texts into numbers and day numbers back into calendar dates. readDate()
 * tells three spellings apart by length and by single characters, and hands the text to one
 * reader; each reader takes its digits through digitsAt() or shortNumberAt() and ends in
 * validDate(), which checks the ranges before dayNumberOf() does its arithmetic. Day 0 is
 * 1970-01-01 and earlier days are negative, which is why the divisions below treat negative values
 * apart. A text that does not fit gives nullopt.
 */
#include "bar_dates.h"

#include <array>

namespace kestrune {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by text[from, from + count), all digits.
std::optional<int> digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    // Checked before any character is read, so callers may ask past the end of a short text. They
    // ask for four digits at most, which keeps the value far from overflowing an int.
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
    std::size_t count = 0;
    while (from + count < text.size() && count < 3 && isDigit(text[from + count])) ++count;
    // The count runs on to a third digit so that "123" is refused here instead of being read as 12
    // with a 3 left over. On refusal `from` stays where it was.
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
    // The month is tested before daysInMonth() is called, which uses it as a table index.
    // 2023-02-29 fails on the last test, as that month has 28 days.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    return dayNumberOf({year, month, day});
}

// 20240102
std::optional<DayNumber> readCompactDate(std::string_view text) {
    // The three pieces cover exactly eight characters and nothing here looks for more; readDate()
    // calls this only for texts of that length.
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
    // The day must end the text, so "2024-01-02x" is refused.
    if (!day || at != text.size()) return std::nullopt;
    return validDate(*year, *month, *day);
}

// 02-Jan-24, 02-Jan-2024
std::optional<DayNumber> readNamedMonthDate(std::string_view text) {
    std::size_t at = 0;
    const std::optional<int> day = shortNumberAt(text, at);
    // The length test comes first: it makes room for "-Jan-" and so keeps both index reads, and
    // the subtraction for yearDigits, in range.
    if (!day || at + 5 > text.size() || text[at] != '-' || text[at + 4] != '-') return std::nullopt;
    const std::optional<int> month = monthNamed(text.substr(at + 1, 3));
    const std::size_t yearAt = at + 5;
    const std::size_t yearDigits = text.size() - yearAt;
    if (!month || (yearDigits != 2 && yearDigits != 4)) return std::nullopt;
    std::optional<int> year = digitsAt(text, yearAt, yearDigits);
    if (!year) return std::nullopt;
    // Two digits fall in 1969 to 2068: 69 becomes 1969 and 68 becomes 2068. Four digits are taken
    // as written.
    if (yearDigits == 2) *year += *year >= 69 ? 1900 : 2000;
    return validDate(*year, *month, *day);
}

}  // namespace

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12; it is not checked here.
    return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Counts in 400-year eras from 0000-03-01, so that the leap day ends a year.
DayNumber dayNumberOf(CivilDate date) {
    // January and February belong to the year before. 2024-01-02 counts in year 2023: era 5, year
    // 23 of it.
    const int year = date.year - (date.month <= 2);
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m.
    // For 2024-01-02, m is 10, giving 306 + 2 - 1 = 307; the day number comes out as 19724.
    const int dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilDateOf(DayNumber day) {
    const int shifted = day + 719468;
    // Division truncates towards zero, so a negative value is first moved down to make it round to
    // the era below.
    const int era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const int dayOfEra = shifted - era * 146097;
    // Takes the leap days out before dividing by 365, or the last day of a leap year would fall
    // into the next: day 1460 gives 1459 / 365 = 3, not 4.
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    return {yearOfEra + era * 400 + (month <= 2), month, dayOfYear - (153 * monthFromMarch + 2) / 5 + 1};
}

int weekdayOf(DayNumber day) {
    // 1970-01-01 was a Thursday.
    const int fromSunday = (day + 4) % 7;
    // The remainder is negative for days before 1969-12-28: day -5 gives -1, which becomes 6, a
    // Saturday. bucketOf() in the time axis relies on 0 to 6.
    return fromSunday < 0 ? fromSunday + 7 : fromSunday;
}

std::optional<DayNumber> readDate(std::string_view text) {
    // The lower bound also makes the reads of text[2] and text[4] below valid.
    if (text.size() < 8 || text.size() > kMaxDateTextLength) return std::nullopt;
    if (text.size() == 8 && isDigit(text[4])) return readCompactDate(text);
    // "2024-1-2" is eight long too, but has no digit at index 4 and so comes here. In "02-Jan-24"
    // and "2-Jan-24" index 2 is a dash or a letter.
    if (isDigit(text[2])) return readSeparatedDate(text);
    return readNamedMonthDate(text);
}

std::optional<int> readOtherTimeOfDay(std::string_view text) {
    std::size_t at = 0;
    const std::optional<int> hours = shortNumberAt(text, at);
    if (!hours || *hours > 23 || at >= text.size() || text[at] != ':') return std::nullopt;
    const std::optional<int> minutes = digitsAt(text, at + 1, 2);
    if (!minutes || *minutes > 59) return std::nullopt;
    // Now past the minutes, for hours of one digit or two. "9:30" ends here and gives 34200;
    // anything further must be a colon and exactly two digits of seconds.
    at += 3;
    int seconds = 0;
    if (at < text.size()) {
        const std::optional<int> written = text[at] == ':' ? digitsAt(text, at + 1, 2) : std::nullopt;
        if (!written || *written > 59 || at + 3 != text.size()) return std::nullopt;
        seconds = *written;
    }
    return (*hours * 60 + *minutes) * 60 + seconds;
}

}  // namespace kestrune
