// Levels for every bar of a daily price history in CSV form, one output row
// per bar, each text as the window would show it for those prices.
#pragma once

#include <cstddef>
#include <string>

#include "level_texts.h"
#include "periods.h"
#include "pivot_methods.h"

namespace kestrune {

struct BatchOptions {
    Method method = Method::Classic;
    Precision precision = Precision::Auto;
    std::string path;  // "-" or empty: standard input
    Period period = Period::Bar;
    // With a period: rows from this time of day on (seconds since
    // midnight) count toward the next day; 0 keeps calendar days.
    int dayStartSeconds = 0;
};

// Exit status: 0 all rows written, 1 some row was bad (each reported on
// stderr as "LINE: reason"), 2 the input could not be read, lacks a needed
// column, or the output could not be written, 130 interrupted by SIGINT,
// 143 by SIGTERM.
int runCsvBatch(const BatchOptions& options);

// The same on descriptors the caller opened and keeps, with lines of up to
// maxLineLength bytes; installs no interrupt handlers.
struct BatchStreams {
    int input;
    int output;
    int errors;
    std::size_t maxLineLength;
};
int runCsvBatchOn(const BatchOptions& options, const BatchStreams& streams);

// The output buffer that holds any row a line of maxLineLength bytes gives.
std::size_t outputCapacityFor(std::size_t maxLineLength);

}  // namespace kestrune
