// From the rows of a price history to rows of levels: one per bar, or one
// per period. Knows the history's order, where it matters (periods, and
// Woodie, whose levels take the open of the session that follows): it is
// judged from the first rows, held back until then, by the way most of
// their steps from one day to the next go; within a day, by the way most
// of their steps in time go (days newest first with each day's bars oldest
// first is an order too). A row against that order is a bad row.
// With --every-bar, one row per bar instead: the bar's own fields and the
// levels of the period before its own; oldest first only, since the
// levels in force on a bar come from the rows after it in a newest-first
// history.
// This class reads each row's date, time and prices and keeps the order;
// what becomes of a row in order is the business of the kind of rows made:
// one row a bar (LevelWriter alone), Woodie's (WoodieBars), one a period
// (PeriodRows), or --every-bar's (EveryBarRows). All of it goes to the
// RowSink as values.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/level_texts.h"
#include "history/every_bar_rows.h"
#include "history/history_options.h"
#include "history/level_writer.h"
#include "history/period_grouping.h"
#include "history/period_rows.h"
#include "history/row_fields.h"
#include "history/row_sink.h"
#include "history/woodie_bars.h"
#include "zones/zone_clock.h"

namespace kestrune {

namespace level_rows_detail {

inline constexpr std::int64_t kSecondsPerDay = 86400;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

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

// HH:MM:SS or HH:MM, as readTimeOfDay reads them; false for any other
// text (which may still be a time).
[[gnu::always_inline]] inline bool readPlainTimeOfDay(std::string_view text, int& seconds) {
    if (text.size() == 8) return readSecondsTimeWord(text, seconds);
    return text.size() == 5 && text[2] == ':' && readMinutesTimeWord(text, seconds);
}

}  // namespace level_rows_detail

// A history held in memory as columns: each row's moment, counted in
// units of which a day has `unitsPerDay` from 1970-01-01 00:00 (seconds,
// nanoseconds), and its prices (the open's column only where the method
// needs it).
struct ValueColumns {
    std::size_t size = 0;
    const std::int64_t* moments = nullptr;
    std::int64_t unitsPerDay = 86400;
    std::array<const double*, kPriceCount> prices{};
    std::uint64_t firstLine = 1;  // the line number of row 0, the next row's one more
};

class LevelRows {
public:
    // The rows held back to judge the order: at most this many, or until
    // this many steps from one day to another were seen.
    static constexpr std::size_t kJudgingRows = 16384;
    static constexpr std::size_t kJudgingSteps = 31;
    // With --every-bar, also until the held rows' own fields reach this many
    // bytes.
    static constexpr std::size_t kJudgingBytes = std::size_t{1} << 20;
    // Where this many rows from the start give no date or time, the
    // history is refused rather than reported row by row.
    static constexpr std::size_t kFirstRowsTried = 5;

    // `hasDate`, `hasTime`: whether the history's rows have a date and a
    // time of day.
    LevelRows(const HistoryOptions& options, bool hasDate, bool hasTime, RowSink& sink);

    void row(const RowFields& fields, std::uint64_t lineNumber);
    // With --every-bar: the row's fields, and the whole record's as the
    // sink takes them back (BarRow::fields).
    void barRow(const RowFields& fields, std::string_view barFields, std::uint64_t lineNumber);
    // A row held as values rather than texts (a history in memory): its
    // date, its time of day in seconds, a moment that grows with time
    // (seconds or any finer count since 1970-01-01 00:00, the same for every
    // row), and its prices, each a price (else it is a badRecord). Its date
    // and time texts are empty: the sink names the row by its line.
    // With zones, or `offsetSeconds` east of UTC (a time that carries its
    // own zone), the moment is that of the clocks, in seconds.
    void valueRow(DayNumber day, int secondsOfDay, std::int64_t moment, const Bar& bar, std::uint64_t lineNumber,
                  int offsetSeconds = kNoOffset);
    // Rows of `columns` from `begin` on, taken at once where valueRow would
    // take them one by one into the period being gathered: with periods,
    // the history judged oldest first, as many as follow the last row taken
    // in time within its session, each price a number of at least 0 (the
    // moments being those valueRow was given). Returns the first row not
    // taken (`begin` where none): it is for valueRow, or badRecord.
    std::size_t valueRowsInSession(const ValueColumns& columns, std::size_t begin);
    // Rows of the session being gathered, taken as a run: one that would
    // go, with the rows before it, straight into the period's high, low
    // and close is taken (true), and so on while they come so; any other is
    // left for row() (false, nothing done). endRun() hands the run on as
    // one row, the period and the notes the same as row by row; call it
    // before any other call.
    // Only with periods, the history judged oldest first and the
    // session's rows alike (mayRun()).
    bool mayRun() const {
        return periodRows_ && !refused_ && lastTaken_ && lastDate_ && !clockUnknown_ &&
               days_ == Direction::OldestFirst && withinDays_ == Direction::OldestFirst;
    }
    bool takeInRun(const RowFields& fields, std::uint64_t lineNumber);
    // With a date and its time in one field: where in it takeInRun checks
    // a space stands, that between the last new date and its time; else
    // none (-1).
    int spaceCheckedInRun() const {
        return !hasTime_ && headSize_ > 0 && lastHead_[headSize_ - 1u] == ' ' ? headSize_ - 1 : -1;
    }
    void endRun() {
        if (run_.rows > 0) handRunOn();
    }
    // A record that gave no row, its reason told by the caller: a bad row,
    // and for Woodie it still stands for a session.
    void badRecord(std::uint64_t lineNumber);
    void finish();

