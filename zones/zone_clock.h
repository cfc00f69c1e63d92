// Times of many rows from one clock to another, each looked up in the
// zone's rules only when it leaves the span of the row before: offsets
// change a few times a year, rows come by the million.
#pragma once

#include <cstdint>

#include "zones/offset_span.h"
#include "zones/zone.h"

namespace kestrune {

// UTC moments to a zone's clock.
class UtcToLocal {
public:
    explicit UtcToLocal(Zone zone) : zone_(std::move(zone)) {}

    std::int64_t localOf(std::int64_t utc) {
        if (!span_.holds(utc)) span_ = zone_.spanAt(utc);
        return utc + span_.offset;
    }
    // The span of the last time converted.
    const OffsetSpan& span() const { return span_; }

private:
    Zone zone_;
    OffsetSpan span_{0, 0, 0};  // holds nothing yet
};

// The order of the rows whose local times are placed: oldest first, or
// newest first.
enum class RowOrder : std::uint8_t { OldestFirst, NewestFirst };

struct Placement {
    enum class Kind : std::uint8_t {
        Placed,
        Skipped,     // the zone's clocks skip that time
        Unresolved,  // a repeated time the rows before do not tell apart
    };
    Kind kind = Kind::Placed;
    std::int64_t utc = 0;  // where placed
};

// Local times of a zone's clock, row after row, to UTC. A time the clocks
// show twice is told apart by the row placed before it. With the rows
// oldest first: a row after one from before the repeated times, or that
// goes on forward from one of the first pass, is of the first pass; a row
// that steps back from one of the first pass (or shows its time again) is
// of the second, as is one that does not step back from one of the second.
// Newest first, the same the other way round. With no row before, or a
// step that fits neither pass, it is unresolved.
class LocalToUtc {
public:
    explicit LocalToUtc(Zone zone, RowOrder order = RowOrder::OldestFirst)
        : zone_(std::move(zone)), order_(order) {}

    Placement place(std::int64_t local) {
        if (local >= once_.begin && local < once_.end) return remember(local, local - once_.offset);
        return placeOther(local);
    }
    // The local times about the last one placed that are shown once, all at
    // one offset (empty where the last was in a repeated hour).
    const OffsetSpan& shownOnce() const { return once_; }
    // Takes `local`, at `utc`, as the row placed last.
    void placedBefore(std::int64_t local, std::int64_t utc) { remember(local, utc); }

private:
    Placement remember(std::int64_t local, std::int64_t utc) {
        havePrevious_ = true;
        previousLocal_ = local;
        previousUtc_ = utc;
        return {Placement::Kind::Placed, utc};
    }
    static Placement unresolved() { return {Placement::Kind::Unresolved, 0}; }
    Placement placeOther(std::int64_t local);
    Placement placeRepeated(std::int64_t local, std::int64_t earlier, std::int64_t later);
    // The local times about `utc` that the clocks show once, all at its offset.
    void learnSpanOf(std::int64_t utc);

    Zone zone_;
    RowOrder order_;
    // Local times (not UTC, despite the type) that are shown once, and their offset.
    OffsetSpan once_{0, 0, 0};
    bool havePrevious_ = false;
    std::int64_t previousLocal_ = 0, previousUtc_ = 0;
};

// Times written on one clock, row after row, to UTC and to a second clock:
// where the rows keep to the offsets of both of the row before, as most
// do, a compare and an add.
class ClockToClock {
public:
    ClockToClock(Zone from, Zone to, RowOrder order = RowOrder::OldestFirst)
        : from_(from), toUtc_(std::move(from), order), toLocal_(std::move(to)) {}

    // Where `written` falls: when placed, its UTC moment and the time the
    // second clock shows then.
    Placement::Kind place(std::int64_t written, std::int64_t& utc, std::int64_t& local) {
        if (placeWhereOffsetsHold(written, utc, local)) [[likely]] return Placement::Kind::Placed;
        return placeOther(written, utc, local);
    }
    // place, for a time where the offsets of the last row placed hold on
    // both clocks; false, with nothing done, for any other (which place
    // places).
    bool placeWhereOffsetsHold(std::int64_t written, std::int64_t& utc, std::int64_t& local) {
        if (written < fast_.begin || written >= fast_.end) return false;
        lastFast_ = written;
        utc = written - fast_.offset;
        local = written + shift_;
        return true;
    }
    // From here on the rows come in `order`, as if none came before.
    void restart(RowOrder order);

private:
    Placement::Kind placeOther(std::int64_t written, std::int64_t& utc, std::int64_t& local);

    Zone from_;
    LocalToUtc toUtc_;
    UtcToLocal toLocal_;
    // Written times whose offsets on both clocks are those of the last row
    // placed: offset that of the first clock, shift_ the second's less it.
    OffsetSpan fast_{0, 0, 0};
    std::int64_t shift_ = 0;
    std::int64_t lastFast_ = 0;  // the last row placed in fast_, if it was
};

}  // namespace kestrune
