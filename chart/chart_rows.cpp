#include "chart/chart_rows.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "calc/short_copy.h"
#include "history/bar_dates.h"
#include "history/date_times.h"
#include "history/row_values.h"

namespace kestrune {

// Out of the way of the common case, which then saves fewer registers.
[[gnu::noinline]] void ChartRows::readLongOpen(Kept& kept, std::string_view open) {
    kept.openFromText = false;
    kept.candle.open = spareOpenValue(open);
}

inline void ChartRows::keep(Kept& kept, const LevelRow& row, std::uint64_t number) {
    kept.number = number;
    kept.candle = row.candle;
    kept.dateSize = static_cast<std::uint32_t>(row.date.size());
    kept.timeSize = static_cast<std::uint32_t>(row.time.size());
    kept.labelSize = static_cast<std::uint32_t>(row.periodLabel.size());
    kept.decimals = static_cast<std::int8_t>(row.decimals);
    kept.textsSize = static_cast<std::uint32_t>(row.levelTexts.size());
    // Into the kept row's own buffer, grown only for a longer row than any
    // before.
    const std::size_t size = row.date.size() + row.time.size() + row.periodLabel.size() + row.levelTexts.size();
    if (kept.bytes.size() < size) kept.bytes.resize(std::max<std::size_t>(size, 256));
    char* to = kept.bytes.data();
    // A date and a time are a few bytes each: copied in place, not by a call.
    for (const std::string_view text : {row.date, row.time, row.periodLabel, row.levelTexts}) {
        copyShort(to, text.data(), text.size());  // touches nothing of an empty text, whose data may be null
        to += text.size();
    }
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

ChartRow ChartRows::rowOf(const Kept& kept) {
    ChartRow row;
    row.number = kept.number;
    row.candle = kept.candle;
    row.decimals = kept.decimals;
    if (kept.openFromText) row.candle.open = spareOpenValue({kept.open.data(), kept.openSize});
    std::string_view bytes = kept.bytes;
    row.date = bytes.substr(0, kept.dateSize);
    bytes.remove_prefix(kept.dateSize);
    row.time = bytes.substr(0, kept.timeSize);
    bytes.remove_prefix(kept.timeSize);
    row.periodLabel = bytes.substr(0, kept.labelSize);
    bytes.remove_prefix(kept.labelSize);
    row.levelTexts = bytes.substr(0, kept.textsSize);
    return row;
}

ChartRows::ChartRows(std::size_t sessions) : keep_(sessions + 1) {
    first_.reserve(keep_);
    last_.resize(keep_);
}

bool ChartRows::levelRow(const LevelRow& row) {
    ++count_;
    if (first_.size() < keep_) {
        first_.emplace_back();
        keep(first_.back(), row, count_);
        return true;
    }
    keep(last_[next_], row, count_);
    if (++next_ == keep_) next_ = 0;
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
