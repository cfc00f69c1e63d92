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
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/level_texts.h"
#include "history/history_options.h"
#include "history/period_grouping.h"
#include "history/row_fields.h"
#include "history/row_sink.h"

namespace kestrune {

// The session's own prices, where they are not the ones its levels take.
struct Candle {
    const Bar* bar = nullptr;  // Woodie's levels take the next session's open
    std::optional<std::string_view> openText;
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

    // `hasDate`, `hasTime`: whether the history's rows have a date and a
    // time of day.
    LevelRows(const HistoryOptions& options, bool hasDate, bool hasTime, RowSink& sink);

    void row(const RowFields& fields, std::uint64_t lineNumber);
    // With --every-bar: the row's fields, and the whole record's as the
    // sink takes them back (BarRow::fields).
    void barRow(const RowFields& fields, std::string_view barFields, std::uint64_t lineNumber);
    // A record that gave no row, its reason told by the caller: a bad row,
    // and for Woodie it still stands for a session.
    void badRecord(std::uint64_t lineNumber);
    void finish();

    bool anyBad() const { return badRows_ > 0; }
    // With --every-bar, the history did not run oldest first: said, and
    // nothing more is taken.
    bool refused() const { return refused_; }
    // For the progress line: rows written, or with periods the rows grouped.
    std::uint64_t rowsDone() const { return periods_ ? rowsGrouped_ : rowsWritten_; }

private:
    // What a row's date and time give.
    struct RowTime {
        DayNumber day = 0;  // its date
        DayNumber session = 0;  // the day it counts toward
        std::int64_t moment = 0;  // seconds since 1970-01-01 00:00
    };

    // A row whose date and time were read, kept while the order is judged.
    struct TimedRow {
        RowTime when;
        Bar bar;
        PlainPrices plain;  // with periods, as DatedRow has it
        ShortText<kMaxDateTextLength> date;
        ShortText<kMaxTimeTextLength> time;
        std::uint64_t lineNumber = 0;
        bool gap = false;  // a bad record, no row
        // With --every-bar, the row's own fields in heldFields_.
        std::uint32_t fieldsBegin = 0, fieldsSize = 0;
    };
    struct Pending {
        std::uint64_t lineNumber = 0;
        std::string date, time;
        Bar bar;
    };

    void bad(std::uint64_t lineNumber);
    bool readTimed(const RowFields& fields, std::uint64_t lineNumber, RowTime& time, Bar& bar, PlainPrices& plain);
    bool readNewDate(std::string_view date, std::uint64_t lineNumber);
    void badTime(const RowFields& fields, std::uint64_t lineNumber);
    void outOfOrder(bool acrossSessions, bool otherDay, std::string_view date, std::string_view timeText,
                    std::uint64_t lineNumber);
    static TimedRow timedRow(const RowTime& time, const Bar& bar, const PlainPrices& plain, const RowFields& fields,
                             std::uint64_t lineNumber);
    void hold(const TimedRow& row);
    void holdGap(std::uint64_t lineNumber);
    void judge();
    // `row` with its prices, texts and line number; its session and moment
    // are set from `time` here.
    void inOrder(const RowTime& time, DatedRow& row, std::string_view barFields = {});
    void barInOrder(const RowTime& time, const DatedRow& row, std::string_view barFields);
    void levelsFromPeriodBefore(const RowTime& time, const Bar& bar);
    void gap();
    void woodieRow(std::uint64_t lineNumber, std::string_view date, std::string_view time, const Bar& bar);
    void writePeriodRow(const PeriodBar& period, std::optional<double> nextOpen);
    bool write(std::string_view date, std::string_view time, std::string_view label, const Bar& bar,
               std::uint64_t lineNumber, const PriceDigits* digits = nullptr, const Candle& candle = {});
    std::int64_t orderKey(const RowTime& time) const { return periods_ ? time.session : time.moment; }

    const HistoryOptions options_;
    const bool hasTime_;
    RowSink& sink_;
    const bool needsOpen_;
    // The rows are drawn too (the chart), and then their open is read where
    // the method needs none.
    const bool watched_;
    const bool spareOpen_;
    // The order counts: dates and times are read, and checked.
    const bool ordered_;
    const bool periods_;
    const bool everyBar_;
    std::optional<PeriodGrouping> grouping_;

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

    // --every-bar: the levels in force, each field led by a comma, and the
    // same number of empty fields for the bars of the first period.
    std::string levelsInForce_;
    std::string noLevels_;

    // Woodie, one row a bar: oldest first, the bar waiting for the next
    // one's open; newest first, the open of the bar read before.
    std::optional<Pending> pending_;
    std::optional<double> followingOpen_;
    bool anyTaken_ = false;

    // The last date text read, since rows of one day repeat it.
    ShortText<kMaxDateTextLength> lastDateText_;
    std::optional<DayNumber> lastDate_;
    std::optional<PeriodBar> lastPeriod_;
    bool lastPeriodWritten_ = false;
    BadRow why_;  // the bad row being read
    std::array<char, kMaxLevelRowLength> levelTexts_;
    std::uint64_t badRows_ = 0;
    std::uint64_t rowsWritten_ = 0;
    std::uint64_t rowsGrouped_ = 0;
};

}  // namespace kestrune