    bool anyBad() const { return writer_.badRows() > 0; }
    // With --every-bar, the history did not run oldest first: said, and
    // nothing more is taken.
    bool refused() const { return refused_; }
    // For the progress line: rows written, or with periods the rows grouped.
    std::uint64_t rowsDone() const { return periods_ ? rowsGrouped_ : writer_.rowsWritten(); }

private:
    // What a row's date and time give.
    struct RowTime {
        DayNumber day = 0;  // its date
        DayNumber session = 0;  // the day it counts toward
        std::int64_t moment = 0;  // seconds since 1970-01-01 00:00 (with clocks given, UTC)
        std::int64_t written = 0;  // with clocks given: the same on the history's own clock
    };

    // A row whose date and time were read, kept while the order is judged.
    struct TimedRow {
        RowTime when;
        Bar bar;
        PlainPrices plain;  // with periods, as DatedRow has it
        ShortText<kMaxDateTimeTextLength> date;
        ShortText<kMaxTimeTextLength> time;
        std::uint64_t lineNumber = 0;
        bool gap = false;  // a bad record, no row
        bool ownOffset = false;  // its time carries its own zone (or is unix time)
        // Its date a slash date read day first until the order is known.
        bool provisional = false;
        // With --every-bar, the row's own fields in heldFields_.
        std::uint32_t fieldsBegin = 0, fieldsSize = 0;
    };
    void bad(std::uint64_t lineNumber) { writer_.bad(lineNumber); }
    bool startRun();
    void handRunOn();
    void orderedRow(const RowFields& fields, std::string_view barFields, std::uint64_t lineNumber);
    bool readTimed(const RowFields& fields, std::uint64_t lineNumber, RowTime& time, Bar& bar, PlainPrices& plain);
    bool readNewDate(std::string_view date, std::uint64_t lineNumber);
    void badTime(const RowFields& fields, std::uint64_t lineNumber);
    bool placeOnClocks(RowTime& time, const RowFields& fields, std::uint64_t lineNumber);
    bool placeOnClocksOther(Placement::Kind kind, RowTime& time, const RowFields& fields, std::uint64_t lineNumber);
    bool placeWhileJudging(RowTime& time, const RowFields& fields, std::uint64_t lineNumber);
    void noteOwnOffset(const RowFields& fields, std::uint64_t lineNumber);
    void refuseUnknownClock(const RowFields& fields, std::uint64_t lineNumber);
    bool placeOnClocksGiven(RowTime& time, int offset, const RowFields& fields, std::uint64_t lineNumber);
    // A time that carries its own zone placed by it; its session on the
    // clock it is written in (as rowTime reckoned it), or the session clock.
    void applyOffset(RowTime& time, int offsetSeconds) {
        time.written = time.moment;
        time.moment -= offsetSeconds;
        if (sessionClock_) setSession(time, time.moment, sessionClock_->localOf(time.moment));
    }
    void zonedValueRow(RowTime time, int offsetSeconds, const Bar& bar, std::uint64_t lineNumber);
    void setSession(RowTime& time, std::int64_t utc, std::int64_t sessionClock) const {
        time.moment = utc;
        // As on the history's own clock: from the day's start on, the next day.
        const std::int64_t sinceStart = sessionClock - options_.dayStartSeconds;
        const std::int64_t day = sinceStart / 86400 - (sinceStart % 86400 < 0 ? 1 : 0);
        time.session = static_cast<DayNumber>(day + (options_.dayStartSeconds > 0 ? 1 : 0));
    }
    void badClockTime(Problem problem, std::string_view date, std::string_view timeText, std::uint64_t lineNumber);
    void placeHeldRows(std::vector<TimedRow>& held);
    bool readOtherDateTime(std::string_view text, std::uint64_t lineNumber, DayNumber& day);
    void keepHead(std::string_view field, std::string_view date, std::string_view time);
    bool sameHead(std::string_view field) const;
    bool sameHeadWords(std::string_view field) const;
    RowTime rowTime(DayNumber day, int seconds) const;
    std::optional<RowTime> rereadTime(std::string_view date, std::string_view time);
    void learnDateOrder(DateOrder order);
    void unreadable(Refusal::Kind kind, std::string_view text, std::uint64_t lineNumber);
    void refuse(const Refusal& why);
    void vote(const TimedRow& row);
    void badTime(std::string_view date, std::string_view timeText, std::uint64_t lineNumber);
    void outOfOrder(bool acrossSessions, bool otherDay, std::string_view date, std::string_view timeText,
                    std::uint64_t lineNumber);
    static TimedRow timedRow(const RowTime& time, const Bar& bar, const PlainPrices& plain, const RowFields& fields,
                             std::uint64_t lineNumber);
    void hold(const TimedRow& row);
    void gapAt(std::uint64_t lineNumber);
    void holdGap(std::uint64_t lineNumber);
    void otherValueRow(const RowTime& time, const Bar& bar, std::uint64_t lineNumber);
    void judge();
    // `row` with its prices, texts and line number; its session and moment
    // are set from `time` here.
    // `bars` > 1: `row` stands for that many bars of one session.
    void inOrder(const RowTime& time, DatedRow& row, std::string_view barFields = {}, std::uint64_t bars = 1);
    // A line that gave no row: for Woodie one row a bar, still a session.
    void gap() {
        if (woodie_) woodie_->gap();
    }
    std::int64_t orderKey(const RowTime& time) const { return periods_ ? time.session : time.moment; }

