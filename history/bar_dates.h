// Dates and times of day as price histories write them: the trading
// terminal's 2024.01.02, ISO 2024-01-02, 2024/01/02, 20240102, 02-Jan-24 /
// 02-Jan-2024, day first 02.01.2024, and slash dates with the year last
// (02/01/2024), day or month first; times HH:MM, HH:MM:SS, HHMM, HHMMSS,
// with fractional seconds and a zone (Z, +05:00) where written.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace kestrune {

// Days since 1970-01-01 in the Gregorian calendar.
using DayNumber = std::int32_t;

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
};

// The longest text readDate reads ("02-Jan-2024", or a separated form with
// one-digit month and day).
inline constexpr std::size_t kMaxDateTextLength = 11;
// The longest text readTimeOfDay reads ("23:59:59.123456789 GMT+05:30").
inline constexpr std::size_t kMaxTimeTextLength = 28;

// Which of a slash date's first two numbers is the day, where the year
// comes last (02/01/2024): a file tells by a number above 12, or the user.
enum class DateOrder : std::uint8_t { Unknown, DayFirst, MonthFirst };

// Years from 0001 to 9999; a two-digit year is 1969 to 2068 (69 to 99 in
// the 1900s, 00 to 68 in the 2000s). A slash date with the year last is
// read in `order`; with Unknown only where one of its numbers is above 12.
// nullopt for any other text, and for a day that its month does not have.
std::optional<DayNumber> readDate(std::string_view text, DateOrder order = DateOrder::Unknown);

// For a slash date with the year last, the order its numbers tell
// (Unknown: both are 12 or under); nullopt for any other text.
std::optional<DateOrder> slashDateOrder(std::string_view text);

// A date in some order: what readDate reads in one order or the other.
bool isDateInSomeOrder(std::string_view text);

// A time of day as written: seconds since midnight, and the zone's offset
// from UTC in minutes where one is written (Z is 0).
struct ClockTime {
    int seconds = 0;
    bool hasZone = false;
    int offsetMinutes = 0;
    bool hasFraction = false;
};
// "H:MM", "HH:MM", "HH:MM:SS", "HHMM" or "HHMMSS" (hours 0 to 23, minutes
// and seconds 00 to 59); after the seconds a fraction of up to nine digits
// (".123", ",5", dropped: a bar's second is its time), then a zone: "Z",
// "+HH", "+HHMM" or "+HH:MM" (or "-", up to 14 hours), or after blanks
// "GMT" or "UTC" with or without such an offset.
std::optional<ClockTime> readClockTime(std::string_view text);

// readTimeOfDay for the texts other than HH:MM.
std::optional<int> readOtherTimeOfDay(std::string_view text);

