#include "csv_output.h"

#include <algorithm>
#include <optional>

namespace kestrune {
namespace {

// The most a field can take in the output: quoted, every character doubled.
std::size_t quotedLengthBound(std::string_view text) { return 2 * text.size() + 2; }

}  // namespace

// The 8 covers what putRow reserves beside the texts: four quotes, three commas and the line end.
// The 18 bytes by which kMaxHeaderLength exceeds kMaxLevelRowLength are what is left for a period
// label.
std::size_t outputCapacityFor(std::size_t maxRecordLength) {
    // Date and time are two fields of one record: together, quoted, at
    // most twice its length and four quotes.
    return 2 * maxRecordLength + kMaxHeaderLength + 8;
}

void putCsvField(OutputBuffer& out, std::string_view text) {
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (plain) {
        out.put(text);
        return;
    }
    out.put('"');
    for (const char c : text) {
        if (c == '"') out.put('"');
        out.put(c);
    }
    out.put('"');
}

void CsvOutput::writeHeader() {
    if (!out_.reserveRow(kMaxHeaderLength)) return;  // never: every buffer holds a header
    bool first = true;
    auto column = [&](std::string_view name) {
        if (!first) out_.put(',');
        out_.put(name);
        first = false;
    };
    if (layout_.hasDate) column("date");
    if (layout_.hasTime) column("time");
    if (periodHasLabel(layout_.period)) column("period");
    for (const std::string_view name : levelNames(layout_.method)) column(name);
    column("Status");
    out_.endRow();
}

CsvOutput::Row CsvOutput::writeRow(std::string_view date, std::string_view time, std::string_view periodLabel,
                                   const Bar& bar, const Candle& candle) {
    // With the commas after date, time and period label, and the line end.
    if (!out_.reserveRow(quotedLengthBound(date) + quotedLengthBound(time) + periodLabel.size() + 3 +
                         kMaxLevelRowLength + 1)) {
        return Row::TooLong;
    }
    const std::size_t rowStart = out_.mark();
    if (layout_.hasDate) {
        putCsvField(out_, date);
        out_.put(',');
    }
    if (layout_.hasTime) {
        putCsvField(out_, time);
        out_.put(',');
    }
    if (!periodLabel.empty()) {
        out_.put(periodLabel);
        out_.put(',');
    }
    const std::optional<std::size_t> length =
        writeLevelRow(layout_.method, bar, layout_.precision, ',', out_.cursor());
    if (!length) {
        out_.dropTo(rowStart);  // take back the date and time
        return Row::TooLarge;
    }
    if (watcher_) {
        const std::size_t before = out_.mark() - rowStart;
        watcher_->rowWritten({.csvRow = {out_.cursor() - before, before + *length},
                              .levelTexts = {out_.cursor(), *length},
                              .hasDate = layout_.hasDate,
                              .hasTime = layout_.hasTime,
                              .hasPeriodLabel = !periodLabel.empty(),
                              .candle = candle.bar ? *candle.bar : bar,
                              .openText = candle.openText});
    }
    out_.advance(*length);
    out_.endRow();
    return Row::Written;
}

}  // namespace kestrune
