#include "cli/chart_batch.h"

#include <optional>

#include "chart/chart_file.h"
#include "chart/chart_rows.h"
#include "chart/level_chart.h"
#include "cli/exit_status.h"
#include "output/report_words.h"
#include "output/reports.h"
#include "platform/platform.h"

namespace kestrune {
namespace {

int chartFailed(std::string_view doing, std::string_view path) {
    Reports(platform::kStandardError).say(chartFailedWords(doing, path, platform::lastErrorText()));
    return kExitFailed;
}

}  // namespace

int runCsvBatchWithChart(BatchOptions batch, const ChartOptions& chart) {
    // Before the temporary file is made: from here on an interrupt ends
    // the run at its next row, which then removes the file.
    platform::installInterruptHandlers();
    std::optional<ChartFile> file = ChartFile::open(chart.path);
    // A FIFO's open waits for its reader, and a request ends the wait.
    if (!file && platform::interruptStatus() != 0) return platform::interruptStatus();
    if (!file) return chartFailed("making", chart.path);

    ChartRows rows(chart.sessions, chart.style.levels);
    batch.chart = &rows;
    batch.writeCsv = chart.path != "-";
    const int status = runCsvBatch(batch);
    if (status != kExitOk && status != kExitBadRows) return status;

    const std::string svg = levelChartSvg(rows.newest(), chart.sessions,
                                          {.file = batch.path, .method = batch.method, .period = batch.period}, chart.style);
    const bool written = file->write(svg);
    if (platform::interruptStatus() != 0) return platform::interruptStatus();
    if (!written) return chartFailed("writing", chart.path);
    return status;
}

}  // namespace kestrune
