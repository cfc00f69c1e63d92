#include "output/csv_output.h"

#include <optional>

#include "calc/short_copy.h"
#include "csv/csv_writer.h"

namespace kestrune {
namespace {

// The most a field can take in the output: quoted, every character doubled.
std::size_t quotedLengthBound(std::string_view text) { return 2 * text.size() + 2; }

}  // namespace

std::size_t outputCapacityFor(std::size_t maxRecordLength) {
    // Date and time are two fields of one record: together, quoted, at
    // most twice its length and four quotes.
    return 2 * maxRecordLength + kMaxHeaderLength + 8;
}

std::size_t everyBarOutputCapacityFor(std::size_t maxRecordLength) {
    return 3 * maxRecordLength + kMaxHeaderLength + 8;
}

void putCsvField(OutputBuffer& out, std::string_view text) { writeCsvField(out, text); }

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

void CsvOutput::writeBarHeader(std::string_view columnNames) {
    if (!out_.reserveRow(columnNames.size() + kMaxHeaderLength)) return;  // never: the buffer holds a record's
    out_.put(columnNames);
    for (const std::string_view name : levelNames(layout_.method)) {
        out_.put(',');
        out_.put(name);
    }
    out_.put(",Status");
    out_.endRow();
}

CsvOutput::Row CsvOutput::writeBarRow(std::string_view barFields, std::string_view levels) {
    if (!out_.reserveRow(barFields.size() + levels.size() + 1)) return Row::TooLong;
    out_.put(barFields);
    out_.put(levels);
    out_.endRow();
    return Row::Written;
}

CsvOutput::Row CsvOutput::writeRow(const LevelRow& row) {
    char* const texts = startRow(row);
    if (!texts) return Row::TooLong;
    copyShort(texts, row.levelTexts.data(), row.levelTexts.size());
    endRow(row.levelTexts.size());
    return Row::Written;
}

char* CsvOutput::startRow(const LevelRow& row) {
    // With the commas after date, time and period label, and the line end;
    // room for the longest level texts, so that where a block of rows ends
    // does not hang on the texts.
    if (!out_.reserveRow(quotedLengthBound(row.date) + quotedLengthBound(row.time) + row.periodLabel.size() + 3 +
                         kMaxLevelRowLength + 1)) {
        return nullptr;
    }
    if (layout_.hasDate) {
        putCsvField(out_, row.date);
        out_.put(',');
    }
    if (layout_.hasTime) {
        putCsvField(out_, row.time);
        out_.put(',');
    }
    if (!row.periodLabel.empty()) {
        out_.put(row.periodLabel);
        out_.put(',');
    }
    return out_.next();
}

void CsvOutput::endRow(std::size_t levelTextsSize) {
    out_.putWritten(levelTextsSize);
    out_.endRow();
}

}  // namespace kestrune
