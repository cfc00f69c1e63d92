#include "zones/zone_clock.h"

#include <algorithm>

namespace kestrune {
namespace {

// moment + offset, the open ends staying open.
std::int64_t shifted(std::int64_t moment, std::int64_t offset) {
    if (moment == kNoBegin || moment == kNoEnd) return moment;
    return moment + offset;
}

}  // namespace

Placement LocalToUtc::placeOther(std::int64_t local) {
    const LocalPlace place = zone_.placeOf(local);
    switch (place.kind) {
        case LocalPlace::Kind::Skipped:
            return {Placement::Kind::Skipped, 0};
        case LocalPlace::Kind::Repeated:
            return placeRepeated(local, place.earlier, place.later);
        case LocalPlace::Kind::Once:
            break;
    }
    learnSpanOf(place.earlier);
    return remember(local, place.earlier);
}

Placement LocalToUtc::placeRepeated(std::int64_t local, std::int64_t earlier, std::int64_t later) {
    if (!havePrevious_) return {Placement::Kind::Unresolved, 0};
    // The clocks went back at `change`: the first pass ran up to it, the
    // second from it, each as long as the step back. (A zone file may
    // split a span where only the zone's abbreviation changes.)
    OffsetSpan second = zone_.spanAt(later);
    while (second.begin > earlier && zone_.spanAt(second.begin - 1).offset == second.offset)
        second = zone_.spanAt(second.begin - 1);
    const std::int64_t change = second.begin, step = later - earlier;
    const bool inFirstPass = previousUtc_ >= change - step && previousUtc_ < change;
    const bool inSecondPass = previousUtc_ >= change && previousUtc_ < change + step;
    if (order_ == RowOrder::OldestFirst) {
        if (previousUtc_ < change - step) return local > previousLocal_ ? remember(local, earlier) : unresolved();
        if (inFirstPass) return remember(local, local > previousLocal_ ? earlier : later);
        return inSecondPass && local >= previousLocal_ ? remember(local, later) : unresolved();
    }
    if (previousUtc_ >= change + step) return local < previousLocal_ ? remember(local, later) : unresolved();
    if (inSecondPass) return remember(local, local < previousLocal_ ? later : earlier);
    return inFirstPass && local <= previousLocal_ ? remember(local, earlier) : unresolved();
}

void LocalToUtc::learnSpanOf(std::int64_t utc) {
    const OffsetSpan span = zone_.spanAt(utc);
    // The local times of the span, less those that a span before or after
    // shows too; only spans within twice the largest offset can.
    std::int64_t first = shifted(span.begin, span.offset), last = shifted(span.end, span.offset);
    for (OffsetSpan before = span; before.begin != kNoBegin;) {
        before = zone_.spanAt(before.begin - 1);
        first = std::max(first, shifted(before.end, before.offset));
        if (before.end <= shifted(span.begin, -2 * kMaxZoneOffset)) break;
    }
    for (OffsetSpan after = span; after.end != kNoEnd;) {
        after = zone_.spanAt(after.end);
        last = std::min(last, shifted(after.begin, after.offset));
        if (after.begin >= shifted(span.end, 2 * kMaxZoneOffset)) break;
    }
    once_ = first < last ? OffsetSpan{first, last, span.offset} : OffsetSpan{0, 0, 0};
}

void ClockToClock::restart(RowOrder order) {
    toUtc_ = LocalToUtc(from_, order);
    fast_ = {0, 0, 0};
}

Placement::Kind ClockToClock::placeOther(std::int64_t written, std::int64_t& utc, std::int64_t& local) {
    // The rows since the slow path last ran were placed here: the last of
    // them is the row before, for a repeated hour's sake.
    if (fast_.begin < fast_.end) toUtc_.placedBefore(lastFast_, lastFast_ - fast_.offset);
    const Placement placed = toUtc_.place(written);
    fast_ = {0, 0, 0};
    if (placed.kind != Placement::Kind::Placed) return placed.kind;
    utc = placed.utc;
    local = toLocal_.localOf(utc);
    const OffsetSpan& once = toUtc_.shownOnce();
    if (written >= once.begin && written < once.end) {
        // Both clocks' spans, in written times.
        const OffsetSpan& second = toLocal_.span();
        fast_ = {std::max(once.begin, shifted(second.begin, once.offset)),
                 std::min(once.end, shifted(second.end, once.offset)), once.offset};
        shift_ = second.offset - once.offset;
        lastFast_ = written;
    }
    return Placement::Kind::Placed;
}

}  // namespace kestrune