    const HistoryOptions options_;
    const bool hasTime_;
    const bool needsOpen_;
    // The rows are drawn too (the chart), and then their open is read where
    // the method needs none.
    const bool spareOpen_;
    // The order counts: dates and times are read, and checked.
    const bool ordered_;
    const bool periods_;
    LevelWriter writer_;
    // The kind of rows made, one of these (none: one row a bar), from the
    // start or once the order is judged.
    std::optional<WoodieBars> woodie_;
    std::optional<PeriodRows> periodRows_;
    std::optional<EveryBarRows> everyBarRows_;

    // Judging the order.
    bool judged_ = false;
    std::vector<TimedRow> held_;
    std::optional<RowTime> lastHeld_;
    std::size_t forwardDays_ = 0, backwardDays_ = 0, forwardTimes_ = 0, backwardTimes_ = 0;
    std::optional<Direction> firstDayStep_, firstTimeStep_;
    Direction days_ = Direction::OldestFirst;
    Direction withinDays_ = Direction::OldestFirst;
    std::optional<RowTime> lastTaken_;
    std::string heldFields_;
    bool refused_ = false;

    // With clocks given: the history's times to UTC and to the sessions'
    // clock, row after row (in the order judged; until then, oldest first).
    // While the order is judged, a repeated time is placed both ways:
    // where they agree, or the steps so far tell the order, it is judged
    // at its row.
    struct Clocks {
        Zone writtenIn, sessionsIn;
        ClockToClock toSessions;
        ClockToClock newestFirst;
    };
    std::optional<Clocks> clocks_;
    // With a session clock given: the times that carry their own zone to it.
    std::optional<UtcToLocal> sessionClock_;
    // A session clock given without the clock of the times written with no
    // zone: such a time refuses the history.
    bool clockUnknown_ = false;
    bool clocksGiven_ = false;  // clocks_, or clockUnknown_
    // Zones or a session clock given (the rows' moments are then seconds).
    bool zoned_ = false;
    bool offsetNoted_ = false;  // that --tz is not used for times with their own zone
    // Whether the last row read carried its own zone; kept only where it
    // counts, while the order is judged with clocks given.
    bool rowOwnOffset_ = false;
    // Slash dates with the year last: the order given or learned; while it
    // is not known, ambiguous ones are read day first and held.
    DateOrder dateOrder_;
    bool provisionalDate_ = false;  // the last date text's
    std::optional<std::size_t> firstProvisional_;  // in held_
    // Rows from the start whose date or time could not be read, before any
    // that could.
    std::size_t unreadableFirst_ = 0;
    bool anyTimed_ = false;  // a row's date and time read, its prices not

    // The row handed on for each row given as values: kept rather than
    // made afresh each time, since only its prices and line change.
    DatedRow valueRow_;

