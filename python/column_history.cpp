/*
 * Walks the price columns row by row, refuses rows that have no time or an unusable price, and
 * hands the rest to LevelRows. LevelRows reports levels and problems back through ColumnSink,
 * which files them in one ColumnResult. Rows that share levels point to one stored set by its
 * index. The history library counts lines from 1 and the result counts rows from 0, so the sink
 * subtracts 1 at each crossing. The notes on bad rows are sorted last, once finish has run.
 */
#include "python/column_history.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "calc/levels.h"
#include "calc/number_rules.h"
#include "calc/whole_numbers.h"
#include "history/bar_dates.h"
#include "history/level_rows.h"
#include "output/report_words.h"
#include "python/level_text_columns.h"

namespace kestrune {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kNanosecondsPerDay = 86'400 * kNanosecondsPerSecond;
// The order is part of the result, since a set's status is a position in this list. STATUS_TEXTS
// in python/module.cpp gives the same three texts in the same order and must change with it.
constexpr std::array<std::string_view, 3> kStatusTexts = {kCloseAbovePivot, kCloseBelowPivot, kCloseOnPivot};
constexpr OptionNames kModuleOptionNames{.dayStart = "day_start", .writtenIn = "tz", .sessionsIn = "session_tz"};

// A wall clock time's day and second of the day.
struct DayAndSecond {
    DayNumber day;
    int second;
};
DayAndSecond dayAndSecondOf(std::int64_t nanoseconds) {
    // The day is rounded down, not towards zero, so that the rest is never negative. One second
    // before 1970 is day -1 and second 86399, not day 0 and second -1. Fractions of a second are
    // dropped.
    const std::int64_t day = floorDivide(nanoseconds, kNanosecondsPerDay);
    return {static_cast<DayNumber>(day),
            static_cast<int>((nanoseconds - day * kNanosecondsPerDay) / kNanosecondsPerSecond)};
}

// "2024-01-02" and "10:00:00" of a wall clock time, for the reports that
// name a row by its date and time.
struct RowTimeTexts {
    // Both arrays are filled exactly and have no terminating null, so their readers must pass the
    // size. Four digits are enough for the year: 64 bits of nanoseconds reach only from 1677 to
    // 2262.
    std::array<char, 10> date{};
    std::array<char, 8> time{};
    explicit RowTimeTexts(std::int64_t nanoseconds) {
        const auto [day, seconds] = dayAndSecondOf(nanoseconds);
        const CivilDate civil = civilDateOf(day);
        char* out = writeDigits(civil.year, 4, date.data());
        *out++ = '-';
        out = writeDigits(civil.month, 2, out);
        *out++ = '-';
        writeDigits(civil.day, 2, out);
        out = writeDigits(seconds / 3600, 2, time.data());
        *out++ = ':';
        // For second 37805 the hour is 10, 37805 / 60 is 630, and 630 % 60 leaves minute 30, which
        // makes "10:30:05".
        out = writeDigits(seconds / 60 % 60, 2, out);
        *out++ = ':';
        writeDigits(seconds % 60, 2, out);
    }
};

// Gathers the rows of levels into sets: their texts as the history's
// writer made them, and the values those texts read back as.
class ColumnSink final : public RowSink {
public:
    ColumnSink(const HistoryOptions& options, const HistoryColumns& columns, ColumnResult& result)
        : columns_(columns), result_(result), aligned_(rowsMade(options) == RowsMade::AlignedToInput) {
        result_.sets.levelCount = levelNames(options.method).size();
        // Rows start at -1, so a bad row or one with no levels in force needs no further step.
        // When the result is not aligned the list stays empty.
        if (aligned_) result_.setOfRow.assign(columns.size, -1);
    }

    bool levelRow(const LevelRow& row) override {
        const std::int32_t set = addSet(row.levelTexts);
        result_.sets.periodLabels.emplace_back(row.periodLabel);
        // One entry goes into periodLabels and firstRows for each set added, here and in barRow,
        // which keeps both lists in step with the status list that gives the number of sets.
        result_.sets.firstRows.push_back(static_cast<std::int64_t>(row.firstLine - 1));
        if (aligned_) result_.setOfRow[row.firstLine - 1] = set;
        return true;
    }

