/*
 * Turns the compact slots that levelRow() fills during the run back into full ChartRow objects,
 * once the run is over. The constructor fixes the layout: a first half for the first rows, a ring
 * for the rest, and the window of levels a slot holds. newest() then picks the half to read and
 * its order, and rowOf() rebuilds each row from its slot and, where needed, from beside_ at the
 * same index.
 */
#include "chart/chart_rows.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>
#include <optional>

#include "calc/levels.h"
#include "calc/number_rules.h"
#include "history/bar_dates.h"
#include "history/date_times.h"
#include "history/row_values.h"

namespace kestrune {

std::string ChartRow::levelText(std::size_t level) const {
    std::array<char, kMaxNumberTextLength> text;
    return {text.data(), writeLevelText(levels.values[level], decimals, text.data())};
}

// Out of the way of the common case, which then saves fewer registers.
[[gnu::noinline]] void ChartRows::readLongOpen(Kept& kept, std::string_view open) {
    kept.openFromText = false;
    kept.candle.open = spareOpenValue(open);
}

[[gnu::noinline]] void ChartRows::keepAllLevels(const Kept& kept, const LevelRow& row) {
    beside_[static_cast<std::size_t>(&kept - kept_.data())].levels = row.levels;
}

[[gnu::noinline]] void ChartRows::keepLongTexts(Kept& kept, const LevelRow& row) {
    if (beside_.empty()) beside_.resize(kept_.size());
    // The slot's distance from the start of kept_ is its index, so both vectors must keep the same
    // length.
    Beside& beside = beside_[static_cast<std::size_t>(&kept - kept_.data())];
    beside.date.assign(row.date);
    beside.time.assign(row.time);
    beside.periodLabel.assign(row.periodLabel);
}

ChartRow ChartRows::rowOf(std::size_t slot) const {
    const Kept& kept = kept_[slot];
    ChartRow row;
    row.number = kept.number;
    row.candle = kept.candle;
    if (keepAllLevels_) {
        row.levels = beside_[slot].levels;
    } else {
        std::copy(kept.values.begin(), kept.values.end(), row.levels.values.begin() + static_cast<std::ptrdiff_t>(windowStart_));
    }
    row.levels.count = kept.levelCount;
    // The window also carries neighbours that were not chosen; they are blanked here so that only
    // drawn levels hold a number.
    for (std::size_t level = 0; level < kMaxLevels; ++level) {
        if (!drawn_.test(level)) row.levels.values[level] = NAN;
    }
    row.decimals = kept.decimals;
    if (kept.openFromText) row.candle.open = spareOpenValue({kept.open.data(), kept.openSize});
    if (kept.textsBeside) {
        row.date = beside_[slot].date;
        row.time = beside_[slot].time;
        row.periodLabel = beside_[slot].periodLabel;
        return row;
    }
    std::string_view texts(kept.texts.data(), kept.texts.size());
    row.date = texts.substr(0, kept.dateSize);
    texts.remove_prefix(kept.dateSize);
    row.time = texts.substr(0, kept.timeSize);
    texts.remove_prefix(kept.timeSize);
    row.periodLabel = texts.substr(0, kept.labelSize);
    return row;
}

ChartRows::ChartRows(std::size_t sessions, const LevelChoice& drawn)
    : keep_(sessions + 1), drawn_(drawn), kept_(2 * keep_) {
    std::size_t lowest = kMaxLevels, highest = 0;
    for (std::size_t level = 0; level < kMaxLevels; ++level) {
        if (!drawn.test(level)) continue;
        lowest = std::min(lowest, level);
        highest = level;
    }
    // A slot holds eight neighbouring levels: places 2 and 9 share a window, 2 and 10 do not. With
    // nothing drawn, lowest is still kMaxLevels and full copies are kept.
    keepAllLevels_ = lowest == kMaxLevels || highest - lowest >= kWindow;
    // Pulled back near the end, so that the eight values keep() copies stay inside the row's
    // array.
    windowStart_ = keepAllLevels_ ? 0 : std::min(lowest, kMaxLevels - kWindow);
    if (keepAllLevels_) beside_.resize(kept_.size());
    next_ = kept_.data();
}

std::vector<ChartRow> ChartRows::newest() const {
    if (count_ == 0) return {};
    const std::size_t firstRows = static_cast<std::size_t>(std::min<std::uint64_t>(count_, keep_));
    // The last rows in the order written: one after another while the
    // ring has not come round, else from the oldest in the ring on.
    std::vector<ChartRow> last;
    last.reserve(keep_);
    if (count_ <= kept_.size()) {
        for (std::size_t i = static_cast<std::size_t>(count_) - firstRows; i < count_; ++i) last.push_back(rowOf(i));
    } else {
        // next_ is the slot to be overwritten next, hence the oldest. With keep_ 3 and next_ at
        // slot 4, oldest is 1 and the slots are read as 4, 5, 3.
        const auto oldest = static_cast<std::size_t>(next_ - kept_.data()) - keep_;
        for (std::size_t i = 0; i < keep_; ++i) last.push_back(rowOf(keep_ + (oldest + i) % keep_));
    }

    // (A date column may hold the time too.)
    const std::optional<BarDateTime> firstDay = readDateTime(rowOf(0).date);
    const std::optional<BarDateTime> lastDay = readDateTime(last.back().date);
    // Equal dates, or one that cannot be read, leave the input's order as it is.
    if (firstDay && lastDay && firstDay->day > lastDay->day) {
        std::vector<ChartRow> newest;
        for (std::size_t i = firstRows; i-- > 0;) newest.push_back(rowOf(i));
        return newest;
    }
    return last;
}

}  // namespace kestrune
