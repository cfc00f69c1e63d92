/*
 * Runs one history file through to CSV and turns how it went into an exit status. runCsvBatch()
 * opens the input and picks the output, then runCsvBatchOn() builds a Batch, which hands itself to
 * a HistoryFileReader as its listener. The reader calls started() for the sink that takes the
 * rows, and the other listener calls become reports or progress. When a chart is wanted, that sink
 * passes rows to the CSV first and then to the chart. run() flushes what is buffered before it
 * decides the status.
 */
#include "cli/csv_batch.h"

#include <optional>
#include <string>
#include <string_view>

#include "chart/chart_rows.h"
#include "cli/exit_status.h"
#include "csv/csv_records.h"
#include "csv/line_reader.h"
#include "history_file/history_file_reader.h"
#include "output/csv_output.h"
#include "output/csv_sink.h"
#include "output/output_buffer.h"
#include "output/progress_line.h"
#include "output/report_words.h"
#include "output/reports.h"
#include "platform/platform.h"

namespace kestrune {
namespace {

// Every row to the CSV, and the rows it took to the chart's rows too: both
// by their own types, called on every row directly, the chart's taken in.
class CsvAndChart final : public RowSink {
public:
    // Keeps references only: both sinks must outlive this object.
    CsvAndChart(CsvSink& csv, ChartRows& chart) : csv_(csv), chart_(chart) {}
    // The CSV goes first, as the chart reads the level texts from the CSV's room. When the CSV
    // returns false, the chart is not given the row, and false is returned.
    bool levelRow(const LevelRow& row) override { return csv_.levelRow(row) && chart_.levelRow(row); }
    // The texts in the CSV's room, which the chart reads there.
    char* levelTextsRoom(const LevelRow& row) override { return csv_.levelTextsRoom(row); }
    bool barRow(const BarRow& row) override { return csv_.barRow(row) && chart_.barRow(row); }
    // This and the notices below go to the CSV sink alone; the chart takes rows only.
    void badRow(const BadRow& row) override { csv_.badRow(row); }
    void noRow(std::uint64_t line, NoRow why) override { csv_.noRow(line, why); }
    void everyBarRefused(Direction days, Direction withinDays) override { csv_.everyBarRefused(days, withinDays); }
    void historyRefused(const Refusal& why) override { csv_.historyRefused(why); }
    void lastPeriodIncomplete(std::string_view label) override { csv_.lastPeriodIncomplete(label); }
    void periodNote(const PeriodNote& note) override { csv_.periodNote(note); }
    void ownOffsetNote(const OwnOffsetNote& note) override { csv_.ownOffsetNote(note); }

private:
    CsvSink& csv_;
    ChartRows& chart_;
};

// One run: the history file read, its rows written as CSV, what is wrong
// reported on stderr.
class Batch final : public HistoryFileListener {
public:
    // The members are built in the order they are declared, not in the order of this list.
    // reports_ is given the address of progress_, so progress_ must stay declared before it.
    Batch(const BatchOptions& options, const BatchStreams& streams)
        : options_(options),
          progress_(streams.input, streams.errors),
          reports_(streams.errors, &progress_),
          records_(streams.input, streams.maxRecordLength),
          out_(streams.output,
               options.everyBar ? everyBarOutputCapacityFor(streams.maxRecordLength)
                                : outputCapacityFor(streams.maxRecordLength),
               platform::atomicWriteSize(streams.output)) {
        // The callback holds `this`, so a Batch must stay at the address where it was built. It
        // ties the reports to the output's writes, so that held reports are flushed along with the
        // rows.
        out_.beforeEachWrite([this] { reports_.flush(); });
    }

    int run();

