#include "chart/chart_rows.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>
#include <optional>

#include "calc/levels.h"
#include "calc/number_rules.h"
#include "calc/short_copy.h"
#include "history/bar_dates.h"
#include "history/date_times.h"
#include "history/row_values.h"

namespace kestrune {

namespace {

// Room for a date, a time and a period label of the usual lengths; a
// longer row grows its buffer.
constexpr std::size_t kTextsRoom = 64;

}  // namespace

std::string ChartRow::levelText(std::size_t level) const {
    std::array<char, kMaxNumberTextLength> text;
    return {text.data(), writeLevelText(levels.values[level], decimals, text.data())};
}

// Out of the way of the common case, which then saves fewer registers.
[[gnu::noinline]] void ChartRows::readLongOpen(Kept& kept, std::string_view open) {
    kept.openFromText = false;
    kept.candle.open = spareOpenValue(open);
}

[[gnu::noinline]] void ChartRows::keepLongTexts(Kept& kept, const LevelRow& row) {
    kept.bytes.resize(row.date.size() + row.time.size() + row.periodLabel.size());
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

ChartRow ChartRows::rowOf(const Kept& kept) const {
    ChartRow row;
    row.number = kept.number;
    row.candle = kept.candle;
    row.levels = kept.levels;
    for (std::size_t level = 0; level < kMaxLevels; ++level) {
        if (!drawn_.test(level)) row.levels.values[level] = NAN;
    }
    row.decimals = kept.decimals;
    if (kept.openFromText) row.candle.open = spareOpenValue({kept.open.data(), kept.openSize});
    std::string_view bytes = kept.bytes;
    row.date = bytes.substr(0, kept.dateSize);
    bytes.remove_prefix(kept.dateSize);
    row.time = bytes.substr(0, kept.timeSize);
    bytes.remove_prefix(kept.timeSize);
    row.periodLabel = bytes.substr(0, kept.labelSize);
    return row;
}

ChartRows::ChartRows(std::size_t sessions, const LevelChoice& drawn) : keep_(sessions + 1), drawn_(drawn) {
    std::size_t lowest = kMaxLevels, highest = 0;
    for (std::size_t level = 0; level < kMaxLevels; ++level) {
        if (!drawn.test(level)) continue;
        lowest = std::min(lowest, level);
        highest = level;
    }
    keepAllLevels_ = lowest == kMaxLevels || highest - lowest >= kWindow;
    windowStart_ = keepAllLevels_ ? 0 : std::min(lowest, kMaxLevels - kWindow);
    first_.reserve(keep_);
    last_.resize(keep_);
    for (Kept& kept : last_) kept.bytes.resize(kTextsRoom);
}

[[gnu::noinline]] void ChartRows::keepFirst(const LevelRow& row) {
    first_.emplace_back().bytes.resize(kTextsRoom);
    keep(first_.back(), row, count_);
}

bool ChartRows::levelRow(const LevelRow& row) {
    // The first rows fill first_, all the others go round the ring.
    if (++count_ <= keep_) [[unlikely]] {
        keepFirst(row);
        return true;
    }
    Kept& kept = last_[next_];
    if (++next_ == keep_) next_ = 0;
    keep(kept, row, count_);
    return true;
}

std::vector<ChartRow> ChartRows::newest() const {
    if (count_ == 0) return {};
    // The last rows in the order written: from the ring, and before them
    // from the first rows when the ring is not full.
    const std::size_t inRing = static_cast<std::size_t>(std::min<std::uint64_t>(count_ - first_.size(), keep_));
    std::vector<ChartRow> last;
    last.reserve(keep_);
    const std::size_t fromFirst = std::min(keep_ - inRing, first_.size());
    for (std::size_t i = first_.size() - fromFirst; i < first_.size(); ++i) last.push_back(rowOf(first_[i]));
    const std::size_t oldest = inRing == keep_ ? next_ : 0;
    for (std::size_t i = 0; i < inRing; ++i) last.push_back(rowOf(last_[(oldest + i) % keep_]));

    // (A date column may hold the time too.)
    const std::optional<BarDateTime> firstDay = readDateTime(rowOf(first_.front()).date);
    const std::optional<BarDateTime> lastDay = readDateTime(last.back().date);
    if (firstDay && lastDay && firstDay->day > lastDay->day) {
        std::vector<ChartRow> newest;
        for (auto kept = first_.rbegin(); kept != first_.rend(); ++kept) newest.push_back(rowOf(*kept));
        return newest;
    }
    return last;
}

}  // namespace kestrune
