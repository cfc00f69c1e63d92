// The rows a chart draws, taken as the CSV writes them: of a history of
// any length, the newest few sessions and the one before them (whose
// levels are for the first of them), oldest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "csv_output.h"

namespace kestrune {

struct ChartRow {
    std::uint64_t number = 0;  // the row's place in the CSV, from 1
    std::string date, time, periodLabel;
    Bar candle;
    std::string levelTexts;  // as written: each level text and a comma, then the status
};

class ChartRows final : public RowWatcher {
public:
    // Keeps what a chart of `sessions` sessions needs: the rows of the
    // first and of the last sessions + 1 written, since the order the
    // history runs in is known only at its end.
    explicit ChartRows(std::size_t sessions);

    void rowWritten(const WrittenRow& row) override;

    // The newest sessions + 1 rows, oldest first. Rows without a period
    // come in the input's order, which may be newest first: when the first
    // row's date is later than the last one's, the first rows are the
    // newest.
    std::vector<ChartRow> newest() const;

private:
    const std::size_t keep_;
    std::vector<ChartRow> first_;
    std::vector<ChartRow> last_;  // a ring: the oldest at next_ once full
    std::size_t next_ = 0;
    std::uint64_t count_ = 0;
};

}  // namespace kestrune
