// A clock's zone: UTC, a fixed offset ("+02:00", "-0500", "+02"), a zone of
// the IANA database by name ("America/New_York"), or a POSIX TZ rule string
// ("<+02>-2<+03>,M3.2.0/9,M11.1.0/9"). Times are seconds since 1970-01-01
// 00:00 (UTC, or on the zone's clock for local times), for dates in the
// years 1 to 9999.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zones/offset_span.h"
#include "zones/zone_database.h"

namespace kestrune {

class ZoneRules;
struct ZoneLookup;

// Where a local time falls on the time line.
struct LocalPlace {
    enum class Kind : std::uint8_t {
        Once,      // one moment: `earlier` and `later` are that one
        Skipped,   // the clocks jump over it (the spring-forward hour)
        Repeated,  // the clocks show it twice (the fall-back hour): `earlier` on the first pass
    };
    Kind kind = Kind::Once;
    std::int64_t earlier = 0, later = 0;  // UTC
};

class Zone {
public:
    // UTC.
    Zone();

    // The zone a text names, read in that order: UTC, a fixed offset, a
    // zone file's name, a POSIX rule.
    static ZoneLookup find(std::string_view text, const ZoneDatabase& database = ZoneDatabase::standard());

    // The zone of a zone file's bytes, to be known by `name`.
    static ZoneLookup ofZoneFile(std::string name, std::string_view bytes);

    // The text the zone was found by.
    const std::string& name() const { return name_; }
    // One offset for all time.
    bool isFixed() const { return rules_ == nullptr; }

    // The span of one offset that holds `utc`.
    OffsetSpan spanAt(std::int64_t utc) const;
    std::int64_t localOf(std::int64_t utc) const { return utc + spanAt(utc).offset; }
    // The UTC moments at which this zone's clocks show `local`.
    LocalPlace placeOf(std::int64_t local) const;

private:
    Zone(std::string name, std::int32_t fixedOffset, std::shared_ptr<const ZoneRules> rules);

    std::string name_;
    std::int32_t fixedOffset_ = 0;
    std::shared_ptr<const ZoneRules> rules_;  // none: the fixed offset
};

enum class ZoneProblem : std::uint8_t {
    Unknown,      // no zone of that name, nor an offset or rule written so
    Damaged,      // its zone file does not hold together
    LeapSeconds,  // its zone file counts leap seconds, which UTC times do not
};

struct ZoneLookup {
    std::optional<Zone> zone;
    ZoneProblem problem = ZoneProblem::Unknown;  // where there is no zone
};

// "+02:00", "-0500" or "+02", hours 00 to 23 and minutes 00 to 59, into
// seconds east of Greenwich.
std::optional<std::int32_t> readFixedOffset(std::string_view text);

}  // namespace kestrune
