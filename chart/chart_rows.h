// The rows a chart draws, taken as the history makes them: of a history of
// any length, the newest few sessions and the one before them (whose
// levels are for the first of them), oldest first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/pivot_methods.h"
#include "calc/short_copy.h"
#include "chart/chart_style.h"
#include "history/row_sink.h"

namespace kestrune {

struct ChartRow {
    std::uint64_t number = 0;  // the row's place in the CSV, from 1
    std::string date, time, periodLabel;
    Bar candle;  // its open NaN where the history has none
    // As calculated, in the method's order: those drawn (the others NaN).
    MethodLevels levels;
    int decimals = 0;  // their texts are rounded to

    // A level's text, as the CSV writes it: made only for what is drawn.
    std::string levelText(std::size_t level) const;
};

class ChartRows final : public RowSink {
public:
    // Keeps what a chart of `sessions` sessions needs: the rows of the
    // first and of the last sessions + 1 written, since the order the
    // history runs in is known only at its end; of their levels, the
    // `drawn` ones.
    ChartRows(std::size_t sessions, const LevelChoice& drawn);

    // Called on every row of a history: inline, for its caller to take in.
    bool levelRow(const LevelRow& row) override;
    // The rest is not drawn.
    bool barRow(const BarRow&) override { return true; }
    void badRow(const BadRow&) override {}
    void noRow(std::uint64_t, NoRow) override {}
    void everyBarRefused(Direction, Direction) override {}
    void historyRefused(const Refusal&) override {}
    void lastPeriodIncomplete(std::string_view) override {}
    void periodNote(const PeriodNote&) override {}

    // The newest sessions + 1 rows, oldest first. Rows without a period
    // come in the input's order, which may be newest first: when the first
    // row's date is later than the last one's, the first rows are the
    // newest.
    std::vector<ChartRow> newest() const;

private:
    // A row as kept: values, in copies of fixed size, and its few texts
    // one after another in a buffer of its own, which grows to the longest
    // row and is then reused. Every row of a history passes through here
    // and few are drawn: the level texts and the open are made only for
    // the rows drawn.
    struct Kept {
        MethodLevels levels;
        Bar candle;
        std::uint64_t number = 0;
        std::uint32_t dateSize = 0, timeSize = 0, labelSize = 0;
        std::uint8_t openSize = 0;
        std::int8_t decimals = 0;
        bool openFromText = false;
        std::array<char, 24> open{};
        std::string bytes;
    };
    void keep(Kept& kept, const LevelRow& row, std::uint64_t number) const;
    static void keepLongTexts(Kept& kept, const LevelRow& row);
    static void readLongOpen(Kept& kept, std::string_view open);
    ChartRow rowOf(const Kept& kept) const;

    // The levels drawn lie within kWindow levels from windowStart_, or
    // else all are kept.
    static constexpr std::size_t kWindow = 8;
    const std::size_t keep_;
    const LevelChoice drawn_;
    std::size_t windowStart_ = 0;
    bool keepAllLevels_ = true;
    // The first keep_ rows, then a ring of keep_ for the others: the
    // oldest at next_ once it has come round.
    std::vector<Kept> kept_;
    Kept* next_ = nullptr;
    std::uint64_t count_ = 0;
};

inline bool ChartRows::levelRow(const LevelRow& row) {
    // The first rows fill the first half, all the others go round the
    // second.
    Kept& kept = *next_;
    if (++next_ == kept_.data() + kept_.size()) next_ = kept_.data() + keep_;
    keep(kept, row, ++count_);
    return true;
}

inline void ChartRows::keep(Kept& kept, const LevelRow& row, std::uint64_t number) const {
    // Of fixed sizes: copied by a few moves, whatever the method.
    if (keepAllLevels_) [[unlikely]] {
        kept.levels.values = row.levels.values;
    } else {
        std::memcpy(kept.levels.values.data() + windowStart_, row.levels.values.data() + windowStart_,
                    kWindow * sizeof(double));
    }
    kept.levels.count = row.levels.count;
    kept.candle = row.candle;
    kept.number = number;
    kept.decimals = static_cast<std::int8_t>(row.decimals);
    kept.dateSize = static_cast<std::uint32_t>(row.date.size());
    kept.timeSize = static_cast<std::uint32_t>(row.time.size());
    kept.labelSize = static_cast<std::uint32_t>(row.periodLabel.size());
    if (row.date.size() + row.time.size() + row.periodLabel.size() > kept.bytes.size()) keepLongTexts(kept, row);
    // A date and a time are a few bytes each: copied in place, not by a
    // call. An empty text, whose data may be null, is not touched.
    char* to = kept.bytes.data();
    copyShort(to, row.date.data(), row.date.size());
    to += row.date.size();
    copyShort(to, row.time.data(), row.time.size());
    to += row.time.size();
    if (!row.periodLabel.empty()) copyShort(to, row.periodLabel.data(), row.periodLabel.size());  // none: one test
    kept.openFromText = row.openText.has_value();
    if (!kept.openFromText) return;
    // The input's text is gone with the next record: the few bytes of a
    // price are kept, a longer text read now.
    const std::string_view open = *row.openText;
    if (open.size() > kept.open.size()) {
        readLongOpen(kept, open);
        return;
    }
    kept.openSize = static_cast<std::uint8_t>(open.size());
    copyShort(kept.open.data(), open.data(), open.size());
}

}  // namespace kestrune
