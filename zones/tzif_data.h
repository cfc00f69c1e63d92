// The contents of a zone file in the format zic writes (TZif, RFC 8536):
// the moments the zone's offset changes, the offset from each, and the
// POSIX rule for the times after the last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct TzifData {
    // Seconds since 1970-01-01 00:00 UTC, strictly increasing.
    std::vector<std::int64_t> changes;
    // The offset from UTC from each change on, east positive.
    std::vector<std::int32_t> offsets;
    // The offset before the first change (or always, with none).
    std::int32_t firstOffset = 0;
    // The POSIX TZ string for the times after the last change; empty
    // where the last offset holds on.
    std::string footer;
};

enum class TzifProblem {
    NotTzif,      // not a zone file at all
    Damaged,      // begins as one but does not hold together
    LeapSeconds,  // counts leap seconds (the "right/" zones), which UTC times here do not
};

struct TzifReading {
    std::optional<TzifData> data;
    TzifProblem problem = TzifProblem::NotTzif;  // where there is no data
};

// Reads a whole file's bytes. A file of version 2 or later is read from its
// second part, with 64-bit times; a version 1 file from its only one.
TzifReading readTzif(std::string_view bytes);

}  // namespace kestrune
