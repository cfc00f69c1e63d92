#include "history/level_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "history/date_times.h"
#include "history/row_values.h"

namespace kestrune {
namespace {

using level_rows_detail::isDigit;
using level_rows_detail::kSecondsPerDay;
using level_rows_detail::sameShortText;

// The prices of a row grouped into periods whose high, low and close are
// not words alike. (Apart, so that the common case keeps only `fields` at
// hand, not the three texts.)
bool readPeriodMantissas(const RowFields& fields, bool needsOpen, Bar& bar, PlainPrices& plain, BadRow& why) {
    return PlainPrices::readMantissas(fields.prices[High], fields.prices[Low], fields.prices[Close], plain, bar) ||
           readOtherBarPrices(fields, needsOpen, bar, why);
}

// readBarPrices for rows grouped into periods: a high, low and close
// written alike (PlainPrices) are kept in `plain` rather than made doubles
// in `bar`, since most of them end up neither the period's high nor its
// low nor its close.
[[gnu::always_inline]] inline bool readPeriodPrices(const RowFields& fields, bool needsOpen, Bar& bar,
                                                    PlainPrices& plain, BadRow& why) {
    if (needsOpen && !readPlainDecimal(fields.prices[Open], bar.open)) {
        return readOtherBarPrices(fields, needsOpen, bar, why);
    }
    plain = PlainPrices::readWords(fields.prices[High], fields.prices[Low], fields.prices[Close]);
    return plain.form != PlainPrices::kNone || readPeriodMantissas(fields, needsOpen, bar, plain, why);
}

// The way most steps went; on a tie, the first step's.
Direction byMost(std::size_t forward, std::size_t backward, std::optional<Direction> first, Direction otherwise) {
    if (forward != backward) return forward > backward ? Direction::OldestFirst : Direction::NewestFirst;
    return first.value_or(otherwise);
}

}  // namespace

LevelRows::LevelRows(const HistoryOptions& options, bool hasDate, bool hasTime, RowSink& sink)
    : options_(options),
      hasTime_(hasTime),
      needsOpen_(methodNeedsOpen(options.method)),
      spareOpen_(options.candles && !needsOpen_),
      ordered_(options.period != Period::Bar || (options.method == Method::Woodie && hasDate)),
      periods_(options.period != Period::Bar),
      writer_(options.method, options.precision, sink),
      dateOrder_(options.dateOrder) {
    judged_ = !ordered_;
    if (periods_ && options.writtenIn) {
        const Zone sessionsIn = options.sessionsIn.value_or(*options.writtenIn);
        clocks_.emplace(Clocks{*options.writtenIn, sessionsIn, ClockToClock(*options.writtenIn, sessionsIn),
                               ClockToClock(*options.writtenIn, sessionsIn, RowOrder::NewestFirst)});
    }
    if (periods_ && options.sessionsIn) sessionClock_.emplace(*options.sessionsIn);
    clockUnknown_ = periods_ && options.sessionsIn && !options.writtenIn;
    clocksGiven_ = clocks_ || clockUnknown_;
    zoned_ = periods_ && (options.writtenIn || options.sessionsIn);
    if (options.method == Method::Woodie && !periods_) woodie_.emplace(writer_);
}

void LevelRows::row(const RowFields& fields, std::uint64_t lineNumber) {
    if (refused_) return;
    if (!ordered_) {
        Bar bar;
        PriceDigits digits;
        bool plain = false;
        if (!readBarPrices(fields, needsOpen_, bar, writer_.why(), digits, plain)) {
            bad(lineNumber);
            gap();
        } else if (woodie_) {
            woodie_->take(days_, lineNumber, fields.date, fields.time, bar);
        } else {
            writer_.write(fields.date, fields.time, {}, bar, lineNumber, plain ? &digits : nullptr,
                          {.bar = nullptr,
                           .openText = spareOpen_ ? std::optional(fields.prices[Open]) : std::nullopt,
                           .firstLine = std::nullopt});
        }
        return;
    }
    orderedRow(fields, {}, lineNumber);
}

// A row whose order counts, read, then taken in order or, while the order
// is judged, held (with --every-bar, its own fields too).
[[gnu::always_inline]] inline void LevelRows::orderedRow(const RowFields& fields, std::string_view barFields,
                                                         std::uint64_t lineNumber) {
    // Read straight into the row handed on, rather than copied into it: a
    // copy would load whole words of what was just stored in halves.
    RowTime time;
    DatedRow row;
    row.date = fields.date;
    row.time = fields.time;
    row.lineNumber = lineNumber;
    if (!readTimed(fields, lineNumber, time, row.bar, row.plain)) {
        if (refused_) return;
        gapAt(lineNumber);
        return;
    }
    if (judged_) {
        inOrder(time, row, barFields);
        return;
    }
    TimedRow held = timedRow(time, row.bar, row.plain, fields, lineNumber);
    held.provisional = provisionalDate_;
    held.ownOffset = rowOwnOffset_;
    held.fieldsBegin = static_cast<std::uint32_t>(heldFields_.size());
    held.fieldsSize = static_cast<std::uint32_t>(barFields.size());
    heldFields_.append(barFields);
    hold(held);
}

// A row held while the order is judged.
LevelRows::TimedRow LevelRows::timedRow(const RowTime& time, const Bar& bar, const PlainPrices& plain,
                                        const RowFields& fields, std::uint64_t lineNumber) {
    TimedRow row;
    row.when = time;
    row.bar = bar;
    row.plain = plain;
    row.lineNumber = lineNumber;
    row.date.assign(fields.date);
    row.time.assign(fields.time);
    return row;
}

void LevelRows::barRow(const RowFields& fields, std::string_view barFields, std::uint64_t lineNumber) {
    if (refused_) return;
    // (A bad row's gap() does nothing here: Woodie's one row a bar takes
    // no --every-bar.)
    orderedRow(fields, barFields, lineNumber);
}

void LevelRows::valueRow(DayNumber day, int secondsOfDay, std::int64_t moment, const Bar& bar,
                         std::uint64_t lineNumber, int offsetSeconds) {
    if (refused_) return;
    if (!ordered_) {
        writer_.write({}, {}, {}, bar, lineNumber);
        return;
    }
    if (periods_ && (zoned_ || offsetSeconds != kNoOffset)) {
        zonedValueRow(rowTime(day, secondsOfDay), offsetSeconds, bar, lineNumber);
        return;
    }
    const bool countsTowardNext = options_.dayStartSeconds > 0 && secondsOfDay >= options_.dayStartSeconds;
    const RowTime time{.day = day, .session = day + countsTowardNext, .moment = moment};
    if (time.session > kLastDay || !judged_) {
        otherValueRow(time, bar, lineNumber);
        return;
    }
    valueRow_.bar = bar;
    valueRow_.lineNumber = lineNumber;
    inOrder(time, valueRow_);
}

std::size_t LevelRows::valueRowsInSession(const ValueColumns& columns, std::size_t begin) {
    // (With zones the moments are those of the clocks, not the columns'.)
    if (zoned_ || !judged_ || !periodRows_ || !lastTaken_ || days_ != Direction::OldestFirst ||
        withinDays_ != Direction::OldestFirst) {
        return begin;
    }
    // The session's moments: from the day's start on the day before it
    // (or midnight) to the same time on its own day (or the next midnight).
    const RowTime last = *lastTaken_;
    const std::int64_t dayStart = std::int64_t{options_.dayStartSeconds} * (columns.unitsPerDay / kSecondsPerDay);
    const std::int64_t end = (std::int64_t{last.session} + (dayStart > 0 ? 0 : 1)) * columns.unitsPerDay + dayStart;
    const double* const open = columns.prices[Open];
    const double* const high = columns.prices[High];
    const double* const low = columns.prices[Low];
    const double* const close = columns.prices[Close];
    constexpr double kLargest = std::numeric_limits<double>::max();
    std::int64_t moment = last.moment;
    double highest = -1.0, lowest = kLargest, lastClose = 0.0;
    std::size_t highestRow = begin, row = begin;
    for (; row < columns.size; ++row) {
        const std::int64_t next = columns.moments[row];
        const double h = high[row], l = low[row], c = close[row];
        // Numbers of at least 0 (NaN is neither), and in time within the
        // session.
        const bool prices = h >= 0.0 && h <= kLargest && l >= 0.0 && l <= kLargest && c >= 0.0 && c <= kLargest &&
                            (!needsOpen_ || (open[row] >= 0.0 && open[row] <= kLargest));
        if (!prices || next < moment || next >= end) break;
        moment = next;
        if (h > highest) {
            highest = h;
            highestRow = row;
        }
        lowest = std::min(lowest, l);
        lastClose = c;
    }
    if (row == begin) return begin;
    // One row for them all: its high the highest (on the first row that
    // has it), its low the lowest, its close and moment the last row's.
    valueRow_.bar = {.open = 0.0, .high = highest, .low = lowest, .close = lastClose};
    valueRow_.lineNumber = columns.firstLine + highestRow;
    const auto day = static_cast<DayNumber>(moment >= 0 ? moment / columns.unitsPerDay
                                                        : -((-moment - 1) / columns.unitsPerDay) - 1);
    inOrder({.day = day, .session = last.session, .moment = moment}, valueRow_, {}, row - begin);
    return row;
}

// A row given as values whose time is placed on the clocks given, or by
// its own zone: its moment in seconds.
[[gnu::noinline]] void LevelRows::zonedValueRow(RowTime time, int offsetSeconds, const Bar& bar,
                                                std::uint64_t lineNumber) {
    const RowFields none{};
    if (!placeOnClocksGiven(time, offsetSeconds, none, lineNumber)) {
        if (refused_) return;
        gapAt(lineNumber);
        return;
    }
    rowOwnOffset_ = offsetSeconds != kNoOffset;
    if (time.session > kLastDay || !judged_) {
        otherValueRow(time, bar, lineNumber);
        return;
    }
    valueRow_.bar = bar;
    valueRow_.lineNumber = lineNumber;
    inOrder(time, valueRow_);
}

// A row given as values while the order is judged, or past the last day.
// (Apart, so that the row held is not made ready on every call.)
[[gnu::noinline]] void LevelRows::otherValueRow(const RowTime& time, const Bar& bar, std::uint64_t lineNumber) {
    if (time.session > kLastDay) {
        writer_.why().problem = Problem::PastLastDay;
        writer_.why().text = {};
        writer_.why().time = {};
        bad(lineNumber);
        gapAt(lineNumber);
        return;
    }
    TimedRow held;
    held.when = time;
    held.bar = bar;
    held.lineNumber = lineNumber;
    held.ownOffset = zoned_ && rowOwnOffset_;
    hold(held);
}

void LevelRows::badRecord(std::uint64_t lineNumber) {
    if (refused_) return;
    writer_.countBad();
    gapAt(lineNumber);
}

// Rows of one day repeat their date: a field of a date and its time
// splits where the last new date's did when it starts with the same date
// and the same one separator, and a digit follows both, since
// splitDateTime looks at nothing more to split it (the head).
void LevelRows::keepHead(std::string_view field, std::string_view date, std::string_view time) {
    const std::size_t size = date.size() + 1;
    const bool oneSeparator = date.data() == field.data() && time.data() == field.data() + size;
    if (!oneSeparator || size < 8 || size > lastHead_.size() || !isDigit(time.front())) return;
    std::memcpy(lastHead_.data(), field.data(), size);
    headSize_ = static_cast<std::uint8_t>(size);
}

// The day a row counts toward: its date, or the next day from the day's
// start on. False, reported, when the date, the time or a price cannot be
// read.
// (Every row passes here: the reports are made apart, so that what is
// left is small enough to be inlined.)
[[gnu::always_inline]] inline bool LevelRows::readTimed(const RowFields& fields, std::uint64_t lineNumber, RowTime& time,
                                                        Bar& bar, PlainPrices& plain) {
    DayNumber day = 0;
    int seconds = 0;
    int offset = kNoOffset;
    std::string_view dateText = fields.date, timeText = fields.time;
    bool timed = hasTime_;
    bool dayRead = false;
    bool sameDate = false, split = false;
    if (!hasTime_ && mayHoldTime(fields.date)) {
        if (lastDate_ && fields.date.size() <= kMaxDateTimeTextLength && sameHead(fields.date)) {
            // The last new date and its separator: split where it was.
            dateText = {fields.date.data(), headSize_ - 1u};
            timeText = {fields.date.data() + headSize_, fields.date.size() - headSize_};
            sameDate = true;
        } else {
            // A date with its time in one field: read as the two apart are.
            const DateTimeText parts = splitDateTime(fields.date);
            if (parts.time.empty() || fields.date.size() > kMaxDateTimeTextLength) {
                if (!readOtherDateTime(fields.date, lineNumber, day)) return false;
                dayRead = true;
            }
            dateText = parts.date;
            timeText = parts.time;
            split = true;
        }
        timed = true;
    }
    if (!dayRead) {
        if (!sameDate && (!lastDate_ || !sameShortText(dateText, lastDateText_.view()))) {
            if (!readNewDate(dateText, lineNumber)) return false;
            if (split) keepHead(fields.date, dateText, timeText);
        }
        if (timed && !readTimeOfDay(timeText, seconds, offset)) {
            badTime(fields.date, timeText, lineNumber);
            return false;
        }
        day = *lastDate_;
    } else if (const std::optional<UnixTime> epoch = readUnixTime(fields.date)) {
        seconds = static_cast<int>(epoch->seconds % kSecondsPerDay);
        offset = 0;
    }
    time = rowTime(day, seconds);
    if (offset != kNoOffset || clocksGiven_) {
        if (!placeOnClocksGiven(time, offset, fields, lineNumber)) return false;
    }
    if (time.session > kLastDay) {
        badTime(fields.date, timeText, lineNumber);
        return false;
    }
    const bool read = periods_ ? readPeriodPrices(fields, needsOpen_, bar, plain, writer_.why())
                               : readBarPrices(fields, needsOpen_, bar, writer_.why());
    if (!read) {
        anyTimed_ = true;
        bad(lineNumber);
        return false;
    }
    if (spareOpen_) bar.open = spareOpenValue(fields.prices[Open]);
    return true;
}

// A time placed by its own zone, or on the clocks given; false, reported,
// where it cannot be (or the history is refused).
[[gnu::always_inline]] inline bool LevelRows::placeOnClocksGiven(RowTime& time, int offset, const RowFields& fields,
                                                                 std::uint64_t lineNumber) {
    if (offset == kNoOffset) {
        if (clocks_) [[likely]] return placeOnClocks(time, fields, lineNumber);
        refuseUnknownClock(fields, lineNumber);
        return false;
    }
    rowOwnOffset_ = true;
    applyOffset(time, offset);
    if (clocks_ && !offsetNoted_) [[unlikely]] noteOwnOffset(fields, lineNumber);
    return true;
}

// With a session clock alone given, a time that carries no zone: its
// clock is not known.
void LevelRows::refuseUnknownClock(const RowFields& fields, std::uint64_t lineNumber) {
    const std::string text = hasTime_ && !fields.time.empty()
                                 ? std::string(fields.date).append(" ").append(fields.time)
                                 : std::string(fields.date);
    refuse({.kind = Refusal::Kind::ClockUnknown, .text = text, .line = lineNumber, .rows = 0});
}

// --tz, not used for a time that carries its own zone: said once.
void LevelRows::noteOwnOffset(const RowFields& fields, std::uint64_t lineNumber) {
    offsetNoted_ = true;
    writer_.sink().ownOffsetNote({.zone = clocks_->writtenIn.name(),
                                  .text = hasTime_ ? fields.time : fields.date,
                                  .line = lineNumber,
                                  .sessionClockGiven = sessionClock_.has_value()});
}

// A date column's text longer than a date that does not split into a date
// and a time: unix time (its day here, its seconds read by the caller), or
// no date at all.
bool LevelRows::readOtherDateTime(std::string_view text, std::uint64_t lineNumber, DayNumber& day) {
    // The last date read day first for want of an order is not kept past
    // here: a row after this one repeating it reads it again.
    provisionalDate_ = false;
    lastDate_.reset();
    if (const std::optional<UnixTime> epoch = readUnixTime(text)) {
        day = static_cast<DayNumber>(epoch->seconds / kSecondsPerDay);
        return true;
    }
    dateProblem(text, writer_.why());
    bad(lineNumber);
    unreadable(Refusal::Kind::DatesUnreadable, text, lineNumber);
    return false;
}

bool LevelRows::readNewDate(std::string_view date, std::uint64_t lineNumber) {
    provisionalDate_ = false;
    headSize_ = 0;
    if (dateOrder_ == DateOrder::Unknown) {
        if (const std::optional<DateOrder> told = slashDateOrder(date)) {
            if (*told != DateOrder::Unknown) {
                learnDateOrder(*told);
            } else if (!judged_) {
                provisionalDate_ = true;
            } else {
                BadRow& why = writer_.why();
                why.problem = Problem::AmbiguousDate;
                why.text = date;
                bad(lineNumber);
                return false;
            }
        }
    }
    lastDate_ = readDate(date, provisionalDate_ ? DateOrder::DayFirst : dateOrder_);
    if (!lastDate_) {
        dateProblem(date, writer_.why());
        bad(lineNumber);
        unreadable(Refusal::Kind::DatesUnreadable, date, lineNumber);
        return false;
    }
    lastDateText_.assign(date);
    return true;
}

// The order of slash dates, told by one: the held rows read day first
// until then are read again, and their steps counted again.
void LevelRows::learnDateOrder(DateOrder order) {
    dateOrder_ = order;
    lastDate_.reset();
    if (!firstProvisional_) return;
    firstProvisional_.reset();
    forwardDays_ = backwardDays_ = forwardTimes_ = backwardTimes_ = 0;
    firstDayStep_.reset();
    firstTimeStep_.reset();
    lastHeld_.reset();
    for (TimedRow& row : held_) {
        if (row.provisional) {
            if (const std::optional<RowTime> time = rereadTime(row.date.view(), row.time.view())) row.when = *time;
            row.provisional = false;
        }
        vote(row);
    }
}

// A held row's date and time read again, now that the order of its slash
// date is known; as readTimed read them.
std::optional<LevelRows::RowTime> LevelRows::rereadTime(std::string_view date, std::string_view time) {
    RowTime read;
    int offset = kNoOffset;
    if (!hasTime_) {
        const std::optional<BarDateTime> both = readDateTime(date, dateOrder_);
        if (!both) return std::nullopt;
        read = rowTime(both->day, both->seconds);
        if (both->hasZone) offset = both->offsetMinutes * 60;
    } else {
        const std::optional<DayNumber> day = readDate(date, dateOrder_);
        int seconds = 0;
        if (!day || !readTimeOfDay(time, seconds, offset)) return std::nullopt;
        read = rowTime(*day, seconds);
    }
    if (offset != kNoOffset) applyOffset(read, offset);
    return read;
}

// A row from the start whose date or time cannot be read: after a few, the
// history is refused, saying what was expected.
void LevelRows::unreadable(Refusal::Kind kind, std::string_view text, std::uint64_t lineNumber) {
    // Any row read before: one whose price was bad, or one taken.
    const bool anyRead = anyTimed_ || rowsGrouped_ > 0 || writer_.rowsWritten() > 0 ||
                         std::any_of(held_.begin(), held_.end(), [](const TimedRow& row) { return !row.gap; });
    if (anyRead || ++unreadableFirst_ < kFirstRowsTried) return;
    refuse({.kind = kind, .text = text, .line = lineNumber, .rows = unreadableFirst_});
}

void LevelRows::refuse(const Refusal& why) {
    refused_ = true;
    writer_.sink().historyRefused(why);
    held_.clear();
    heldFields_.clear();
}

// A time of day that cannot be read, or one that makes the row count
// toward a day past the last a date can name.
void LevelRows::badTime(std::string_view date, std::string_view timeText, std::uint64_t lineNumber) {
    int seconds = 0;
    if (!timeText.empty() || hasTime_) {
        if (!readTimeOfDay(timeText, seconds)) {
            timeProblem(timeText, writer_.why());
            bad(lineNumber);
            unreadable(Refusal::Kind::TimesUnreadable, timeText, lineNumber);
            return;
        }
    }
    BadRow& why = writer_.why();
    why.problem = Problem::PastLastDay;
    why.text = date;
    why.time = hasTime_ ? timeText : std::string_view();
    bad(lineNumber);
}

// The moment of a row's time on the history's clock, and its session on
// the sessions' clock. False, reported, for a time those clocks skip, or
// (once the order is judged) show twice with the rows before not telling
// which. Until then such a row counts at its first pass: judge() places
// every held row again, in the order judged.
[[gnu::always_inline]] inline bool LevelRows::placeOnClocks(RowTime& time, const RowFields& fields,
                                                            std::uint64_t lineNumber) {
    time.written = time.moment;
    if (!judged_) [[unlikely]] return placeWhileJudging(time, fields, lineNumber);
    std::int64_t utc = 0, sessionClock = 0;
    const Placement::Kind kind = clocks_->toSessions.place(time.written, utc, sessionClock);
    if (kind == Placement::Kind::Placed) [[likely]] {
        setSession(time, utc, sessionClock);
        return true;
    }
    return placeOnClocksOther(kind, time, fields, lineNumber);
}

bool LevelRows::placeOnClocksOther(Placement::Kind kind, RowTime&, const RowFields& fields,
                                   std::uint64_t lineNumber) {
    badClockTime(kind == Placement::Kind::Skipped ? Problem::SkippedTime : Problem::RepeatedTime, fields.date,
                 fields.time, lineNumber);
    return false;
}

// Before the order is judged: placed both ways, oldest and newest first.
// A time both place is placed as oldest first until judge() places it
// again; one neither places (skipped, or repeated with no row before) is
// bad at once. Where only one way places it, the steps within a day seen
// so far tell, when they all went one way; else it counts at its first
// pass, and judge() tells.
bool LevelRows::placeWhileJudging(RowTime& time, const RowFields& fields, std::uint64_t lineNumber) {
    rowOwnOffset_ = false;
    std::int64_t oldestUtc = 0, oldestClock = 0, newestUtc = 0, newestClock = 0;
    const Placement::Kind oldest = clocks_->toSessions.place(time.written, oldestUtc, oldestClock);
    const Placement::Kind newest = clocks_->newestFirst.place(time.written, newestUtc, newestClock);
    const bool oldestPlaced = oldest == Placement::Kind::Placed, newestPlaced = newest == Placement::Kind::Placed;
    const bool forwardSoFar = forwardTimes_ > 0 && backwardTimes_ == 0;
    const bool backwardSoFar = backwardTimes_ > 0 && forwardTimes_ == 0;
    const bool placed = oldestPlaced && newestPlaced ? true
                        : forwardSoFar               ? oldestPlaced
                        : backwardSoFar              ? newestPlaced
                                                     : oldestPlaced || newestPlaced;
    if (!placed) {
        badClockTime(oldest == Placement::Kind::Skipped ? Problem::SkippedTime : Problem::RepeatedTime, fields.date,
                     fields.time, lineNumber);
        return false;
    }
    if (oldestPlaced && !backwardSoFar) {
        setSession(time, oldestUtc, oldestClock);
    } else {
        setSession(time, newestUtc, newestClock);
    }
    return true;
}

void LevelRows::badClockTime(Problem problem, std::string_view date, std::string_view timeText,
                             std::uint64_t lineNumber) {
    BadRow& why = writer_.why();
    why.problem = problem;
    why.text = date;
    why.time = timeText;
    why.zone = clocks_->writtenIn.name();
    bad(lineNumber);
}

// The held rows placed again on the history's clock, in the order judged.
void LevelRows::placeHeldRows(std::vector<TimedRow>& held) {
    clocks_->toSessions.restart(withinDays_ == Direction::NewestFirst ? RowOrder::NewestFirst : RowOrder::OldestFirst);
    for (TimedRow& row : held) {
        if (row.gap || row.ownOffset) continue;
        std::int64_t utc = 0, sessionClock = 0;
        if (clocks_->toSessions.place(row.when.written, utc, sessionClock) == Placement::Kind::Placed) {
            setSession(row.when, utc, sessionClock);
        } else {
            badClockTime(Problem::RepeatedTime, row.date.view(), row.time.view(), row.lineNumber);
            row.gap = true;
        }
    }
}

// A row that gives nothing: the Woodie open chain broken where the order
// is known, held as a gap among the rows being judged where it is not.
void LevelRows::gapAt(std::uint64_t lineNumber) {
    if (judged_) {
        gap();
    } else {
        holdGap(lineNumber);
    }
}

void LevelRows::holdGap(std::uint64_t lineNumber) {
    TimedRow row;
    row.lineNumber = lineNumber;
    row.gap = true;
    hold(row);
}

// Until the order is judged: each step from one row to the next is a vote.
void LevelRows::hold(const TimedRow& row) {
    if (row.provisional && !firstProvisional_) firstProvisional_ = held_.size();
    held_.push_back(row);
    vote(row);
    // Slash dates read either way so far: judged on the rows' count alone.
    const bool enoughSteps = forwardDays_ + backwardDays_ >= kJudgingSteps && !firstProvisional_;
    if (held_.size() >= kJudgingRows || enoughSteps || heldFields_.size() >= kJudgingBytes) judge();
}

void LevelRows::vote(const TimedRow& row) {
    if (row.gap) return;
    if (lastHeld_) {
        const std::int64_t from = orderKey(*lastHeld_), to = orderKey(row.when);
        if (from != to) {
            const Direction step = to > from ? Direction::OldestFirst : Direction::NewestFirst;
            (step == Direction::OldestFirst ? forwardDays_ : backwardDays_) += 1;
            if (!firstDayStep_) firstDayStep_ = step;
        } else if (lastHeld_->moment != row.when.moment) {
            const Direction step = row.when.moment > lastHeld_->moment ? Direction::OldestFirst : Direction::NewestFirst;
            (step == Direction::OldestFirst ? forwardTimes_ : backwardTimes_) += 1;
            if (!firstTimeStep_) firstTimeStep_ = step;
        }
    }
    lastHeld_ = row.when;
}

void LevelRows::judge() {
    judged_ = true;
    if (firstProvisional_) {
        const TimedRow& first = held_[*firstProvisional_];
        std::size_t rows = 0;
        for (const TimedRow& row : held_) rows += !row.gap;
        refuse({.kind = Refusal::Kind::DateOrderUnknown,
                .text = splitDateTime(first.date.view()).date,
                .line = first.lineNumber,
                .rows = rows});
        return;
    }
    days_ = byMost(forwardDays_, backwardDays_, firstDayStep_, Direction::OldestFirst);
    withinDays_ = byMost(forwardTimes_, backwardTimes_, firstTimeStep_, days_);
    const bool everyBar = options_.everyBar && periods_;
    if (everyBar && (days_ != Direction::OldestFirst || withinDays_ != Direction::OldestFirst)) {
        refused_ = true;
        held_.clear();
        heldFields_.clear();
        writer_.sink().everyBarRefused(days_, withinDays_);
        return;
    }
    if (everyBar) {
        everyBarRows_.emplace(options_.period, writer_);
    } else if (periods_) {
        periodRows_.emplace(options_.period, days_, withinDays_, writer_);
    }
    std::vector<TimedRow> held;
    held.swap(held_);
    if (clocks_) placeHeldRows(held);
    std::string heldFields;
    heldFields.swap(heldFields_);
    for (const TimedRow& row : held) {
        if (row.gap) {
            gap();
        } else {
            DatedRow dated{.bar = row.bar,
                           .plain = row.plain,
                           .date = row.date.view(),
                           .time = row.time.view(),
                           .lineNumber = row.lineNumber};
            inOrder(row.when, dated, std::string_view(heldFields).substr(row.fieldsBegin, row.fieldsSize));
        }
    }
}

inline void LevelRows::inOrder(const RowTime& time, DatedRow& row, std::string_view barFields, std::uint64_t bars) {
    if (lastTaken_) {
        const RowTime& last = *lastTaken_;
        if (orderKey(time) != orderKey(last)) {
            const Direction step = orderKey(time) > orderKey(last) ? Direction::OldestFirst : Direction::NewestFirst;
            if (step != days_) {
                outOfOrder(true, time.day != last.day, row.date, row.time, row.lineNumber);
                return;
            }
        } else if (time.moment != last.moment) {
            const Direction step = time.moment > last.moment ? Direction::OldestFirst : Direction::NewestFirst;
            if (step != withinDays_) {
                outOfOrder(false, false, row.date, row.time, row.lineNumber);
                return;
            }
        }
    }
    lastTaken_ = time;
    row.session = time.session;
    row.moment = time.moment;
    if (periodRows_) {
        periodRows_->add(row, bars);
        rowsGrouped_ += bars;
    } else if (everyBarRows_) {
        everyBarRows_->add(time.session, row, barFields);
        ++rowsGrouped_;
    } else {
        woodie_->take(days_, row.lineNumber, row.date, row.time, row.bar);
    }
}

// A run begins after a row taken into a period held in one form.
bool LevelRows::startRun() {
    if (!mayRun()) return false;
    run_.form = periodRows_->plainForm();
    run_.time = *lastTaken_;
    return run_.form != PlainPrices::kNone;
}

// The run as one row of its session: its highest high on the line of the
// first row that has it, its lowest low, its last close and time. The
// period widened by it is the one its rows would have widened.
void LevelRows::handRunOn() {
    DatedRow row;
    row.plain = {run_.high, run_.low, run_.close, run_.form};
    row.lineNumber = run_.highLine;
    const RowTime time = run_.time;
    lastTaken_ = time;
    row.session = time.session;
    row.moment = time.moment;
    periodRows_->add(row, run_.rows);
    rowsGrouped_ += run_.rows;
    run_.rows = 0;
}

// A row against the history's order: from one session to another (named
// by its date alone when that differs), or within one.
void LevelRows::outOfOrder(bool acrossSessions, bool otherDay, std::string_view date, std::string_view timeText,
                           std::uint64_t lineNumber) {
    BadRow& why = writer_.why();
    why.problem = !acrossSessions ? Problem::OutOfOrderWithinDay
                  : otherDay      ? Problem::OutOfOrder
                                  : Problem::OutOfOrderAt;
    why.text = date;
    why.time = timeText;
    why.direction = acrossSessions ? days_ : withinDays_;
    bad(lineNumber);
    gap();
}

void LevelRows::finish() {
    if (!judged_) judge();
    if (refused_) return;
    if (periodRows_) periodRows_->finish();
    if (everyBarRows_) everyBarRows_->finish();
    if (woodie_) woodie_->finish();
}

}  // namespace kestrune
