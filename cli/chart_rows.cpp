#include "chart_rows.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "bar_dates.h"
#include "row_values.h"

namespace kestrune {

namespace {

// The next field of the row's leading ones, as the CSV output wrote it:
// plain, or quoted with its quotes doubled.
std::string takeField(std::string_view& fields) {
    std::string text;
    if (fields.empty() || fields.front() != '"') {
        const std::size_t comma = std::min(fields.find(','), fields.size());
        text.assign(fields.substr(0, comma));
        fields.remove_prefix(std::min(comma + 1, fields.size()));
        return text;
    }
    std::size_t i = 1;
    while (i < fields.size()) {
        if (fields[i] == '"') {
            if (i + 1 < fields.size() && fields[i + 1] == '"') {
                text.push_back('"');
                i += 2;
                continue;
            }
            ++i;  // the closing quote
            break;
        }
        text.push_back(fields[i++]);
    }
    fields.remove_prefix(std::min(i + 1, fields.size()));  // and the comma after it
    return text;
}

}  // namespace

// Out of the way of the common case, which then saves fewer registers.
[[gnu::noinline]] void ChartRows::readLongOpen(Kept& kept, std::string_view open) {
    kept.openFromText = false;
    kept.candle.open = spareOpenValue(open);
}

inline void ChartRows::keep(Kept& kept, const WrittenRow& row, std::uint64_t number) {
    kept.number = number;
    kept.candle = row.candle;
    kept.row = row.csvRow;
    kept.owned = false;
    kept.levelsSize = static_cast<std::uint32_t>(row.levelTexts.size());
    kept.hasDate = row.hasDate;
    kept.hasTime = row.hasTime;
    kept.hasPeriodLabel = row.hasPeriodLabel;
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
    if (!open.empty()) std::memcpy(kept.open.data(), open.data(), open.size());
}

void ChartRows::own(Kept& kept) {
    if (kept.owned) return;
    if (kept.bytes.size() < kept.row.size()) kept.bytes.resize(std::max<std::size_t>(kept.row.size(), 256));
    std::memcpy(kept.bytes.data(), kept.row.data(), kept.row.size());
    kept.row = {kept.bytes.data(), kept.row.size()};
    kept.owned = true;
}

void ChartRows::beforeFlush() {
    for (Kept& kept : first_) own(kept);
    const std::size_t inRing = static_cast<std::size_t>(std::min<std::uint64_t>(count_ - first_.size(), keep_));
    for (std::size_t i = 0; i < inRing; ++i) own(last_[i]);
}

ChartRow ChartRows::rowOf(const Kept& kept) {
    ChartRow row;
    row.number = kept.number;
    row.candle = kept.candle;
    if (kept.openFromText) row.candle.open = spareOpenValue({kept.open.data(), kept.openSize});
    const std::string_view bytes = kept.row;
    std::string_view leading = bytes.substr(0, bytes.size() - kept.levelsSize);
    if (kept.hasDate) row.date = takeField(leading);
    if (kept.hasTime) row.time = takeField(leading);
    if (kept.hasPeriodLabel) row.periodLabel = takeField(leading);
    row.levelTexts.assign(bytes.substr(bytes.size() - kept.levelsSize));
    return row;
}

ChartRows::ChartRows(std::size_t sessions) : keep_(sessions + 1) {
    first_.reserve(keep_);
    last_.resize(keep_);
}

void ChartRows::rowWritten(const WrittenRow& row) {
    ++count_;
    if (first_.size() < keep_) {
        first_.emplace_back();
        keep(first_.back(), row, count_);
        return;
    }
    keep(last_[next_], row, count_);
    if (++next_ == keep_) next_ = 0;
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

    const std::optional<DayNumber> firstDay = readDate(rowOf(first_.front()).date);
    const std::optional<DayNumber> lastDay = readDate(last.back().date);
    if (firstDay && lastDay && *firstDay > *lastDay) {
        std::vector<ChartRow> newest;
        for (auto kept = first_.rbegin(); kept != first_.rend(); ++kept) newest.push_back(rowOf(*kept));
        return newest;
    }
    return last;
}

}  // namespace kestrune
