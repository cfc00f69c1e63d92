// A price history held in memory as columns (a DataFrame's, numpy
// arrays), reckoned by the history library as the command line reckons a
// file: each bar handed on as values, the rows of levels gathered into
// tables the Python module turns into a DataFrame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "calc/prices.h"
#include "history/history_options.h"

namespace kestrune {

// The columns of a history of `size` bars. `nanoseconds`: each bar's wall
// clock time since 1970-01-01 00:00 (kNoTime where it has none); where the
// times carry their own zone (a tz-aware index), `offsets` holds each one's
// seconds east of UTC, else it is null; a price column may be null where
// the method needs none.
struct HistoryColumns {
    static constexpr std::int64_t kNoTime = std::numeric_limits<std::int64_t>::min();
    std::size_t size = 0;
    const std::int64_t* nanoseconds = nullptr;
    const std::int32_t* offsets = nullptr;
    std::array<const double*, kPriceCount> prices{};
};

// Each distinct set of levels made, in the order made (a period's, or one
// bar's): `levelCount` values and texts a set, as the window shows them.
struct LevelSets {
    std::size_t levelCount = 0;
    std::vector<double> values;  // the texts' values, levelCount a set
    std::vector<std::string> texts;  // levelCount a set
    std::vector<std::int8_t> status;  // an index into kStatusTexts
    std::vector<std::string> periodLabels;  // with a period, one a set
    std::vector<std::int64_t> firstRows;  // the row of the set's first bar
    std::size_t size() const { return status.size(); }
};

struct RowNote {
    std::int64_t row = 0;  // a row of the input, from 0
    std::string words;
};

struct ColumnResult {
    LevelSets sets;
    // One a bar, one a period, or (every bar, one a bar) aligned to the
    // input: the set in force on each row, -1 for none.
    std::vector<std::int32_t> setOfRow;
    std::vector<RowNote> badRows;  // in the order of their rows
    std::vector<RowNote> noRows;  // good rows that gave none (Woodie)
    std::string lastPeriodIncomplete;  // its label, where it is not complete
    std::vector<std::string> notes;  // on the periods, in words
    bool everyBarRefused = false;
    std::string historyRefused;  // why the history was refused whole, in words
    bool newestFirst = false;  // with everyBarRefused: the days, else within a day
};

// What the result's rows stand for.
enum class RowsMade { OnePerSet, AlignedToInput };
RowsMade rowsMade(const HistoryOptions& options);

// Reckons the history. Takes no lock and calls nothing of Python: the
// caller may run it with the interpreter's lock released.
ColumnResult reckonColumns(const HistoryOptions& options, const HistoryColumns& columns);

}  // namespace kestrune
