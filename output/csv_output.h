// The output of --csv: RFC 4180 CSV, a header and one row of levels per
// bar or period, each text as the window shows it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "calc/level_texts.h"
#include "calc/pivot_methods.h"
#include "history/periods.h"
#include "history/row_sink.h"
#include "output/output_buffer.h"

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

// A field as CSV has it (csv/csv_writer.h), into the output.
void putCsvField(OutputBuffer& out, std::string_view text);

class CsvOutput {
public:
    struct Layout {
        Method method;
        Precision precision;
        Period period;
        bool hasDate;
        bool hasTime;
    };
    CsvOutput(OutputBuffer& out, const Layout& layout) : out_(out), layout_(layout) {}

    void writeHeader();
    enum class Row { Written, TooLong };
    // A row of levels: the date and the time where the layout has them,
    // the period label where there is one, then the level texts.
    Row writeRow(const LevelRow& row);
    // The same in two steps, the level texts written in place between
    // them: the row up to its texts, and where they go (null: the row is
    // too long); then the row ended, its texts written there.
    char* startRow(const LevelRow& row);
    void endRow(std::size_t levelTextsSize);

    // --every-bar: the input's column names (a record, as appendCsvRecord
    // of csv/csv_writer.h writes it), then the method's levels and Status.
    void writeBarHeader(std::string_view columnNames);
    // A bar's fields as appendCsvRecord wrote them, then `levels`: the
    // text of the levels in force, a comma before each field.
    Row writeBarRow(std::string_view barFields, std::string_view levels);

private:
    OutputBuffer& out_;
    Layout layout_;
};

}  // namespace kestrune
