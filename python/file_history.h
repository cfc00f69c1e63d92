// A price history in a file, read by the reader every front end shares
// (history_file/) and reckoned by the history library: the rows of levels
// gathered as the command line's CSV would hold them, for the Python module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/history_options.h"

namespace kestrune {

struct LineNote {
    std::uint64_t line = 0;  // of the file, from 1
    std::string words;
};

// One row a row of the command line's CSV: the line of its first bar in
// time (with every bar, of the bar), its date and time texts, its
// period label, its level texts and status, and the texts' values; with
// every bar, the bar's line and the levels in force (no texts in the first
// period).
struct FileResult {
    std::size_t levelCount = 0;
    bool hasDate = false;
    bool hasTime = false;
    std::vector<std::uint64_t> lines;
    std::vector<std::string> dates, times, periodLabels;
    std::vector<std::string> texts;  // levelCount a row; empty ones where no levels are in force
    std::vector<double> values;  // levelCount a row; NaN where no levels are in force
    std::vector<std::string> status;
    std::vector<LineNote> badRows;  // in the order of their lines
    std::vector<LineNote> notes;  // rows that gave none (Woodie), a last period not complete
    // Why nothing could be reckoned, in the command line's words; empty
    // when the history was read.
    std::string failure;
};

// Reads and reckons the file at `path`. Takes no lock and calls nothing of
// Python.
FileResult reckonFile(const HistoryOptions& options, const std::string& path);

}  // namespace kestrune
