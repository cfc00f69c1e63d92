// The --csv run with --chart: the rows the run writes, drawn.
#pragma once

#include <cstddef>
#include <string>

#include "chart/chart_style.h"
#include "cli/csv_batch.h"

namespace kestrune {

struct ChartOptions {
    std::string path;  // "-": standard output, and then no CSV
    std::size_t sessions = 60;
    ChartStyle style;
};

inline constexpr std::size_t kMaxChartSessions = 5000;

// The exit status of runCsvBatch(), or 2 when the chart could not be
// written (or 128 + the signal's number when one ended the run while it
// was written). No chart is left behind a run that did not finish.
int runCsvBatchWithChart(BatchOptions batch, const ChartOptions& chart);

}  // namespace kestrune
