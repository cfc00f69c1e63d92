#include "history/level_rows.h"

#include <array>
#include <cstring>

#include "history/row_values.h"

namespace kestrune {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Two texts of at most 16 characters alike, by two words each.
[[gnu::always_inline]] inline bool sameShortText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() < 8 || a.size() > 16) return a == b;
    std::array<std::uint64_t, 4> words;
    std::memcpy(&words[0], a.data(), 8);
    std::memcpy(&words[1], a.data() + a.size() - 8, 8);
    std::memcpy(&words[2], b.data(), 8);
    std::memcpy(&words[3], b.data() + b.size() - 8, 8);
    return words[0] == words[2] && words[1] == words[3];
}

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
      writer_(options.method, options.precision, sink) {
    judged_ = !ordered_;
    if (periods_ && options.writtenIn) {
        const Zone sessionsIn = options.sessionsIn.value_or(*options.writtenIn);
        clocks_.emplace(Clocks{*options.writtenIn, sessionsIn, ClockToClock(*options.writtenIn, sessionsIn)});
    }
    if (options.method == Method::Woodie && !periods_) woodie_.emplace(writer_);
}

void LevelRows::row(const RowFields& fields, std::uint64_t lineNumber) {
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
                          {nullptr, spareOpen_ ? std::optional(fields.prices[Open]) : std::nullopt});
        }
        return;
    }
    // Read straight into the row handed on, rather than copied into it: a
    // copy would load whole words of what was just stored in halves.
    RowTime time;
    DatedRow row;
    row.date = fields.date;
    row.time = fields.time;
    row.lineNumber = lineNumber;
    if (!readTimed(fields, lineNumber, time, row.bar, row.plain)) {
        if (judged_) {
            gap();
        } else {
            holdGap(lineNumber);
        }
        return;
    }
    if (judged_) {
        inOrder(time, row);
        return;
    }
    hold(timedRow(time, row.bar, row.plain, fields, lineNumber));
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
    RowTime time;
    DatedRow dated;
    dated.date = fields.date;
    dated.time = fields.time;
    dated.lineNumber = lineNumber;
    if (!readTimed(fields, lineNumber, time, dated.bar, dated.plain)) {
        if (!judged_) holdGap(lineNumber);
        return;
    }
    if (judged_) {
        inOrder(time, dated, barFields);
        return;
    }
    TimedRow row = timedRow(time, dated.bar, dated.plain, fields, lineNumber);
    row.fieldsBegin = static_cast<std::uint32_t>(heldFields_.size());
    row.fieldsSize = static_cast<std::uint32_t>(barFields.size());
    heldFields_.append(barFields);
    hold(row);
}

void LevelRows::badRecord(std::uint64_t lineNumber) {
    if (refused_) return;
    writer_.countBad();
    if (judged_) {
        gap();
    } else {
        holdGap(lineNumber);
    }
}

// The day a row counts toward: its date, or the next day from the day's
// start on. False, reported, when the date, the time or a price cannot be
// read.
// (Every row passes here: the reports are made apart, so that what is
// left is small enough to be inlined.)
[[gnu::always_inline]] inline bool LevelRows::readTimed(const RowFields& fields, std::uint64_t lineNumber, RowTime& time,
                                                        Bar& bar, PlainPrices& plain) {
    if (!lastDate_ || !sameShortText(fields.date, lastDateText_.view())) {
        if (!readNewDate(fields.date, lineNumber)) return false;
    }
    int seconds = 0;
    if (hasTime_ && !readTimeOfDay(fields.time, seconds)) {
        badTime(fields, lineNumber);
        return false;
    }
    time.day = *lastDate_;
    time.moment = time.day * kSecondsPerDay + seconds;
    if (clocks_) {
        if (!placeOnClocks(time, fields, lineNumber)) return false;
    } else {
        const bool countsTowardNext = options_.dayStartSeconds > 0 && seconds >= options_.dayStartSeconds;
        time.session = *lastDate_ + countsTowardNext;
    }
    if (time.session > kLastDay) {
        badTime(fields, lineNumber);
        return false;
    }
    const bool read = periods_ ? readPeriodPrices(fields, needsOpen_, bar, plain, writer_.why())
                               : readBarPrices(fields, needsOpen_, bar, writer_.why());
    if (!read) {
        bad(lineNumber);
        return false;
    }
    if (spareOpen_) bar.open = spareOpenValue(fields.prices[Open]);
    return true;
}

