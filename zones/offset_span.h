// A stretch of time over which a zone's clocks keep one offset from UTC.
// Times are seconds since 1970-01-01 00:00 UTC (or, for a local time, since
// 1970-01-01 00:00 on that clock), for dates in the years 1 to 9999.
#pragma once

#include <cstdint>
#include <limits>

namespace kestrune {

// A span with no first or last second: the zone's rules say nothing of a
// change before or after it.
inline constexpr std::int64_t kNoBegin = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();

// The largest offset from UTC a zone may have, either way: 26 hours, more
// than any clock has kept (the zone file format allows 25:59:59).
inline constexpr std::int32_t kMaxZoneOffset = 26 * 3600;

struct OffsetSpan {
    std::int64_t begin = kNoBegin;  // the first UTC second of the span
    std::int64_t end = kNoEnd;      // the first UTC second after it
    std::int32_t offset = 0;        // local time less UTC, in seconds

    bool holds(std::int64_t utc) const { return utc >= begin && utc < end; }
    friend bool operator==(const OffsetSpan&, const OffsetSpan&) = default;
};

}  // namespace kestrune
