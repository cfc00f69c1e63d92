// A date and its time of day in one field, as many exports write them:
// "20240102 170000", "2024-01-02 17:00:00", "02.01.2024 00:00:00.000",
// ISO 8601's "2024-01-02T17:00:00-05:00" or "...Z", or unix time (seconds
// or milliseconds since 1970-01-01 00:00 UTC). Read as data: the date and
// clock as written, the zone's offset where one is written; placing them
// in another zone is the caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "calc/byte_words.h"
#include "history/bar_dates.h"

namespace kestrune {

// The longest text read as a date with its time, the blank between them
// included.
inline constexpr std::size_t kMaxDateTimeTextLength = kMaxDateTextLength + 1 + kMaxTimeTextLength;

// The date and the time of a field holding both, split at the first
// blanks or 'T' between digits ("02-OCT-2024" is a date); the time empty
// where the field holds a date alone.
struct DateTimeText {
    std::string_view date, time;
};
namespace date_times_detail {
DateTimeText splitAnywhere(std::string_view text);

// Whether a word holds a blank or a 'T'.
inline bool holdsSeparator(std::uint64_t word) {
    return (zeroBytes(word ^ (kEachByte * ' ')) | zeroBytes(word ^ (kEachByte * '\t')) |
            zeroBytes(word ^ (kEachByte * 'T'))) != 0;
}
}  // namespace date_times_detail

inline DateTimeText splitDateTime(std::string_view text) {
    // The common forms at once: a date of 8 or 10 characters, none of
    // them a blank or a 'T', then one blank or 'T' and the time.
    if (text.size() >= 12) {
        std::uint64_t head;
        std::memcpy(&head, text.data(), sizeof head);
        if (!date_times_detail::holdsSeparator(head)) {
            const auto separator = [](char c) { return c == ' ' || c == '\t' || c == 'T'; };
            const auto plainTime = [&](std::size_t at) {
                return at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9' &&
                       (text[at] != 'T' || (text[at - 1] >= '0' && text[at - 1] <= '9'));
            };
            if (separator(text[8]) && plainTime(8)) return {text.substr(0, 8), text.substr(9)};
            if (!separator(text[8]) && !separator(text[9]) && separator(text[10]) && plainTime(10)) {
                return {text.substr(0, 10), text.substr(11)};
            }
        }
    }
    return date_times_detail::splitAnywhere(text);
}

// Unix time: digits alone, 9 to 11 of them seconds (up to the year 5138),
// 12 to 15 milliseconds, told apart by their count; no later than
// 9999-12-31 23:59:59.
struct UnixTime {
    std::int64_t seconds = 0;  // since 1970-01-01 00:00 UTC, the milliseconds dropped
    bool milliseconds = false;  // the text counted milliseconds
};
std::optional<UnixTime> readUnixTime(std::string_view text);

// Whether a date column's text may hold a time as well: longer than a date
// alone, or unix time's digits. (A date alone is read the short way.)
inline bool mayHoldTime(std::string_view text) {
    if (text.size() > kMaxDateTextLength) return true;
    if (text.size() < 9) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

struct BarDateTime {
    DayNumber day = 0;  // the date as written; for unix time, UTC's
    int seconds = 0;  // since that day's midnight
    bool hasZone = false;  // an offset written (Z is 0), or unix time (UTC)
    int offsetMinutes = 0;
    bool unixTime = false;
};
// A date alone (its time midnight), a date and its time, or unix time;
// slash dates with the year last in `order` (readDate).
std::optional<BarDateTime> readDateTime(std::string_view text, DateOrder order = DateOrder::Unknown);

// The kinds of a field a row without a header is told by: a time of day
// (readClockTime), and a date with or without its time or unix time in
// either order of a slash date (readDateTime). (A date alone:
// isDateInSomeOrder.)
bool isClockTime(std::string_view text);
bool isDateTimeInSomeOrder(std::string_view text);

}  // namespace kestrune