    bool barRow(const BarRow& row) override {
        if (!row.levelValues) return true;
        // The levels in force change once a period: a new set then.
        if (lastSet_ < 0 || row.levels != lastBarLevels_) {
            lastBarLevels_.assign(row.levels);
            // addSet wants the first level's text at the very start, so the one character that
            // precedes it in a bar's row is cut off.
            lastSet_ = addSet(std::string_view(lastBarLevels_).substr(1));
            // Bars bring no period label here, but an empty one is still added to keep one label a
            // set.
            result_.sets.periodLabels.emplace_back();
            result_.sets.firstRows.push_back(static_cast<std::int64_t>(row.lineNumber - 1));
        }
        result_.setOfRow[row.lineNumber - 1] = lastSet_;
        return true;
    }

    void badRow(const BadRow& row) override {
        BadRow named = row;
        // A row given as values has no texts of its own: its date and time
        // are named from its time.
        std::optional<RowTimeTexts> texts;
        const bool namesTime = row.problem == Problem::OutOfOrder || row.problem == Problem::OutOfOrderAt ||
                               row.problem == Problem::OutOfOrderWithinDay || row.problem == Problem::PastLastDay ||
                               row.problem == Problem::SkippedTime || row.problem == Problem::RepeatedTime;
        if (namesTime && row.text.empty()) {
            // The texts are declared outside this block because named refers to their characters
            // until appendBadRowWords has used them.
            texts.emplace(columns_.nanoseconds[row.line - 1]);
            named.text = {texts->date.data(), texts->date.size()};
            named.time = {texts->time.data(), texts->time.size()};
        }
        RowNote note{.row = static_cast<std::int64_t>(row.line - 1), .words = {}};
        appendBadRowWords(note.words, named);
        result_.badRows.push_back(std::move(note));
    }

    void noRow(std::uint64_t line, NoRow why) override {
        result_.noRows.push_back({.row = static_cast<std::int64_t>(line - 1), .words = std::string(noRowWords(why))});
    }

    void everyBarRefused(Direction days, Direction withinDays) override {
        result_.everyBarRefused = true;
        result_.newestFirst = days == Direction::NewestFirst;
        (void)withinDays;
    }

    void historyRefused(const Refusal& why) override {
        // The names passed are the Python keywords, so that the words speak of day_start, tz and
        // session_tz.
        result_.historyRefused = historyRefusedWords(why, kModuleOptionNames);
    }

    void lastPeriodIncomplete(std::string_view label) override { result_.lastPeriodIncomplete = label; }
    void periodNote(const PeriodNote& note) override {
        result_.notes.push_back(periodNoteWords(note, kModuleOptionNames));
    }
    // Said by the module itself, which knows the index carries its zone.
    void ownOffsetNote(const OwnOffsetNote&) override {}

private:
    // `texts`: each level's text followed by a comma, then the status.
    std::int32_t addSet(std::string_view texts) {
        LevelSets& sets = result_.sets;
        const std::string_view statusText = appendLevelTexts(texts, sets.levelCount, sets.texts, sets.values);
        // The distance from the start of the list is the index stored: 0 for a close above the
        // pivot, 1 below it, 2 on it.
        const auto status = std::find(kStatusTexts.begin(), kStatusTexts.end(), statusText) - kStatusTexts.begin();
        sets.status.push_back(static_cast<std::int8_t>(status));
        // appendLevelTexts has added the level texts, but the set counts only once its status is
        // pushed, so the new set's index is the size less 1.
        return static_cast<std::int32_t>(sets.size() - 1);
    }