// HH:MM:SS at once, as readMinutesTimeWord reads HH:MM: its eight bytes, each
// less its own of "00:00:00", below 10 exactly where they are digits, and
// multiplied by 10 * 256 + 1 the hours in byte 1, the minutes in byte 4,
// the seconds in byte 7, with a colon in bytes 2 and 5. False for any
// other eight bytes (which readClockTime may still read).
[[gnu::always_inline]] inline bool readSecondsTimeWord(std::string_view text, int& seconds) {
    std::uint64_t word;
    std::memcpy(&word, text.data(), 8);
    const std::uint64_t values = word ^ 0x30'30'3A'30'30'3A'30'30u;
    // The colons exactly (another byte less ':' may be below 10 too).
    if ((values & 0x00'00'FF'00'00'FF'00'00u) != 0) return false;
    if (((values | (values + 0x76'76'76'76'76'76'76'76u)) & 0x80'80'80'80'80'80'80'80u) != 0) return false;
    const std::uint64_t pairs = values * (10 * 256 + 1);
    const auto hours = static_cast<unsigned>((pairs >> 8) & 0xFF), minutes = static_cast<unsigned>((pairs >> 32) & 0xFF),
               secondsOfMinute = static_cast<unsigned>(pairs >> 56);
    if (hours > 23 || minutes > 59 || secondsOfMinute > 59) return false;
    seconds = static_cast<int>((hours * 60 + minutes) * 60 + secondsOfMinute);
    return true;
}

// HH:MM at once, for a text of 5 bytes: its five bytes in a word, each
// less its own of "00:00", are below 10 exactly where they are digits (as
// readShortDigitsAlike tells them); and multiplied by 10 * 256 + 1, the
// word has each byte plus ten times the one below, no more than 99: the
// hours in byte 1, the minutes in byte 4. False for any other five bytes.
[[gnu::always_inline]] inline bool readMinutesTimeWord(std::string_view text, int& seconds) {
    std::uint32_t first;
    std::memcpy(&first, text.data(), 4);
    const std::uint64_t values =
        (first | (std::uint64_t{static_cast<unsigned char>(text[4])} << 32)) ^ 0x30'30'3A'30'30u;
    if (((values | (values + 0x76'76'76'76'76u)) & 0x80'80'80'80'80u) != 0) return false;
    const std::uint64_t pairs = values * (10 * 256 + 1);
    const auto hours = static_cast<unsigned>((pairs >> 8) & 0xFF), minutes = static_cast<unsigned>((pairs >> 32) & 0xFF);
    if (hours > 23 || minutes > 59) return false;
    seconds = static_cast<int>((hours * 60 + minutes) * 60);
    return true;
}

// Seconds since midnight, from any text readClockTime reads (the zone as
// written is left to the caller), into `seconds`; false for any other
// text. (A flag and a value apart: an optional returned in a register pair
// is put together through memory, which the next read has to wait for.)
inline bool readTimeOfDay(std::string_view text, int& seconds) {
    if (text.size() == 8 && readSecondsTimeWord(text, seconds)) return true;
    if (text.size() != 5 || text[2] != ':') {
        const std::optional<int> other = readOtherTimeOfDay(text);
        if (other) seconds = *other;
        return other.has_value();
    }
    // HH:MM, the common case, at once.
    return readMinutesTimeWord(text, seconds);
}

// No zone written beside a time (readTimeOfDay below).
inline constexpr int kNoOffset = -1'000'000;
// readTimeOfDay for texts other than HH:MM, which may carry a zone: the
// seconds in the low 32 bits, the offset east of UTC in seconds (or
// kNoOffset) in the high 32; -1 for a text that is no time. (One integer:
// the caller's seconds and offset stay in registers.)
std::int64_t readZonedTimeOfDay(std::string_view text);
// readTimeOfDay, and the zone's offset from UTC in seconds where one is
// written, else kNoOffset. (HH:MM and HH:MM:SS, which hold none, as fast.)
inline bool readTimeOfDay(std::string_view text, int& seconds, int& offsetSeconds) {
    if (text.size() == 5 && text[2] == ':') {
        offsetSeconds = kNoOffset;
        return readTimeOfDay(text, seconds);
    }
    if (text.size() == 8 && readSecondsTimeWord(text, seconds)) {
        offsetSeconds = kNoOffset;
        return true;
    }
    const std::int64_t read = readZonedTimeOfDay(text);
    if (read < 0) return false;
    seconds = static_cast<int>(read & 0xFFFF'FFFF);
    offsetSeconds = static_cast<int>(read >> 32) + kNoOffset;
    return true;
}
inline std::optional<int> readTimeOfDay(std::string_view text) {
    int seconds = 0;
    if (!readTimeOfDay(text, seconds)) return std::nullopt;
    return seconds;
}

// The last day a date can name: 9999-12-31.
inline constexpr DayNumber kLastDay =
    std::chrono::sys_days{std::chrono::year{9999} / 12 / 31}.time_since_epoch().count();

DayNumber dayNumberOf(CivilDate date);
CivilDate civilDateOf(DayNumber day);
// 0 for Sunday to 6 for Saturday.
int weekdayOf(DayNumber day);
int daysInMonth(int year, int month);

}  // namespace kestrune
