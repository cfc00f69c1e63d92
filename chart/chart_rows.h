// The rows a chart draws, taken as the history makes them: of a history of
// any length, the newest few sessions and the one before them (whose
// levels are for the first of them), oldest first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/row_sink.h"

namespace kestrune {

struct ChartRow {
    std::uint64_t number = 0;  // the row's place in the CSV, from 1
    std::string date, time, periodLabel;
    Bar candle;  // its open NaN where the history has none
    std::string levelTexts;  // as written: each level text and a comma, then the status
    int decimals = 0;  // the level texts are rounded to
};

class ChartRows final : public RowSink {
public:
    // Keeps what a chart of `sessions` sessions needs: the rows of the
    // first and of the last sessions + 1 written, since the order the
    // history runs in is known only at its end.
    explicit ChartRows(std::size_t sessions);

    bool levelRow(const LevelRow& row) override;
    // The rest is not drawn.
    bool barRow(const BarRow&) override { return true; }
    void badRow(const BadRow&) override {}
    void noRow(std::uint64_t, NoRow) override {}
    void everyBarRefused(Direction, Direction) override {}
    void historyRefused(const Refusal&) override {}
    void lastPeriodIncomplete(std::string_view) override {}
    void periodNote(const PeriodNote&) override {}
    void ownOffsetNote(const OwnOffsetNote&) override {}

    // The newest sessions + 1 rows, oldest first. Rows without a period
    // come in the input's order, which may be newest first: when the first
    // row's date is later than the last one's, the first rows are the
    // newest.
    std::vector<ChartRow> newest() const;

private:
    // A row as kept: its texts one after another in a buffer of its own,
    // which grows to the longest row and is then reused. Its open is read
    // only when the chart is drawn.
    struct Kept {
        Bar candle;
        std::uint32_t dateSize = 0, timeSize = 0, labelSize = 0, textsSize = 0;
        std::uint8_t openSize = 0;
        std::int8_t decimals = 0;
        bool openFromText = false;
        std::array<char, 24> open{};
        std::uint64_t number = 0;
        std::string bytes;
    };
    static void keep(Kept& kept, const LevelRow& row, std::uint64_t number);
    static void readLongOpen(Kept& kept, std::string_view open);
    static ChartRow rowOf(const Kept& kept);

    const std::size_t keep_;
    std::vector<Kept> first_;
    std::vector<Kept> last_;  // a ring: the oldest at next_ once full
    std::size_t next_ = 0;
    std::uint64_t count_ = 0;
};

}  // namespace kestrune
