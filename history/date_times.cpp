/*
 * Reads a field holding a date, a date with its time, or unix time into a day and the seconds of
 * that day. readDateTime tries readUnixTime first, then splits the text and hands the parts to
 * readDate and readClockTime. A written offset is passed on beside the clock, not applied to it.
 */
#include "history/date_times.h"

namespace kestrune {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

DateTimeText date_times_detail::splitAnywhere(std::string_view text) {
    // One pass, byte by byte: the texts are short.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            std::size_t timeAt = i + 1;
            while (timeAt < text.size() && (text[timeAt] == ' ' || text[timeAt] == '\t')) ++timeAt;
            // Trailing blanks leave the time empty, so readDateTime takes "2024-01-02 " for a date
            // alone.
            return {text.substr(0, i), text.substr(timeAt)};
        }
        if (c == 'T' && i > 0 && i + 1 < text.size() && isDigit(text[i - 1]) && isDigit(text[i + 1])) {
            return {text.substr(0, i), text.substr(i + 1)};
        }
    }
    return {text, {}};
}

std::optional<UnixTime> readUnixTime(std::string_view text) {
    // Eight digits are left to readDate, and a value of at most fifteen cannot overflow 64 bits.
    if (text.size() < 9 || text.size() > 15) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    const bool milliseconds = text.size() >= 12;
    const std::int64_t seconds = milliseconds ? value / 1000 : value;
    // This also keeps the day within DayNumber's 32 bits. Only milliseconds can get this far:
    // eleven digits of seconds end at day 1157407.
    if (seconds / kSecondsPerDay > kLastDay) return std::nullopt;
    return UnixTime{seconds, milliseconds};
}

std::optional<BarDateTime> readDateTime(std::string_view text, DateOrder order) {
    BarDateTime read;
    if (const std::optional<UnixTime> epoch = readUnixTime(text)) {
        read.day = static_cast<DayNumber>(epoch->seconds / kSecondsPerDay);
        read.seconds = static_cast<int>(epoch->seconds % kSecondsPerDay);
        read.hasZone = true;
        read.unixTime = true;
        return read;
    }
    if (text.size() > kMaxDateTimeTextLength) return std::nullopt;
    const DateTimeText parts = splitDateTime(text);
    const std::optional<DayNumber> day = readDate(parts.date, order);
    if (!day) return std::nullopt;
    read.day = *day;
    if (parts.time.empty()) return read;
    const std::optional<ClockTime> clock = readClockTime(parts.time);
    if (!clock) return std::nullopt;
    // "2024-01-02T17:00:00-05:00" gives day 19724, 61200 seconds and an offset of -300 minutes.
    read.seconds = clock->seconds;
    read.hasZone = clock->hasZone;
    read.offsetMinutes = clock->offsetMinutes;
    return read;
}

bool isClockTime(std::string_view text) { return readClockTime(text).has_value(); }

bool isDateTimeInSomeOrder(std::string_view text) {
    return readDateTime(text, DateOrder::DayFirst) || readDateTime(text, DateOrder::MonthFirst);
}

}  // namespace kestrune