bool LevelRows::readNewDate(std::string_view date, std::uint64_t lineNumber) {
    lastDate_ = readDate(date);
    if (!lastDate_) {
        dateProblem(date, writer_.why());
        bad(lineNumber);
        return false;
    }
    lastDateText_.assign(date);
    return true;
}

// A time of day that cannot be read, or one that makes the row count
// toward a day past the last a date can name.
void LevelRows::badTime(const RowFields& fields, std::uint64_t lineNumber) {
    int seconds = 0;
    if (hasTime_ && !readTimeOfDay(fields.time, seconds)) {
        timeProblem(fields.time, writer_.why());
        bad(lineNumber);
        return;
    }
    BadRow& why = writer_.why();
    why.problem = Problem::PastLastDay;
    why.text = fields.date;
    why.time = fields.time;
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
    std::int64_t utc = 0, sessionClock = 0;
    const Placement::Kind kind = clocks_->toSessions.place(time.written, utc, sessionClock);
    if (kind == Placement::Kind::Placed) [[likely]] {
        setSession(time, utc, sessionClock);
        return true;
    }
    return placeOnClocksOther(kind, time, fields, lineNumber);
}

bool LevelRows::placeOnClocksOther(Placement::Kind kind, RowTime& time, const RowFields& fields,
                                   std::uint64_t lineNumber) {
    if (kind == Placement::Kind::Skipped || judged_) {
        badClockTime(kind == Placement::Kind::Skipped ? Problem::SkippedTime : Problem::RepeatedTime, fields.date,
                     fields.time, lineNumber);
        return false;
    }
    const std::int64_t utc = clocks_->writtenIn.placeOf(time.written).earlier;
    setSession(time, utc, clocks_->sessionsIn.localOf(utc));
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
        if (row.gap) continue;
        std::int64_t utc = 0, sessionClock = 0;
        if (clocks_->toSessions.place(row.when.written, utc, sessionClock) == Placement::Kind::Placed) {
            setSession(row.when, utc, sessionClock);
        } else {
            badClockTime(Problem::RepeatedTime, row.date.view(), row.time.view(), row.lineNumber);
            row.gap = true;
        }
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
    held_.push_back(row);
    if (!row.gap) {
        if (lastHeld_) {
            const std::int64_t from = orderKey(*lastHeld_), to = orderKey(row.when);
            if (from != to) {
                const Direction step = to > from ? Direction::OldestFirst : Direction::NewestFirst;
                (step == Direction::OldestFirst ? forwardDays_ : backwardDays_) += 1;
                if (!firstDayStep_) firstDayStep_ = step;
            } else if (lastHeld_->moment != row.when.moment) {
                const Direction step =
                    row.when.moment > lastHeld_->moment ? Direction::OldestFirst : Direction::NewestFirst;
                (step == Direction::OldestFirst ? forwardTimes_ : backwardTimes_) += 1;
                if (!firstTimeStep_) firstTimeStep_ = step;
            }
        }
        lastHeld_ = row.when;
    }
    if (held_.size() >= kJudgingRows || forwardDays_ + backwardDays_ >= kJudgingSteps ||
        heldFields_.size() >= kJudgingBytes) {
        judge();
    }
}

void LevelRows::judge() {
    judged_ = true;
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

inline void LevelRows::inOrder(const RowTime& time, DatedRow& row, std::string_view barFields) {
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
        periodRows_->add(row);
        ++rowsGrouped_;
    } else if (everyBarRows_) {
        everyBarRows_->add(time.session, row, barFields);
        ++rowsGrouped_;
    } else {
        woodie_->take(days_, row.lineNumber, row.date, row.time, row.bar);
    }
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
    if (woodie_) woodie_->finish();
}

}  // namespace kestrune
