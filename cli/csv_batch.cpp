#include "cli/csv_batch.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_status.h"
#include "csv/csv_columns.h"
#include "csv/csv_fields.h"
#include "csv/csv_records.h"
#include "csv/line_reader.h"
#include "csv/record_problem.h"
#include "history/bar_dates.h"
#include "history/date_times.h"
#include "history/level_rows.h"
#include "history/row_fields.h"
#include "output/csv_output.h"
#include "output/csv_sink.h"
#include "output/output_buffer.h"
#include "output/progress_line.h"
#include "output/report_words.h"
#include "output/reports.h"
#include "platform/platform.h"

namespace kestrune {
namespace {

// The columns the options need, or what is missing, said.
bool hasNeededColumns(const Columns& columns, const BatchOptions& options, Reports& reports) {
    const bool needsOpen = methodNeedsOpen(options.method);
    for (std::size_t price = needsOpen ? Open : High; price < kPriceCount; ++price) {
        if (columns.prices[price] >= 0) continue;
        reports.say(headerLacksPriceWords(static_cast<Price>(price), options.method));
        return false;
    }
    if (options.period != Period::Bar && columns.date < 0) {
        reports.say(headerLacksDateWords());
        return false;
    }
    return true;
}

// The kinds of a field without a header, as the history reads dates and
// times; a slash date in either order.
bool isDate(std::string_view text) { return isDateInSomeOrder(text); }
bool isTime(std::string_view text) { return readClockTime(text).has_value(); }
bool isDateTime(std::string_view text) {
    return readDateTime(text, DateOrder::DayFirst) || readDateTime(text, DateOrder::MonthFirst);
}
constexpr DateTimeKinds kDateTimeKinds{isDate, isTime, isDateTime};

// Every row to the CSV, and the rows it took to a second sink too.
class BothSinks final : public RowSink {
public:
    BothSinks(RowSink& first, RowSink& second) : first_(first), second_(second) {}
    bool levelRow(const LevelRow& row) override { return first_.levelRow(row) && second_.levelRow(row); }
    bool barRow(const BarRow& row) override { return first_.barRow(row) && second_.barRow(row); }
    void badRow(const BadRow& row) override { first_.badRow(row); }
    void noRow(std::uint64_t line, NoRow why) override { first_.noRow(line, why); }
    void everyBarRefused(Direction days, Direction withinDays) override { first_.everyBarRefused(days, withinDays); }
    void historyRefused(const Refusal& why) override { first_.historyRefused(why); }
    void lastPeriodIncomplete(std::string_view label) override { first_.lastPeriodIncomplete(label); }
    void periodNote(const PeriodNote& note) override { first_.periodNote(note); }

private:
    RowSink& first_;
    RowSink& second_;
};

// One run: the first record decides the columns, every other is a row.
class Batch {
public:
    Batch(const BatchOptions& options, const BatchStreams& streams)
        : options_(options),
          progress_(streams.input, streams.errors),
          reports_(streams.errors, &progress_),
          records_(streams.input, streams.maxRecordLength),
          out_(streams.output,
               options.everyBar ? everyBarOutputCapacityFor(streams.maxRecordLength)
                                : outputCapacityFor(streams.maxRecordLength),
               platform::atomicWriteSize(streams.output)) {
        out_.beforeEachWrite([this] { reports_.flush(); });
    }

    int run();

private:
    bool start(std::string_view record);
    void row(std::string_view record, std::uint64_t lineNumber);
    void barRow(std::string_view record, std::uint64_t lineNumber);
    void writeBarHeader(std::string_view record, const FirstRecord& first);
    void badRecord(std::uint64_t lineNumber, const RecordProblem& problem);

