// The output of --csv: RFC 4180 CSV, a header and one row of levels per
// bar or period, each text as the window shows it.
#pragma once

#include <cstddef>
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

// A field that holds a comma, a quote or a line break, quoted, its quotes
// doubled; any other as it is.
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
    enum class Row { Written, TooLarge, TooLong };
    // A row of levels for `bar`; with a period, named by `periodLabel`.
    // `digits`, when given, are those the bar's high, low and close were
    // read from.
    Row writeRow(std::string_view date, std::string_view time, std::string_view periodLabel, const Bar& bar,
                 const PriceDigits* digits = nullptr);

private:
    OutputBuffer& out_;
    Layout layout_;
};

}  // namespace kestrune
