// The output of --csv: RFC 4180 CSV, a header and one row of levels per
// bar or period, each text as the window shows it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "level_texts.h"
#include "output_buffer.h"
#include "periods.h"
#include "pivot_methods.h"

namespace kestrune {

// "date,time,period," and a line end around the longest row of levels and
// status.
inline constexpr std::size_t kMaxHeaderLength = kMaxLevelRowLength + 18;

// The output buffer that holds any row a record of maxRecordLength bytes
// gives.
std::size_t outputCapacityFor(std::size_t maxRecordLength);

// With --every-bar, where a row is a whole record of the input and then
// the levels: the quoted fields of a record of maxRecordLength bytes take
// up to three times its length (a one-character field between delimiters
// becomes three characters and a comma).
std::size_t everyBarOutputCapacityFor(std::size_t maxRecordLength);

// A field that holds a comma, a quote or a line break, quoted, its quotes
// doubled; any other as it is.
void putCsvField(OutputBuffer& out, std::string_view text);

// The fields of a record as CSV, comma between them, each quoted as
// putCsvField has it, and empty ones after them up to `width` fields.
void appendCsvRecord(std::string& out, std::span<const std::string_view> fields, std::size_t width);

// A row as written, for what is made from the same rows beside the CSV
// (the chart): the row's own bytes, without the line end, valid until the
// output buffer is flushed. Its fields are the date and the time where the
// layout has them, the period label where there is one, then `levelTexts`,
// its tail: each level text followed by a comma, then the status.
struct WrittenRow {
    std::string_view csvRow;
    std::string_view levelTexts;
    bool hasDate, hasTime, hasPeriodLabel;
    const Bar& candle;  // the session's own prices
    // Where the open was not read (a method needing none, one row a bar):
    // its text, read only for the rows drawn.
    std::optional<std::string_view> openText;
};

// The session's own prices, where they are not the ones the levels take.
struct Candle {
    const Bar* bar = nullptr;  // Woodie's levels take the next session's open
    std::optional<std::string_view> openText;
};

class RowWatcher : public FlushWatcher {
public:
    virtual void rowWritten(const WrittenRow& row) = 0;

protected:
    ~RowWatcher() = default;
};

class CsvOutput {
public:
    struct Layout {
        Method method;
        Precision precision;
        Period period;
        bool hasDate;
        bool hasTime;
    };
    CsvOutput(OutputBuffer& out, const Layout& layout, RowWatcher* watcher = nullptr)
        : out_(out), layout_(layout), watcher_(watcher) {}

    void writeHeader();
    enum class Row { Written, TooLarge, TooLong };
    // A row of levels for `bar`; with a period, named by `periodLabel`.
    // `digits`, when given, are those the bar's high, low and close were
    // read from.
    Row writeRow(std::string_view date, std::string_view time, std::string_view periodLabel, const Bar& bar,
                 const PriceDigits* digits = nullptr);
    // The same row, told to the watcher too; `candle`: the session's own
    // prices where they differ from `bar`.
    Row writeRow(std::string_view date, std::string_view time, std::string_view periodLabel, const Bar& bar,
                 const PriceDigits* digits, const Candle& candle);

    // --every-bar: the input's column names (a record, as appendCsvRecord
    // writes it), then the method's levels and Status.
    void writeBarHeader(std::string_view columnNames);
    // A bar's fields as appendCsvRecord wrote them, then `levels`: the
    // text of the levels in force, a comma before each field.
    Row writeBarRow(std::string_view barFields, std::string_view levels);

private:
    // Apart, so that the rows nobody watches are made without a look at
    // the watcher.
    template <bool Watched>
    Row putRow(std::string_view date, std::string_view time, std::string_view periodLabel, const Bar& bar,
               const PriceDigits* digits, const Candle* candle);

    OutputBuffer& out_;
    Layout layout_;
    RowWatcher* watcher_;
};

}  // namespace kestrune
