#include "csv_batch.h"

#include <optional>
#include <string>
#include <string_view>

#include "csv_columns.h"
#include "csv_fields.h"
#include "csv_output.h"
#include "csv_records.h"
#include "level_rows.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "platform.h"
#include "progress_line.h"
#include "reports.h"

namespace kestrune {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadRows = 1;
constexpr int kExitIoError = 2;

// The most of a record a report quotes.
constexpr std::size_t kQuotedRecordLength = 80;

// The columns the options need, or what is missing, said.
bool hasNeededColumns(const Columns& columns, const BatchOptions& options, Reports& reports) {
    const bool needsOpen = methodNeedsOpen(options.method);
    for (std::size_t price = needsOpen ? Open : High; price < kPriceCount; ++price) {
        if (columns.prices[price] >= 0) continue;
        const std::string needsOpenNote =
            price == Open ? " (" + std::string(methodName(options.method)) + " needs the open)" : "";
        reports.say("the header names no '" + std::string(kPriceColumnNames[price]) + "' column" + needsOpenNote);
        return false;
    }
    if (options.period != Period::Bar && columns.date < 0) {
        reports.say("the header names no 'date' column (--period groups rows by date)");
        return false;
    }
    return true;
}

std::string recordForReport(std::string_view record) {
    if (record.size() <= kQuotedRecordLength) return quotedText(record);
    return quotedText(record.substr(0, kQuotedRecordLength)) + "...";
}

// One run: the first record decides the columns, every other is a row.
class Batch {
public:
    Batch(const BatchOptions& options, const BatchStreams& streams)
        : options_(options),
          progress_(streams.input, streams.errors),
          reports_(streams.errors, &progress_),
          records_(streams.input, streams.maxRecordLength),
          out_(streams.output, outputCapacityFor(streams.maxRecordLength), platform::atomicWriteSize(streams.output)) {}

    int run();

private:
    bool start(std::string_view record);
    void row(std::string_view record, std::uint64_t lineNumber);
    void badRecord(std::uint64_t lineNumber, std::string_view reason) {
        if (rows_) {
            rows_->badRecord(lineNumber, reason);
        } else {
            badBeforeStart_ = true;
            reports_.aboutLine(lineNumber, reason);
        }
    }

    const BatchOptions& options_;
    ProgressLine progress_;
    Reports reports_;
    RecordReader records_;
    OutputBuffer out_;
    Columns columns_;
    RowFields fields_;
    FieldSlots slots_;
    std::string unquoted_;  // the quoted fields' text of the record being read
    std::optional<CsvOutput> output_;
    std::optional<LevelRows> rows_;
    bool badBeforeStart_ = false;
};

bool Batch::start(std::string_view record) {
    const FirstRecord first = readFirstRecord(record, records_.delimiter().value_or(','));
    if (first.kind == FirstRecord::Kind::Neither) {
        reports_.say("line " + std::to_string(records_.lineNumber()) +
                     " is neither a header naming the columns nor a row of date,time,open,high,low,close: " +
                     recordForReport(record));
        return false;
    }
    columns_ = first.columns;
    if (!hasNeededColumns(columns_, options_, reports_)) return false;
    slots_ = FieldSlots(columns_, fields_);
    out_.watchFlushes(options_.rowWatcher);
    output_.emplace(out_, CsvOutput::Layout{.method = options_.method,
                                            .precision = options_.precision,
                                            .period = options_.period,
                                            .hasDate = columns_.date >= 0,
                                            .hasTime = columns_.time >= 0},
                    options_.rowWatcher);
    rows_.emplace(options_, columns_, *output_, reports_);
    output_->writeHeader();
    if (first.kind == FirstRecord::Kind::Row) row(record, records_.lineNumber());
    return true;
}

void Batch::row(std::string_view record, std::uint64_t lineNumber) {
    if (isBlankLine(record)) return;
    int seen = 0;
    slots_.startRow();
    const Quoting quoting =
        forEachField(record, records_.delimiter().value_or(','), unquoted_, [&](int index, std::string_view field) {
            seen = index + 1;
            return slots_.take(index, field);
        });
    if (quoting != Quoting::Sound) {
        rows_->badRecord(lineNumber, quotingProblem(quoting));
    } else if (seen < columns_.count) {
        rows_->badRecord(lineNumber, "missing field: " + std::to_string(seen) + " of " + std::to_string(columns_.count));
    } else {
        rows_->row(fields_, lineNumber);
    }
}

int Batch::run() {
    std::string_view record;
    RecordReader::Status status = RecordReader::Status::End;
    while (platform::interruptStatus() == 0 && !out_.failed()) {
        status = records_.next(record);
        if (status == RecordReader::Status::End || status == RecordReader::Status::Error ||
            status == RecordReader::Status::Interrupted) {
            break;
        }
        if (status == RecordReader::Status::TooLong) {
            badRecord(records_.lineNumber(), records_.spannedLines() ? "record too long" : "line too long");
        } else if (!rows_) {
            if (!isBlankLine(record) && !start(record)) return kExitIoError;
        } else {
            row(record, records_.lineNumber());
        }
        progress_.update(records_.bytesConsumed(), rows_ ? rows_->rowsDone() : 0);
    }
    const int interrupted = platform::interruptStatus();
    if (interrupted == 0 && rows_) rows_->finish();
    progress_.finish();
    if (interrupted == 0 && status == RecordReader::Status::Error) {
        reports_.say(std::string("reading the input failed: ") + platform::lastErrorText());
        out_.flush();
        return kExitIoError;
    }
    // A write that an interrupt broke off is no failure to tell of.
    if (!out_.flush() && platform::interruptStatus() == 0) {
        reports_.say(std::string("writing the output failed: ") + platform::lastErrorText());
        return kExitIoError;
    }
    if (platform::interruptStatus() != 0) return platform::interruptStatus();
    return badBeforeStart_ || (rows_ && rows_->anyBad()) ? kExitBadRows : kExitOk;
}

}  // namespace

int runCsvBatchOn(const BatchOptions& options, const BatchStreams& streams) { return Batch(options, streams).run(); }

int runCsvBatch(const BatchOptions& options) {
    const bool fromStandardInput = options.path == "-";
    const int fd = fromStandardInput ? platform::kStandardInput : platform::openForReading(options.path);
    if (fd < 0) {
        Reports(platform::kStandardError)
            .say("cannot read " + quotedText(options.path) + ": " + platform::lastErrorText());
        return kExitIoError;
    }
    platform::installInterruptHandlers();
    const int status = runCsvBatchOn(options, {.input = fd,
                                               .output = options.writeCsv ? platform::kStandardOutput
                                                                          : OutputBuffer::kDiscard,
                                               .errors = platform::kStandardError,
                                               .maxRecordLength = LineReader::kMaxLineLength});
    if (!fromStandardInput) platform::closeFile(fd);
    return status;
}

}  // namespace kestrune
