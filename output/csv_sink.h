// The rows of a history as --csv writes them: the CSV on its output, and
// every bad row and note as a report on stderr.
#pragma once

#include <string>

#include "history/row_sink.h"
#include "output/csv_output.h"
#include "output/reports.h"

namespace kestrune {

class CsvSink final : public RowSink {
public:
    CsvSink(CsvOutput& csv, Reports& reports) : csv_(csv), reports_(reports) {}

    bool levelRow(const LevelRow& row) override {
        if (row.levelTexts.data() == textsRoom_ && textsRoom_) {
            textsRoom_ = nullptr;
            csv_.endRow(row.levelTexts.size());
            return true;
        }
        return csv_.writeRow(row) == CsvOutput::Row::Written;
    }
    // The row up to its texts goes into the output at once; the texts
    // after it.
    char* levelTextsRoom(const LevelRow& row) override { return textsRoom_ = csv_.startRow(row); }
    bool barRow(const BarRow& row) override {
        return csv_.writeBarRow(row.fields, row.levels) == CsvOutput::Row::Written;
    }
    void badRow(const BadRow& row) override;
    void noRow(std::uint64_t line, NoRow why) override;
    void everyBarRefused(Direction days, Direction withinDays) override;
    void historyRefused(const Refusal& why) override;
    void lastPeriodIncomplete(std::string_view label) override;
    void periodNote(const PeriodNote& note) override;
    void ownOffsetNote(const OwnOffsetNote& note) override;

private:
    CsvOutput& csv_;
    Reports& reports_;
    char* textsRoom_ = nullptr;  // where the texts of the row started go
};

}  // namespace kestrune
