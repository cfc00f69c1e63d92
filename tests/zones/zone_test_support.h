// For the zone tests: moments written as civil dates and times, and zones
// by name.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string_view>

#include "zones/zone.h"

namespace kestrune::test {

// Seconds since 1970-01-01 00:00 of that date and time (UTC or local).
inline std::int64_t at(int year, unsigned month, unsigned day, int hours = 0, int minutes = 0, int seconds = 0) {
    const std::chrono::sys_days date{std::chrono::year{year} / month / day};
    return static_cast<std::int64_t>(date.time_since_epoch().count()) * 86400 + (hours * 60 + minutes) * 60 + seconds;
}

constexpr std::int32_t hours(int count) { return count * 3600; }

// The zone a text names, as the standard database has it (UTC, and a
// failure, where none).
inline Zone zoneNamed(std::string_view name) {
    ZoneLookup found = Zone::find(name);
    EXPECT_TRUE(found.zone) << name;
    return found.zone ? *found.zone : Zone();
}

}  // namespace kestrune::test
