#include "chart_rows.h"

#include <algorithm>
#include <optional>

#include "bar_dates.h"

namespace kestrune {
namespace {

void take(ChartRow& kept, const WrittenRow& row, std::uint64_t number) {
    kept.number = number;
    kept.date.assign(row.date);
    kept.time.assign(row.time);
    kept.periodLabel.assign(row.periodLabel);
    kept.candle = row.candle;
    kept.levelTexts.assign(row.levelTexts);
}

}  // namespace

ChartRows::ChartRows(std::size_t sessions) : keep_(sessions + 1) {
    first_.reserve(keep_);
    last_.resize(keep_);
}

void ChartRows::rowWritten(const WrittenRow& row) {
    ++count_;
    if (first_.size() < keep_) {
        first_.emplace_back();
        take(first_.back(), row, count_);
        return;
    }
    take(last_[next_], row, count_);
    next_ = next_ + 1 == keep_ ? 0 : next_ + 1;
}

std::vector<ChartRow> ChartRows::newest() const {
    if (count_ == 0) return {};
    // The rows in the order written, the first and the last of them.
    const std::size_t inRing = static_cast<std::size_t>(std::min<std::uint64_t>(count_ - first_.size(), keep_));
    std::vector<ChartRow> last;
    last.reserve(keep_);
    const std::size_t fromFirst = keep_ - inRing;
    last.insert(last.end(), first_.end() - static_cast<std::ptrdiff_t>(std::min(fromFirst, first_.size())),
                first_.end());
    const std::size_t oldest = inRing == keep_ ? next_ : 0;
    for (std::size_t i = 0; i < inRing; ++i) last.push_back(last_[(oldest + i) % keep_]);

    const std::optional<DayNumber> firstDay = readDate(first_.front().date);
    const std::optional<DayNumber> lastDay = readDate(last.back().date);
    if (firstDay && lastDay && *firstDay > *lastDay) {
        std::vector<ChartRow> newest(first_.rbegin(), first_.rend());
        return newest;
    }
    return last;
}

}  // namespace kestrune
