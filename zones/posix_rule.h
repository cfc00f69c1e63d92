// Rules written as a POSIX TZ string: a standard offset, and optionally a
// daylight-saving one with the days and times it starts and ends, such as
// "EST5EDT,M3.2.0,M11.1.0" or "<+02>-2<+03>,M3.2.0/9,M11.1.0/9". Offsets
// are written west of Greenwich positive, as POSIX has them; rule times
// may run from -167 to 167 hours, as zone files write them (RFC 8536).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zones/offset_span.h"

namespace kestrune {

class PosixRule {
public:
    // nullopt for any text that is not such a string, and for one that
    // names a daylight-saving time without its rule (POSIX leaves that
    // one's meaning to each system).
    static std::optional<PosixRule> read(std::string_view text);

    // The span holding `utc`; for times in the years 1 to 9999.
    OffsetSpan spanAt(std::int64_t utc) const;

private:
    // A day of the year: the Jn, n or Mm.w.d of the string.
    struct DayRule {
        enum class Form : std::uint8_t { JulianNoLeap, ZeroBased, MonthWeekDay };
        Form form = Form::MonthWeekDay;
        int number = 0;  // Jn's n (1 to 365), n (0 to 365), or Mm.w.d's m
        int week = 0;    // w: 1 to 5, 5 for the last
        int dayOfWeek = 0;  // d: 0 for Sunday to 6
        std::int32_t time = 2 * 3600;  // seconds after that day's midnight

        // Seconds since 1970-01-01 00:00 local time of the change in `year`.
        std::int64_t localMomentIn(int year) const;
    };

    struct Changes {
        std::int64_t start, end;  // UTC: into daylight-saving time and out of it
    };
    Changes changesIn(int year) const;

    std::int32_t standardOffset_ = 0;  // east of Greenwich positive
    std::int32_t daylightOffset_ = 0;
    bool hasDaylightSaving_ = false;
    DayRule start_, end_;
};

}  // namespace kestrune
