// Levels for every bar of a daily price history in CSV form, one output row
// per bar, each text as the window would show it for those prices.
#pragma once

#include <string>

#include "level_texts.h"
#include "pivot_methods.h"

namespace kestrune {

struct BatchOptions {
    Method method = Method::Classic;
    Precision precision = Precision::Auto;
    std::string path;  // "-" or empty: standard input
};

// Exit status: 0 all rows written, 1 some row was bad (each reported on
// stderr as "LINE: reason"), 2 the input could not be read, lacks a needed
// column, or the output could not be written, 130 interrupted.
int runCsvBatch(const BatchOptions& options);

}  // namespace kestrune
