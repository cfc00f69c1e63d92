// Zone texts (offsets, POSIX rules) and zone files as they come, and then
// moments in the zones found: a span holds its moment and keeps one offset
// to its ends, a local time shown at a moment is placed back at it, and the
// remembered spans of the row-by-row clocks agree with a look-up for each.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "invariant.h"
#include "zones/zone.h"
#include "zones/zone_clock.h"

namespace {

using kestrune::kNoBegin;
using kestrune::kNoEnd;

// Years 1 to 9999, as the zones are for.
constexpr std::int64_t kFirst = -62135596800, kLast = 253402300799;

std::int64_t momentOf(const std::uint8_t* bytes) {
    std::uint64_t raw;
    std::memcpy(&raw, bytes, 8);
    return kFirst + static_cast<std::int64_t>(raw % static_cast<std::uint64_t>(kLast - kFirst));
}

void checkMoments(const kestrune::Zone& zone, const std::vector<std::int64_t>& moments) {
    kestrune::UtcToLocal toLocal(zone);
    kestrune::LocalToUtc toUtc(zone);
    for (const std::int64_t moment : moments) {
        const kestrune::OffsetSpan span = zone.spanAt(moment);
        require(span.holds(moment), "the span holds its moment");
        require(span.offset >= -kestrune::kMaxZoneOffset && span.offset <= kestrune::kMaxZoneOffset, "offset bounded");
        if (span.begin != kNoBegin) require(zone.spanAt(span.begin).offset == span.offset, "one offset from its start");
        if (span.end != kNoEnd) require(zone.spanAt(span.end - 1).offset == span.offset, "one offset to its end");
        const std::int64_t local = toLocal.localOf(moment);
        require(local == moment + span.offset, "the remembered span gives the look-up's local time");
        const kestrune::LocalPlace place = zone.placeOf(local);
        require(place.kind != kestrune::LocalPlace::Kind::Skipped, "a time shown is not skipped");
        require(place.earlier <= moment && moment <= place.later, "a time shown is placed at its moment");
        const kestrune::Placement placed = toUtc.place(local);
        if (placed.kind == kestrune::Placement::Kind::Placed)
            require(zone.localOf(placed.utc) == local, "a local time placed shows again there");
        else
            require(placed.kind == kestrune::Placement::Kind::Unresolved &&
                        place.kind == kestrune::LocalPlace::Kind::Repeated,
                    "only a repeated time is left unresolved");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte: how many moments follow (then 8 bytes each), and
    // whether the rest is a zone text or a zone file.
    const std::size_t momentCount = std::min<std::size_t>(data[0] & 0x7F, (size - 1) / 8);
    const bool isFile = (data[0] & 0x80) != 0;
    std::vector<std::int64_t> moments;
    for (std::size_t i = 0; i < momentCount; ++i) moments.push_back(momentOf(data + 1 + 8 * i));
    // Round the moments, neighbours of each too: changes lie between.
    const std::size_t count = moments.size();
    for (std::size_t i = 0; i < count; ++i) {
        moments.push_back(moments[i] - 3600);
        moments.push_back(moments[i] + 1);
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1 + 8 * momentCount, size - 1 - 8 * momentCount);
    const kestrune::ZoneLookup found =
        isFile ? kestrune::Zone::ofZoneFile("fuzzed", rest)
               : kestrune::Zone::find(rest, kestrune::ZoneDatabase::inFolder("/nonexistent-zone-folder"));
    if (found.zone) checkMoments(*found.zone, moments);
    return 0;
}
