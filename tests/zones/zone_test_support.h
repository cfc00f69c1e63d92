// For the zone tests: moments written as civil dates and times, and zones
// by name.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A zone file as zic lays it out, from its parts.
struct TzifParts {
    char version = '2';
    std::vector<std::int64_t> changes;
    std::vector<std::uint8_t> typeOfChange;
    std::vector<std::int32_t> offsets{0};
    std::uint32_t leapCount = 0;
    std::string footer = "UTC0";

    std::string bytes() const {
        std::string file;
        block(file, 4);
        if (version == 0) return file;
        block(file, 8);
        return file + "\n" + footer + "\n";
    }

private:
    static void word(std::string& file, std::uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) file += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    void block(std::string& file, int timeWidth) const {
        file += "TZif";
        file += version;
        file += std::string(15, '\0');
        const auto typeCount = static_cast<std::uint32_t>(offsets.size());
        for (const std::uint32_t count :
             {0u, 0u, leapCount, static_cast<std::uint32_t>(changes.size()), typeCount, 4u})
            word(file, count, 4);
        for (const std::int64_t change : changes) word(file, static_cast<std::uint64_t>(change), timeWidth);
        for (const std::uint8_t type : typeOfChange) word(file, type, 1);
        for (const std::int32_t offset : offsets) {
            word(file, static_cast<std::uint32_t>(offset), 4);
            word(file, 0, 1);
            word(file, 0, 1);
        }
        file += std::string("UTC", 4);
        file += std::string(leapCount * static_cast<std::uint32_t>(timeWidth + 4), '\0');
    }
};

}  // namespace kestrune::test
