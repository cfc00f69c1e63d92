// Reads a price history in CSV form record by record, as every front end
// reads a file: the first record decides the columns (a header, or a row of
// a layout without one), every other is a row handed to the history's rows
// of levels. What it finds wrong, and where the rows go, the caller says.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/prices.h"
#include "csv/csv_columns.h"
#include "csv/csv_records.h"
#include "csv/record_problem.h"
#include "history/history_options.h"
#include "history/level_rows.h"
#include "history/row_fields.h"
#include "history/row_sink.h"

namespace kestrune {

// What the columns of a history are, once its first record is read.
struct HistoryStart {
    bool hasDate = false;
    bool hasTime = false;
    // With every bar: the input's column names (or the layout's, where it
    // has no header), as one CSV record.
    std::string_view barHeader;
};

// Told of what the reader finds; gives the sink the rows go to.
class HistoryFileListener {
public:
    virtual ~HistoryFileListener() = default;
    // The columns are known and needed ones there: where the rows go.
    virtual RowSink& started(const HistoryStart& start) = 0;
    virtual void badRecord(std::uint64_t line, const RecordProblem& problem) = 0;
    virtual void neitherHeaderNorRow(std::uint64_t line, std::string_view record, std::span<const FieldKind> held) = 0;
    virtual void lacksPrice(Price price) = 0;
    virtual void lacksDate() = 0;
    // After each record: the input's bytes read, the rows done.
    virtual void progressed(std::uint64_t /*bytes*/, std::uint64_t /*rows*/) {}
    // Whether to read no further (the output failed).
    virtual bool stopped() const { return false; }
};

class HistoryFileReader {
public:
    // End: the input read to its end (or the listener stopped it); Failed:
    // the first record is neither header nor row, or lacks a needed column;
    // Refused: the history as a whole (its order); ReadError: the input
    // could not be read on; Interrupted: a signal ended the reading.
    enum class Outcome { End, Failed, Refused, ReadError, Interrupted };

    HistoryFileReader(const HistoryOptions& options, RecordReader& records, HistoryFileListener& listener)
        : options_(options), records_(records), listener_(listener) {}

    Outcome run();
    // Whether a record or a row was bad.
    bool anyBad() const { return badBeforeStart_ || (rows_ && rows_->anyBad()); }

private:
    bool start(std::string_view record);
    bool hasNeededColumns();
    void row(std::string_view record, std::uint64_t lineNumber);
    void barRow(std::string_view record, std::uint64_t lineNumber);
    void makeBarHeader(std::string_view record, const FirstRecord& first);
    void badRecord(std::uint64_t lineNumber, const RecordProblem& problem);
    void rowsOfSession();
    bool takeRun();
    template <typename Split>
    bool takeRunWith(Split&& split);

    const HistoryOptions options_;
    RecordReader& records_;
    HistoryFileListener& listener_;
    Columns columns_;
    RowFields fields_;
    FieldSlots slots_;
    std::string unquoted_;  // the quoted fields' text of the record being read
    // Every bar: every field of the record, and as the output has them.
    std::vector<std::string_view> recordFields_;
    std::string barFields_;
    std::size_t width_ = 0;  // the fields of the header
    std::optional<LevelRows> rows_;
    bool badBeforeStart_ = false;
    // Runs of a session's rows tried after each row, but where one took
    // none, not for the next tries_ rows, that many more each time.
    std::uint32_t skip_ = 0, tries_ = 0;
};

}  // namespace kestrune
