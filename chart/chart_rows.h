// The rows a chart draws, taken as the history makes them: of a history of
// any length, the newest few sessions and the one before them (whose
// levels are for the first of them), oldest first.
#pragma once

#include <array>
#include <cstring>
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
    void ownOffsetNote(const OwnOffsetNote&) override {}

    // The newest sessions + 1 rows, oldest first. Rows without a period
    // come in the input's order, which may be newest first: when the first
    // row's date is later than the last one's, the first rows are the
    // newest.
    std::vector<ChartRow> newest() const;

private:
    // A row as kept, in a slot small enough that the ring stays in the
    // processor's nearest cache beside the rest of the run, which every row
    // passes through: the levels drawn, the candle, the texts of the date,
    // time and period, copied by a few moves of fixed size; its level texts
    // and its open are made only for the rows drawn. Levels drawn further
    // apart than kWindow, and longer texts, go beside the slots.
    static constexpr std::size_t kWindow = 8;
    static constexpr std::size_t kTextsRoom = 32;
    struct alignas(32) Kept {
        std::array<double, kWindow> values;  // the levels from windowStart_ on
        Bar candle;
        std::uint64_t number = 0;
        std::uint8_t dateSize = 0, timeSize = 0, labelSize = 0;
        std::uint8_t openSize = 0;
        std::uint8_t levelCount = 0;
        std::int8_t decimals = 0;
        bool openFromText = false;
        bool textsBeside = false;
        std::array<char, 16> open;  // its text, when it is a short one
        std::array<char, kTextsRoom> texts;  // the date's, the time's, the period's, one after another
    };
    static_assert(sizeof(Kept) == 160);
    struct Beside {
        MethodLevels levels;  // all of them, when those drawn lie far apart
        std::string date, time, periodLabel;  // when they are too long for the slot
    };
    void keep(Kept& kept, const LevelRow& row, std::uint64_t number);
    void keepAllLevels(const Kept& kept, const LevelRow& row);
    void keepLongTexts(Kept& kept, const LevelRow& row);
    static void readLongOpen(Kept& kept, std::string_view open);
    ChartRow rowOf(std::size_t slot) const;

    const std::size_t keep_;
    const LevelChoice drawn_;
    std::size_t windowStart_ = 0;
    bool keepAllLevels_ = true;
    // The first keep_ rows, then a ring of keep_ for the others: the
    // oldest at next_ once it has come round.
    std::vector<Kept> kept_;
    std::vector<Beside> beside_;  // slot by slot, once one is needed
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

inline void ChartRows::keep(Kept& kept, const LevelRow& row, std::uint64_t number) {
    std::memcpy(kept.values.data(), row.levels.values.data() + windowStart_, sizeof kept.values);
    if (keepAllLevels_) [[unlikely]] keepAllLevels(kept, row);
    kept.levelCount = static_cast<std::uint8_t>(row.levels.count);
    kept.candle = row.candle;
    kept.number = number;
    kept.decimals = static_cast<std::int8_t>(row.decimals);
    // A date and a time are a few bytes each: copied in place, not by a
    // call. An empty text, whose data may be null, is not touched.
    const std::size_t texts = row.date.size() + row.time.size() + row.periodLabel.size();
    kept.textsBeside = texts > kTextsRoom;
    if (kept.textsBeside) [[unlikely]] {
        keepLongTexts(kept, row);
    } else {
        kept.dateSize = static_cast<std::uint8_t>(row.date.size());
        kept.timeSize = static_cast<std::uint8_t>(row.time.size());
        kept.labelSize = static_cast<std::uint8_t>(row.periodLabel.size());
        char* to = kept.texts.data();
        copyShort(to, row.date.data(), row.date.size());
        to += row.date.size();
        copyShort(to, row.time.data(), row.time.size());
        to += row.time.size();
        if (!row.periodLabel.empty()) copyShort(to, row.periodLabel.data(), row.periodLabel.size());  // none: one test
    }
    kept.openFromText = row.openText.has_value();
    if (!kept.openFromText) return;
    // The input's text is gone with the next record: the few bytes of a
    // price are kept, a longer text read now.
    const std::string_view open = *row.openText;
    if (open.size() > kept.open.size()) [[unlikely]] {
        readLongOpen(kept, open);
        return;
    }
    kept.openSize = static_cast<std::uint8_t>(open.size());
    copyShort(kept.open.data(), open.data(), open.size());
}

}  // namespace kestrune
