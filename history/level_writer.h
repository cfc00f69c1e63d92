// What every kind of history row ends in: a row of levels made from a bar
// and handed to the sink, or a bad row told to it; and the count of both.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/level_texts.h"
#include "calc/pivot_methods.h"
#include "history/row_sink.h"

namespace kestrune {

// The session's own prices, where they are not the ones its levels take.
struct Candle {
    const Bar* bar = nullptr;  // Woodie's levels take the next session's open
    std::optional<std::string_view> openText;
    // The session's first bar in time, where it is not the one the row is
    // named by (a period's high).
    std::optional<std::uint64_t> firstLine;
};

class LevelWriter {
public:
    LevelWriter(Method method, Precision precision, RowSink& sink)
        : method_(method), precision_(precision), sink_(sink) {}

    // A row of levels for `bar`; with a period, named by `label`. `digits`,
    // when given, are those the bar's high, low and close were read from.
    // False, told as a bad row, when the levels leave the double range or
    // the sink cannot take the row.
    bool write(std::string_view date, std::string_view time, std::string_view label, const Bar& bar,
               std::uint64_t lineNumber, const PriceDigits* digits = nullptr, const Candle& candle = {});
    // With --every-bar.
    bool writeBar(const BarRow& row);
    // The reason of the bad row at `lineNumber` is set in why() first.
    BadRow& why() { return why_; }
    void bad(std::uint64_t lineNumber) {
        ++badRows_;
        why_.line = lineNumber;
        sink_.badRow(why_);
    }
    // A record that gave no row, told by the caller.
    void countBad() { ++badRows_; }
    RowSink& sink() { return sink_; }

    Method method() const { return method_; }
    Precision precision() const { return precision_; }
    std::uint64_t badRows() const { return badRows_; }
    std::uint64_t rowsWritten() const { return rowsWritten_; }

private:
    const Method method_;
    const Precision precision_;
    RowSink& sink_;
    BadRow why_;
    MethodLevels levels_;  // the last row's, kept rather than made afresh for each
    std::array<char, kMaxLevelRowLength> levelTexts_;
    std::uint64_t badRows_ = 0;
    std::uint64_t rowsWritten_ = 0;
};

}  // namespace kestrune
