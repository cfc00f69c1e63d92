// Moments written as civil dates and times, for the zone tests.
#pragma once

#include <chrono>
#include <cstdint>

namespace kestrune::test {

// Seconds since 1970-01-01 00:00 of that date and time (UTC or local).
inline std::int64_t at(int year, unsigned month, unsigned day, int hours = 0, int minutes = 0, int seconds = 0) {
    const std::chrono::sys_days date{std::chrono::year{year} / month / day};
    return static_cast<std::int64_t>(date.time_since_epoch().count()) * 86400 + (hours * 60 + minutes) * 60 + seconds;
}

constexpr std::int32_t hours(int count) { return count * 3600; }

}  // namespace kestrune::test
