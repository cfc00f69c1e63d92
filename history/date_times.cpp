#include "history/date_times.h"

namespace kestrune {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

DateTimeText splitDateTime(std::string_view text) {
    std::size_t split = text.find(' ');
    std::size_t timeAt = split;
    if (split == std::string_view::npos) {
        for (std::size_t i = 1; i + 1 < text.size(); ++i) {
            if (text[i] == 'T' && isDigit(text[i - 1]) && isDigit(text[i + 1])) {
                split = i;
                break;
            }
        }
        if (split == std::string_view::npos) return {text, {}};
        timeAt = split + 1;
    } else {
        timeAt = text.find_first_not_of(" \t", split);
        if (timeAt == std::string_view::npos) return {text.substr(0, split), {}};
    }
    return {text.substr(0, split), text.substr(timeAt)};
}

std::optional<UnixTime> readUnixTime(std::string_view text) {
    if (text.size() < 9 || text.size() > 15) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    const bool milliseconds = text.size() >= 12;
    const std::int64_t seconds = milliseconds ? value / 1000 : value;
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
    read.seconds = clock->seconds;
    read.hasZone = clock->hasZone;
    read.offsetMinutes = clock->offsetMinutes;
    return read;
}

}  // namespace kestrune