    const BatchOptions& options_;
    ProgressLine progress_;
    Reports reports_;
    RecordReader records_;
    OutputBuffer out_;
    Columns columns_;
    RowFields fields_;
    FieldSlots slots_;
    std::string unquoted_;  // the quoted fields' text of the record being read
    std::string words_;  // a bad record's report, reused
    // --every-bar: every field of the record, and as the output has them.
    std::vector<std::string_view> recordFields_;
    std::string barFields_;
    std::size_t width_ = 0;  // the fields of the header
    std::optional<CsvOutput> output_;
    std::optional<CsvSink> csvSink_;
    std::optional<BothSinks> bothSinks_;
    std::optional<LevelRows> rows_;
    bool badBeforeStart_ = false;
};

void Batch::badRecord(std::uint64_t lineNumber, const RecordProblem& problem) {
    if (rows_ && rows_->refused()) return;
    words_.clear();
    appendRecordProblemWords(words_, problem);
    reports_.aboutLine(lineNumber, words_);
    if (rows_) {
        rows_->badRecord(lineNumber);
    } else {
        badBeforeStart_ = true;
    }
}

bool Batch::start(std::string_view record) {
    const FirstRecord first = readFirstRecord(record, records_.delimiter().value_or(','), kDateTimeKinds);
    if (first.kind == FirstRecord::Kind::Neither) {
        reports_.say(neitherHeaderNorRowWords(records_.lineNumber(), record, first.held));
        return false;
    }
    columns_ = first.columns;
    if (!hasNeededColumns(columns_, options_, reports_)) return false;
    slots_ = FieldSlots(columns_, {.date = &fields_.date,
                                   .time = &fields_.time,
                                   .prices = {&fields_.prices[Open], &fields_.prices[High], &fields_.prices[Low],
                                              &fields_.prices[Close]}});
    const bool hasDate = columns_.date >= 0, hasTime = columns_.time >= 0;
    output_.emplace(out_, CsvOutput::Layout{.method = options_.method,
                                            .precision = options_.precision,
                                            .period = options_.period,
                                            .hasDate = hasDate,
                                            .hasTime = hasTime});
    csvSink_.emplace(*output_, reports_);
    RowSink* sink = &*csvSink_;
    if (options_.alsoTo) sink = &bothSinks_.emplace(*csvSink_, *options_.alsoTo);
    rows_.emplace(HistoryOptions{.method = options_.method,
                                 .precision = options_.precision,
                                 .period = options_.period,
                                 .dayStartSeconds = options_.dayStartSeconds,
                                 .writtenIn = options_.writtenIn,
                                 .sessionsIn = options_.sessionsIn,
                                 .everyBar = options_.everyBar,
                                 .candles = options_.alsoTo != nullptr,
                                 .dateOrder = options_.dateOrder},
                  hasDate, hasTime, *sink);
    if (options_.everyBar) {
        writeBarHeader(record, first);
    } else {
        output_->writeHeader();
    }
    if (first.kind == FirstRecord::Kind::Row) row(record, records_.lineNumber());
    return true;
}

// The input's header, or the export layout's names when it has none.
void Batch::writeBarHeader(std::string_view record, const FirstRecord& first) {
    recordFields_.clear();
    if (first.kind == FirstRecord::Kind::Header) {
        forEachField(
            record, records_.delimiter().value_or(','), unquoted_,
            [&](int, std::string_view field) {
                recordFields_.push_back(field);
                return true;
            },
            true);
    } else {
        for (std::string_view names = first.layout->names; !names.empty();) {
            const std::size_t comma = std::min(names.find(','), names.size());
            recordFields_.push_back(names.substr(0, comma));
            names.remove_prefix(std::min(comma + 1, names.size()));
        }
    }
    width_ = recordFields_.size();
    barFields_.clear();
    appendCsvRecord(barFields_, recordFields_, width_);
    output_->writeBarHeader(barFields_);
}

// With --every-bar each field is kept, to be written as it came, the
// blanks of an unquoted one included (a quoted one's value is written); a
// row may lack fields past the ones needed (they come out empty), not have
// more than the header.
void Batch::barRow(std::string_view record, std::uint64_t lineNumber) {
    recordFields_.clear();
    bool taking = true;
    slots_.startRow();
    const auto take = [&](int index, std::string_view written, std::string_view field) {
        recordFields_.push_back(written);
        if (taking) taking = slots_.take(index, field);
        return true;
    };
    Quoting quoting = Quoting::Sound;
    if (records_.blankFree()) {
        forEachPlainField(record, records_.delimiterPositions(),
                          [&](int index, std::string_view field) { return take(index, field, field); });
    } else {
        quoting = forEachFieldAsWritten(record, records_.delimiter().value_or(','), unquoted_, take);
    }
    const std::size_t seen = recordFields_.size();
    if (quoting != Quoting::Sound) {
        badRecord(lineNumber, quotingProblem(quoting));
    } else if (seen < static_cast<std::size_t>(columns_.count)) {
        badRecord(lineNumber, {RecordProblem::Kind::MissingFields, seen, static_cast<std::size_t>(columns_.count)});
    } else if (seen > width_) {
        badRecord(lineNumber, {RecordProblem::Kind::TooManyFields, seen, width_});
    } else {
        barFields_.clear();
        appendCsvRecord(barFields_, recordFields_, width_);
        rows_->barRow(fields_, barFields_, lineNumber);
    }
}

void Batch::row(std::string_view record, std::uint64_t lineNumber) {
    if (isBlankLine(record)) return;
    if (options_.everyBar) {
        barRow(record, lineNumber);
        return;
    }
    int seen = 0;
    std::uint32_t taken = 0;
    const auto take = [&](int index, std::string_view field) {
        seen = index + 1;
        return slots_.take(taken, index, field);
    };
    const char delimiter = records_.delimiter().value_or(',');
    Quoting quoting = Quoting::Sound;
    if (records_.blankFree() && slots_.leading()) {
        forEachPlainField(record, records_.delimiterPositions(), [&](int index, std::string_view field) {
            seen = index + 1;
            return slots_.takeLeading(index, field);
        });
    } else if (records_.blankFree()) {
        forEachPlainField(record, records_.delimiterPositions(), take);
    } else if (records_.quoteFree()) {
        forEachUnquotedField(record, delimiter, take);
    } else {
        // Every field, also those past the ones wanted: a quote wrong in
        // any of them makes the record bad, and may have joined the lines
        // after it into this record.
        bool taking = true;
        quoting = forEachField(record, delimiter, unquoted_, [&](int index, std::string_view field) {
            seen = index + 1;
            if (taking) taking = slots_.take(taken, index, field);
            return true;
        });
    }
    if (quoting != Quoting::Sound) {
        badRecord(lineNumber, quotingProblem(quoting));
    } else if (seen < columns_.count) {
        badRecord(lineNumber, {RecordProblem::Kind::MissingFields, static_cast<std::size_t>(seen),
                               static_cast<std::size_t>(columns_.count)});
    } else {
        rows_->row(fields_, lineNumber);
    }
}

int Batch::run() {
    std::string_view record;
    RecordReader::Status status = RecordReader::Status::End;
    while (platform::interruptStatus() == 0 && !out_.failed() && !(rows_ && rows_->refused())) {
        status = records_.next(record);
        if (status == RecordReader::Status::End || status == RecordReader::Status::Error ||
            status == RecordReader::Status::Interrupted) {
            break;
        }
        if (status == RecordReader::Status::TooLong) {
            badRecord(records_.lineNumber(), {records_.spannedLines() ? RecordProblem::Kind::RecordTooLong
                                                                      : RecordProblem::Kind::LineTooLong});
        } else if (status == RecordReader::Status::NotClosed) {
            // Found here, not by the fields: a run that reads only the first
            // fields of a record would never come to the one left open.
            badRecord(records_.lineNumber(), quotingProblem(Quoting::NotClosed));
        } else if (!rows_) {
            if (!isBlankLine(record) && !start(record)) return kExitFailed;
        } else {
            row(record, records_.lineNumber());
        }
        progress_.update(records_.bytesConsumed(), rows_ ? rows_->rowsDone() : 0);
    }
    const int interrupted = platform::interruptStatus();
    if (interrupted == 0 && rows_) rows_->finish();
    progress_.finish();
    if (rows_ && rows_->refused()) {
        out_.dropTo(0);  // the header, all there is: no row is written before the order is judged
        return kExitFailed;
    }
    if (interrupted == 0 && status == RecordReader::Status::Error) {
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
    return badBeforeStart_ || (rows_ && rows_->anyBad()) ? kExitBadRows : kExitOk;
}

}  // namespace

int runCsvBatchOn(const BatchOptions& options, const BatchStreams& streams) { return Batch(options, streams).run(); }

int runCsvBatch(const BatchOptions& options) {
    // Before the input is opened: a FIFO's open waits for its writer.
    platform::installInterruptHandlers();
    const bool fromStandardInput = options.path == "-";
    const int fd = fromStandardInput ? platform::kStandardInput : platform::openForReading(options.path);
    if (fd < 0) {
        if (platform::interruptStatus() != 0) return platform::interruptStatus();
        Reports(platform::kStandardError).say(cannotReadWords(options.path, platform::lastErrorText()));
        return kExitFailed;
    }
    const int status = runCsvBatchOn(options, {.input = fd,
                                               .output = options.writeCsv ? platform::kStandardOutput
                                                                          : OutputBuffer::kDiscard,
                                               .errors = platform::kStandardError,
                                               .maxRecordLength = LineReader::kMaxLineLength});
    if (!fromStandardInput) platform::closeFile(fd);
    return status;
}

}  // namespace kestrune
