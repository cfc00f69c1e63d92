// What a history's rows come out as: values, handed to a sink. A row of
// levels (its session, its period, its level texts and status, the
// session's own prices), a bar's row with the levels in force on it, a
// bad row (its line and the reason, as data), and the few things said of
// the history as a whole. The sink decides what they become: CSV, a
// chart, reports on stderr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/pivot_methods.h"
#include "calc/prices.h"
#include "history/period_grouping.h"

namespace kestrune {

struct LevelRow {
    std::string_view date, time;  // the session's, as the history wrote them
    std::string_view periodLabel;  // with a period, else empty
    // The levels' values, as calculated, in the method's order
    // (levelNames), and the decimals their texts are rounded to.
    const MethodLevels& levels;
    int decimals;
    // Each level's text followed by a comma, then the status text.
    std::string_view levelTexts;
    const Bar& candle;  // the session's own prices
    // Where the open was not read (a method needing none, one row a bar):
    // its text, to be read only for the rows drawn.
    std::optional<std::string_view> openText;
    std::uint64_t lineNumber;  // of the bar, or of the period's high
    std::uint64_t firstLine;  // of the session's first bar in time
};

// With --every-bar: a bar as the driver handed it on, and the levels in
// force on it, each text led by a comma (none yet: only the commas).
struct BarRow {
    std::string_view fields;
    std::string_view levels;
    std::uint64_t lineNumber;
    // The same levels as values, rounded to `decimals` in their texts, and
    // their status text; null in the first period.
    const MethodLevels* levelValues = nullptr;
    int decimals = 0;
    std::string_view status;
};

// Why a row gave no levels.
enum class Problem : std::uint8_t {
    MissingPrice,  // `price`
    NotAPrice,  // `price`, its `text`
    PricesTooLarge,
    MissingDate,
    NotADate,  // `text`
    NotATime,  // `text`
    PastLastDay,  // the date `text` at `time` counts toward a day after the last
    OutOfOrder,  // the date `text` against the history's `direction`
    OutOfOrderAt,  // the same, of the date `text` at `time` (another session of one day)
    OutOfOrderWithinDay,  // `text` at `time`, against the `direction` within a day
    PeriodTooLarge,  // the period `text`'s bars get no levels
    SkippedTime,  // the date `text` at `time` is skipped by the clocks of `zone`
    RepeatedTime,  // the date `text` at `time` is shown twice by the clocks of `zone`, the rows before not telling which
    AmbiguousDate,  // `text`, a slash date either way, the order not known
    RowTooLong,  // for the output
};

struct BadRow {
    std::uint64_t line = 0;
    Problem problem = Problem::PricesTooLarge;
    std::string_view text;
    std::string_view time;
    Price price = Open;
    Direction direction = Direction::OldestFirst;
    std::string_view zone;
};

// Why a history was refused whole, nothing more taken: its first rows'
// slash dates read either way, or their dates or times unreadable, row
// after row from the start.
struct Refusal {
    enum class Kind : std::uint8_t {
        DateOrderUnknown,
        DatesUnreadable,
        TimesUnreadable,
        // A session clock given, but not the clock of a time written
        // without an offset (`text`): `rows` is 0.
        ClockUnknown,
    };
    Kind kind = Kind::DatesUnreadable;
    std::string_view text;  // the first ambiguous date, or the last text not read
    std::uint64_t line = 0;  // where it stands
    std::size_t rows = 0;  // the rows read: all ambiguous, or none readable
};

// Why a good bar gave no Woodie row (not a bad row).
enum class NoRow : std::uint8_t {
    FollowingBarHasNoOpen,  // the bar after it was bad
    NeedsFollowingBar,  // the history's last bar (or, newest first, its first)
    NeedsFollowingPeriod,  // the history's last period
};

// What is said of a period, beside its row.
struct PeriodNote {
    enum class Kind : std::uint8_t {
        // The history starts after the period's first weekday.
        FirstPeriodIncomplete,
        // A day session on a Saturday or Sunday (`weekday`, 6 or 0) with
        // `bars` bars, under a quarter of a usual session's `usualBars`.
        WeekendSession,
    };
    Kind kind = Kind::FirstPeriodIncomplete;
    std::string_view label;
    int weekday = 0;
    std::uint64_t bars = 0, usualBars = 0;
};

// The clock given for times written without an offset (`zone`) is not
// used for a time that carries its own (`text`, first at `line`).
struct OwnOffsetNote {
    std::string_view zone;
    std::string_view text;
    std::uint64_t line = 0;
    bool sessionClockGiven = false;  // else the sessions are those the times are written in
};

class RowSink {
public:
    // False when the row could not be taken (too long for the output):
    // then it is a bad row.
    virtual bool levelRow(const LevelRow& row) = 0;
    // Where the texts of `row` (all of it but them) may be written in
    // place, room for kMaxLevelRowLength bytes; null where the sink has no
    // such place. A row given room here goes to levelRow() next, its texts
    // written there.
    virtual char* levelTextsRoom(const LevelRow& row) {
        (void)row;
        return nullptr;
    }
    virtual bool barRow(const BarRow& row) = 0;
    virtual void badRow(const BadRow& row) = 0;
    virtual void noRow(std::uint64_t line, NoRow why) = 0;
    // --every-bar with a history not oldest first: nothing more is taken.
    virtual void everyBarRefused(Direction days, Direction withinDays) = 0;
    // The history refused whole: nothing more is taken.
    virtual void historyRefused(const Refusal& why) = 0;
    // The history stops inside its last period, named by `label`.
    virtual void lastPeriodIncomplete(std::string_view label) = 0;
    virtual void periodNote(const PeriodNote& note) = 0;
    // Said once, at the first such time.
    virtual void ownOffsetNote(const OwnOffsetNote& note) = 0;

protected:
    ~RowSink() = default;
};

}  // namespace kestrune
