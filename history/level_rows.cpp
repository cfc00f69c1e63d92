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
      sink_(sink),
      needsOpen_(methodNeedsOpen(options.method)),
      watched_(options.candles),
      spareOpen_(watched_ && !needsOpen_),
      ordered_(options.period != Period::Bar || (options.method == Method::Woodie && hasDate)),
      periods_(options.period != Period::Bar),
      everyBar_(options.everyBar && options.period != Period::Bar) {
    judged_ = !ordered_;
    if (everyBar_) {
        noLevels_.assign(levelNames(options.method).size() + 1, ',');
        levelsInForce_ = noLevels_;
    }
}

void LevelRows::bad(std::uint64_t lineNumber) {
    ++badRows_;
    why_.line = lineNumber;
    sink_.badRow(why_);
}

void LevelRows::row(const RowFields& fields, std::uint64_t lineNumber) {
    if (!ordered_) {
        Bar bar;
        PriceDigits digits;
        bool plain = false;
        if (!readBarPrices(fields, needsOpen_, bar, why_, digits, plain)) {
            bad(lineNumber);
            gap();
        } else if (options_.method == Method::Woodie) {
            woodieRow(lineNumber, fields.date, fields.time, bar);
        } else {
            write(fields.date, fields.time, {}, bar, lineNumber, plain ? &digits : nullptr,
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
    ++badRows_;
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
    const bool countsTowardNext = options_.dayStartSeconds > 0 && seconds >= options_.dayStartSeconds;
    time.day = *lastDate_;
    time.session = *lastDate_ + countsTowardNext;
    time.moment = time.day * kSecondsPerDay + seconds;
    if (time.session > kLastDay) {
        badTime(fields, lineNumber);
        return false;
    }
    const bool read = periods_ ? readPeriodPrices(fields, needsOpen_, bar, plain, why_)
                               : readBarPrices(fields, needsOpen_, bar, why_);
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
        dateProblem(date, why_);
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
        timeProblem(fields.time, why_);
        bad(lineNumber);
        return;
    }
    why_.problem = Problem::PastLastDay;
    why_.text = fields.date;
    why_.time = fields.time;
    bad(lineNumber);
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
    if (everyBar_ && (days_ != Direction::OldestFirst || withinDays_ != Direction::OldestFirst)) {
        refused_ = true;
        held_.clear();
        heldFields_.clear();
        sink_.everyBarRefused(days_, withinDays_);
        return;
    }
    if (everyBar_) {
        grouping_.emplace(options_.period, days_, withinDays_, [](const PeriodBar&, std::optional<double>) {});
    } else if (periods_) {
        grouping_.emplace(options_.period, days_, withinDays_,
                          [this](const PeriodBar& period, std::optional<double> nextOpen) {
                              writePeriodRow(period, nextOpen);
                          });
    }
    std::vector<TimedRow> held;
    held.swap(held_);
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
    if (everyBar_) {
        barInOrder(time, row, barFields);
        return;
    }
    if (grouping_) {
        grouping_->add(row);
        ++rowsGrouped_;
        return;
    }
    woodieRow(row.lineNumber, row.date, row.time, row.bar);
}

// A row against the history's order: from one session to another (named
// by its date alone when that differs), or within one.
void LevelRows::outOfOrder(bool acrossSessions, bool otherDay, std::string_view date, std::string_view timeText,
                           std::uint64_t lineNumber) {
    why_.problem = !acrossSessions ? Problem::OutOfOrderWithinDay
                   : otherDay      ? Problem::OutOfOrder
                                   : Problem::OutOfOrderAt;
    why_.text = date;
    why_.time = timeText;
    why_.direction = acrossSessions ? days_ : withinDays_;
    bad(lineNumber);
    gap();
}

// A bar of the history, oldest first: on the first of a period, the
// levels of the period before come into force.
void LevelRows::barInOrder(const RowTime& time, const DatedRow& row, std::string_view barFields) {
    const std::uint64_t lineNumber = row.lineNumber;
    const std::uint64_t periodsBefore = grouping_->periodsBegun();
    grouping_->add(row);
    ++rowsGrouped_;
    if (grouping_->periodsBegun() != periodsBefore) levelsFromPeriodBefore(time, row.bar);
    if (sink_.barRow({.fields = barFields, .levels = levelsInForce_, .lineNumber = lineNumber})) {
        ++rowsWritten_;
    } else {
        why_.problem = Problem::RowTooLong;
        bad(lineNumber);
    }
}

// The levels the period before gives, as its --period row has them: for
// Woodie with the open of this period, whose first bar `bar` is.
void LevelRows::levelsFromPeriodBefore(const RowTime& time, const Bar& bar) {
    const std::optional<PeriodBar>& before = grouping_->periodBefore();
    if (!before) return;
    Bar levelsBar = before->bar;
    if (options_.method == Method::Woodie) levelsBar.open = bar.open;
    // A comma before the first level, as before each one after it.
    std::array<char, kMaxLevelRowLength + 1> text{','};
    const std::optional<std::size_t> length =
        writeLevelRow(options_.method, levelsBar, options_.precision, ',', text.data() + 1);
    if (length) {
        levelsInForce_.assign(text.data(), *length + 1);
        return;
    }
    levelsInForce_ = noLevels_;
    std::array<char, kMaxPeriodLabelLength> label{};
    const std::size_t labelLength = writePeriodLabel(options_.period, time.session, label.data());
    why_.problem = Problem::PeriodTooLarge;
    why_.text = {label.data(), labelLength};
    bad(before->highLine);
}

// A line that cannot be read still stands for a session: the bar before
// it in time gets no Woodie row rather than the open of a later one.
void LevelRows::gap() {
    if (options_.method != Method::Woodie || periods_) return;
    if (pending_) {
        sink_.noRow(pending_->lineNumber, NoRow::FollowingBarHasNoOpen);
        pending_.reset();
    }
    followingOpen_.reset();
    anyTaken_ = true;
}

// Woodie levels are for the session that opens next: oldest first, each
// bar's row waits for the following bar's open; newest first, that open
// was read just before.
void LevelRows::woodieRow(std::uint64_t lineNumber, std::string_view date, std::string_view time, const Bar& bar) {
    if (days_ == Direction::NewestFirst) {
        if (followingOpen_) {
            Bar levelsBar = bar;
            levelsBar.open = *followingOpen_;
            write(date, time, {}, levelsBar, lineNumber, nullptr, {&bar, std::nullopt});
        } else {
            sink_.noRow(lineNumber, anyTaken_ ? NoRow::FollowingBarHasNoOpen : NoRow::NeedsFollowingBar);
        }
        followingOpen_ = bar.open;
        anyTaken_ = true;
        return;
    }
    if (pending_) {
        Bar levelsBar = pending_->bar;
        levelsBar.open = bar.open;
        write(pending_->date, pending_->time, {}, levelsBar, pending_->lineNumber, nullptr,
              {&pending_->bar, std::nullopt});
    } else {
        pending_ = Pending{};
    }
    pending_->lineNumber = lineNumber;
    pending_->date.assign(date);
    pending_->time.assign(time);
    pending_->bar = bar;
}

bool LevelRows::write(std::string_view date, std::string_view time, std::string_view label, const Bar& bar,
                      std::uint64_t lineNumber, const PriceDigits* digits, const Candle& candle) {
    const std::optional<MethodLevels> levels = computeMethod(options_.method, bar, digits);
    if (!levels) {
        why_.problem = Problem::PricesTooLarge;
        bad(lineNumber);
        return false;
    }
    const int decimals = decimalsFor(options_.precision, bar.close, digits ? &digits->close : nullptr);
    const std::size_t length = writeLevelTexts(*levels, decimals, bar.close, ',', levelTexts_.data());
    const LevelRow row{.date = date,
                       .time = time,
                       .periodLabel = label,
                       .levels = *levels,
                       .decimals = decimals,
                       .levelTexts = {levelTexts_.data(), length},
                       .candle = candle.bar ? *candle.bar : bar,
                       .openText = candle.openText,
                       .lineNumber = lineNumber};
    if (!sink_.levelRow(row)) {
        why_.problem = Problem::RowTooLong;
        bad(lineNumber);
        return false;
    }
    ++rowsWritten_;
    return true;
}

void LevelRows::writePeriodRow(const PeriodBar& period, std::optional<double> nextOpen) {
    lastPeriod_ = period;
    lastPeriodWritten_ = false;
    Bar bar = period.bar;
    if (options_.method == Method::Woodie) {
        if (!nextOpen) {
            sink_.noRow(period.lineNumber, NoRow::NeedsFollowingPeriod);
            return;
        }
        bar.open = *nextOpen;
    }
    std::array<char, kMaxPeriodLabelLength> label{};
    const std::size_t labelLength = writePeriodLabel(options_.period, period.firstSession, label.data());
    // Levels too large come from the period's largest price, its high.
    lastPeriodWritten_ =
        write(period.date.view(), period.time.view(), {label.data(), labelLength}, bar, period.highLine,
              nullptr, {&period.bar, std::nullopt});
}

void LevelRows::finish() {
    if (!judged_) judge();
    if (refused_) return;
    if (grouping_) grouping_->finish();
    if (pending_) {
        sink_.noRow(pending_->lineNumber, NoRow::NeedsFollowingBar);
        pending_.reset();
    }
    if (lastPeriod_ && lastPeriodWritten_ && endsInsidePeriod(options_.period, lastPeriod_->lastSession)) {
        std::array<char, kMaxPeriodLabelLength> label{};
        const std::size_t length = writePeriodLabel(options_.period, lastPeriod_->firstSession, label.data());
        sink_.lastPeriodIncomplete({label.data(), length});
    }
}

}  // namespace kestrune