    // The last date text read, since rows of one day repeat it.
    ShortText<kMaxDateTextLength> lastDateText_;
    std::optional<DayNumber> lastDate_;
    // With a date and its time in one field: the last new date's field
    // up to its time (headSize_ 0: none).
    std::array<char, 16> lastHead_{};
    std::uint8_t headSize_ = 0;
    std::uint64_t rowsGrouped_ = 0;

    // The rows taken in a run: as a period's prices in one form, the line
    // of its (first) highest high, and the last row's time.
    struct Run {
        std::uint64_t rows = 0;
        std::uint64_t high = 0, low = 0, close = 0;
        int form = PlainPrices::kNone;
        std::uint64_t highLine = 0;
        RowTime time;
    };
    Run run_;
};

[[gnu::always_inline]] inline bool LevelRows::sameHead(std::string_view field) const {
    const std::size_t size = headSize_;
    if (size == 0 || field.size() <= size || !level_rows_detail::isDigit(field[size])) return false;
    return sameHeadWords(field);
}

// The field's first headSize_ bytes those of the head, by two words, which
// may overlap (8 to 16 bytes): for a field longer than the head.
[[gnu::always_inline]] inline bool LevelRows::sameHeadWords(std::string_view field) const {
    const std::size_t size = headSize_;
    std::array<std::uint64_t, 4> words;
    std::memcpy(&words[0], field.data(), 8);
    std::memcpy(&words[1], field.data() + size - 8, 8);
    std::memcpy(&words[2], lastHead_.data(), 8);
    std::memcpy(&words[3], lastHead_.data() + size - 8, 8);
    return words[0] == words[2] && words[1] == words[3];
}

[[gnu::always_inline]] inline LevelRows::RowTime LevelRows::rowTime(DayNumber day, int seconds) const {
    const bool countsTowardNext = options_.dayStartSeconds > 0 && seconds >= options_.dayStartSeconds;
    const std::int64_t moment = day * level_rows_detail::kSecondsPerDay + seconds;
    return {.day = day, .session = day + countsTowardNext, .moment = moment, .written = moment};
}

// The row taken in a run: what readTimed and inOrder would take from it
// at once, where they would read it as one more row of the session of the
// last row taken, at its time or later, its high, low and close written
// in the period's form (so only widened into the period). Every other row
// is left, nothing done, to row(), which reads, reports or groups it as
// ever.
[[gnu::always_inline]] inline bool LevelRows::takeInRun(const RowFields& fields, std::uint64_t lineNumber) {
    if (run_.rows == 0 && !startRun()) return false;
    // The date repeats the last one read, so its day; the time is HH:MM or
    // HH:MM:SS, so carries no zone.
    std::string_view timeText = fields.time;
    bool timed = hasTime_;
    if (!hasTime_ && mayHoldTime(fields.date)) {
        // A date and its time in one field, split where the last new date's
        // was (the time read below starts with a digit, as sameHead asks).
        const std::size_t head = headSize_;
        if (head == 0 || fields.date.size() <= head || !sameHeadWords(fields.date)) return false;
        timeText = {fields.date.data() + head, fields.date.size() - head};
        timed = true;
    } else if (!level_rows_detail::sameShortText(fields.date, lastDateText_.view())) {
        return false;
    }
    int seconds = 0;
    if (timed && !level_rows_detail::readPlainTimeOfDay(timeText, seconds)) return false;
    RowTime time = rowTime(*lastDate_, seconds);
    if (clocks_) {
        // Only where the offsets of the last row placed hold: any other
        // time is placed by row(), as ever.
        time.written = time.moment;
        std::int64_t utc = 0, sessionClock = 0;
        if (!clocks_->toSessions.placeWhereOffsetsHold(time.written, utc, sessionClock)) return false;
        setSession(time, utc, sessionClock);
    }
    if (time.session != run_.time.session || time.moment < run_.time.moment) return false;
    if (needsOpen_) {
        PlainDecimal open;
        if (!readPlainDecimal(fields.prices[Open], open)) return false;
    }
    const PlainPrices plain = PlainPrices::readWords(fields.prices[High], fields.prices[Low], fields.prices[Close]);
    if (plain.form != run_.form) return false;
    if (run_.rows == 0 || plain.high > run_.high) {
        run_.high = plain.high;
        run_.highLine = lineNumber;
    }
    run_.low = run_.rows == 0 ? plain.low : std::min(run_.low, plain.low);
    run_.close = plain.close;
    run_.time = time;
    ++run_.rows;
    return true;
}

}  // namespace kestrune
