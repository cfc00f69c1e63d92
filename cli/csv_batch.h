// Levels for every bar of a daily price history in CSV form, one output row
// per bar, each text as the window would show it for those prices: the
// driver, from the input's records to the exit status.
#pragma once

#include "zones/zone.h"

#include <cstddef>
#include <string>

#include "calc/level_texts.h"
#include "calc/pivot_methods.h"
#include "history/bar_dates.h"
#include "history/periods.h"
#include "history/row_sink.h"

namespace kestrune {

class ChartRows;

struct BatchOptions {
    Method method = Method::Classic;
    Precision precision = Precision::Auto;
    std::string path;  // "-": standard input
    Period period = Period::Bar;
    // With a period: rows from this time of day on (seconds since
    // midnight) count toward the next day; 0 keeps calendar days.
    int dayStartSeconds = 0;
    // With a period: the clocks the history is written in and its sessions
    // are reckoned in (HistoryOptions).
    std::optional<Zone> writtenIn, sessionsIn;
    // The chart's rows, told of every row written too; none when null.
    ChartRows* chart = nullptr;
    // False: the rows are made, and watched, but the CSV goes nowhere.
    bool writeCsv = true;
    // With a period: one row per bar, its own fields and then the levels of
    // the period before its own.
    bool everyBar = false;
    // Slash dates with the year last: day or month first; Unknown, judged
    // from the history.
    DateOrder dateOrder = DateOrder::Unknown;
};

// Exit status: 0 all rows written, 1 some row was bad (each reported on
// stderr as "LINE: reason"), 2 the input could not be read, lacks a needed
// column, or the output could not be written, 128 + the signal's number
// when SIGHUP, SIGINT or SIGTERM ended the run (129, 130, 143).
int runCsvBatch(const BatchOptions& options);

// The same on descriptors the caller opened and keeps, with records of up
// to maxRecordLength bytes; installs no interrupt handlers.
struct BatchStreams {
    int input;
    int output;
    int errors;
    std::size_t maxRecordLength;
};
int runCsvBatchOn(const BatchOptions& options, const BatchStreams& streams);

}  // namespace kestrune