    const HistoryColumns& columns_;
    ColumnResult& result_;
    const bool aligned_;
    std::string lastBarLevels_;
    // Below 0 until barRow has made a set. The first bar with levels thus starts one without
    // relying on a comparison with the still empty lastBarLevels_.
    std::int32_t lastSet_ = -1;
};

// A price as a history's text may hold one: a number, at least 0.
void checkPrice(double value, Price price, BadRow& why, std::string& text) {
    // Called only for a value that reckonColumns has already turned down, so what is neither NaN
    // nor infinite here is negative. NaN is told apart first because it is a gap in the data, with
    // no text to quote. The caller owns `text`, which keeps the quoted value alive until the sink
    // has made its words.
    why.price = price;
    if (std::isnan(value)) {
        why.problem = Problem::MissingPrice;
        return;
    }
    why.problem = Problem::NotAPrice;
    text = std::isinf(value) ? (value > 0 ? "inf" : "-inf") : numberToText(value);
    why.text = text;
}

}  // namespace

RowsMade rowsMade(const HistoryOptions& options) {
    // Both cases give an answer for each input row, so setOfRow is filled. Otherwise the sets
    // themselves are the rows of the result.
    return options.period == Period::Bar || options.everyBar ? RowsMade::AlignedToInput : RowsMade::OnePerSet;
}

ColumnResult reckonColumns(const HistoryOptions& options, const HistoryColumns& columns) {
    ColumnResult result;
    ColumnSink sink(options, columns, result);
    LevelRows rows(options, true, true, sink);
    const bool needsOpen = methodNeedsOpen(options.method);
    // The open column may be null when the method needs none, so the loop over prices must then
    // start at High. This relies on Open coming just before High, in the order of `prices` and
    // `targets`.
    const std::size_t firstPrice = needsOpen ? Open : High;
    std::string badText;
    const ValueColumns values{.size = columns.size,
                              .moments = columns.nanoseconds,
                              .unitsPerDay = kNanosecondsPerDay,
                              .prices = columns.prices,
                              .firstLine = 1};
    for (std::size_t i = 0; i < columns.size; ++i) {
        // Most rows, those that continue a session, at once (where their
        // times are the sessions' own).
        if (!columns.offsets) i = rows.valueRowsInSession(values, i);
        // The quick path may take rows up to the very end, and reading on would then go past the
        // columns. Otherwise i is the row where it stopped: if it returns 3, row 3 is handled
        // below and the loop goes on from row 4.
        if (i == columns.size) break;
        const std::uint64_t line = i + 1;
        const std::int64_t nanoseconds = columns.nanoseconds[i];
        if (nanoseconds == HistoryColumns::kNoTime) {
            BadRow why;
            why.line = line;
            why.problem = Problem::MissingDate;
            sink.badRow(why);
            // A refused row is both noted in the sink and reported to LevelRows, which would
            // otherwise not learn that a line was passed over.
            rows.badRecord(line);
            continue;
        }
        Bar bar;
        std::array<double*, kPriceCount> targets = {&bar.open, &bar.high, &bar.low, &bar.close};
        // The first unusable price ends the row, so it gets one note even if several prices are
        // bad. The flag carries that out of the inner loop.
        bool good = true;
        for (std::size_t price = firstPrice; price < kPriceCount; ++price) {
            const double value = columns.prices[price][i];
            // Finite and not below 0 (NaN fails both).
            if (!(value >= 0.0 && value <= std::numeric_limits<double>::max())) {
                BadRow why;
                why.line = line;
                checkPrice(value, static_cast<Price>(price), why, badText);
                sink.badRow(why);
                rows.badRecord(line);
                good = false;
                break;
            }
            *targets[price] = value;
        }
        if (!good) continue;
        const auto [day, seconds] = dayAndSecondOf(nanoseconds);
        rows.valueRow(day, seconds, nanoseconds, bar, line, columns.offsets ? columns.offsets[i] : kNoOffset);
    }
    rows.finish();
    // Notes come both from the loop above and from LevelRows, so they are sorted after finish,
    // when all are in. The stable sort leaves two notes on one row in the order they were made.
    std::stable_sort(result.badRows.begin(), result.badRows.end(),
                     [](const RowNote& a, const RowNote& b) { return a.row < b.row; });
    return result;
}

}  // namespace kestrune