    RowSink& started(const HistoryStart& start) override;
    void badRecord(std::uint64_t line, const RecordProblem& problem) override;
    void neitherHeaderNorRow(std::uint64_t line, std::string_view record, std::span<const FieldKind> held) override {
        reports_.say(neitherHeaderNorRowWords(line, record, held));
    }
    void lacksPrice(Price price) override { reports_.say(headerLacksPriceWords(price, options_.method)); }
    void lacksDate() override { reports_.say(headerLacksDateWords()); }
    void progressed(std::uint64_t bytes, std::uint64_t rows) override { progress_.update(bytes, rows); }
    // Once the output has failed, further rows would have nowhere to go; the reader learns it from
    // here.
    bool stopped() const override { return out_.failed(); }

private:
    // A reference, like the chart pointer inside it: the options must live as long as the run.
    const BatchOptions& options_;
    ProgressLine progress_;
    Reports reports_;
    RecordReader records_;
    OutputBuffer out_;
    std::string words_;  // a bad record's report, reused
    // Empty until started(), since the columns depend on what the input has. Each of the three
    // refers to the one before it, so the order of declaration lets them be destroyed from the
    // last back.
    std::optional<CsvOutput> output_;
    std::optional<CsvSink> csvSink_;
    std::optional<CsvAndChart> csvAndChart_;
};

void Batch::badRecord(std::uint64_t line, const RecordProblem& problem) {
    // The words are appended, so the last record's must go first; clear() empties the text without
    // giving up its room.
    words_.clear();
    appendRecordProblemWords(words_, problem);
    reports_.aboutLine(line, words_);
}

RowSink& Batch::started(const HistoryStart& start) {
    // The date and time columns follow the input, while the rest of the layout comes from the
    // options. This must come before csvSink_, which is bound to *output_.
    output_.emplace(out_, CsvOutput::Layout{.method = options_.method,
                                            .precision = options_.precision,
                                            .period = options_.period,
                                            .hasDate = start.hasDate,
                                            .hasTime = start.hasTime});
    csvSink_.emplace(*output_, reports_);
    if (options_.everyBar) {
        output_->writeBarHeader(start.barHeader);
    } else {
        output_->writeHeader();
    }
    // The sink returned lives in a member, so the reader may use it until the Batch ends or
    // started() is called again, which would replace it.
    if (options_.chart) return csvAndChart_.emplace(*csvSink_, *options_.chart);
    return *csvSink_;
}

// Meant for one call on each Batch. A failure outranks an interrupt's status except where a write
// was broken off by that interrupt, and either outranks bad rows.
int Batch::run() {
    HistoryFileReader reader(HistoryOptions{.method = options_.method,
                                            .precision = options_.precision,
                                            .period = options_.period,
                                            .dayStartSeconds = options_.dayStartSeconds,
                                            .writtenIn = options_.writtenIn,
                                            .sessionsIn = options_.sessionsIn,
                                            .everyBar = options_.everyBar,
                                            .candles = options_.chart != nullptr,
                                            .dateOrder = options_.dateOrder},
                             records_, *this);
    const HistoryFileReader::Outcome outcome = reader.run();
    if (outcome == HistoryFileReader::Outcome::Failed) return kExitFailed;
    // Ends the progress line before the reports below are made.
    progress_.finish();
    if (outcome == HistoryFileReader::Outcome::Refused) {
        out_.dropTo(0);  // the header, all there is: no row is written before the order is judged
        return kExitFailed;
    }
    if (outcome == HistoryFileReader::Outcome::ReadError) {
        // The error's text is taken before the flush, whose own system calls could replace it. The
        // rows read so far are still written, and the status is a failure whether or not that
        // flush succeeds.
        reports_.say(readingFailedWords(platform::lastErrorText()));
        out_.flush();
        return kExitFailed;
    }
    // A write that an interrupt broke off is no failure to tell of.
    if (!out_.flush() && platform::interruptStatus() == 0) {
        reports_.say(writingFailedWords(platform::lastErrorText()));
        return kExitFailed;
    }
    if (platform::interruptStatus() != 0) return platform::interruptStatus();
    // Bad rows do not undo the output: runCsvBatchWithChart() goes on to draw its chart for this
    // status as well as for kExitOk.
    return reader.anyBad() ? kExitBadRows : kExitOk;
}

}  // namespace

// The streams' descriptors are the caller's to open and to close.
int runCsvBatchOn(const BatchOptions& options, const BatchStreams& streams) { return Batch(options, streams).run(); }

int runCsvBatch(const BatchOptions& options) {
    // Before the input is opened: a FIFO's open waits for its writer.
    platform::installInterruptHandlers();
    const bool fromStandardInput = options.path == "-";
    const int fd = fromStandardInput ? platform::kStandardInput : platform::openForReading(options.path);
    if (fd < 0) {
        // An open that an interrupt broke off also gives a negative descriptor, so this is asked
        // before the file is reported as unreadable.
        if (platform::interruptStatus() != 0) return platform::interruptStatus();
        Reports(platform::kStandardError).say(cannotReadWords(options.path, platform::lastErrorText()));
        return kExitFailed;
    }
    // Without CSV the rows still go through the same output path, only to kDiscard, because the
    // chart takes its level texts from there.
    const int status = runCsvBatchOn(options, {.input = fd,
                                               .output = options.writeCsv ? platform::kStandardOutput
                                                                          : OutputBuffer::kDiscard,
                                               .errors = platform::kStandardError,
                                               .maxRecordLength = LineReader::kMaxLineLength});
    // Closed only if it was opened here; standard input is left open.
    if (!fromStandardInput) platform::closeFile(fd);
    return status;
}

}  // namespace kestrune
