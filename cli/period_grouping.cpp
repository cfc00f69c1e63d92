/*
 * Folds dated rows into one bar per period and hands the bars to the sink oldest first. Rows that
 * the inline add() does not settle come to addOther(), which finds the direction, closes a period
 * when its key changes and starts the next. Oldest-first periods go out as they close;
 * newest-first ones wait in held_ until finish(), which has to come after the last row.
 */
#include "period_grouping.h"

namespace kestrune {

bool PeriodGrouping::addOther(const DatedRow& row) {
    if (!open_) {
        start(row, periodKey(period_, row.session));
        return true;
    }
    if (row.session != lastSession_) {
        const Direction rowDirection = row.session > lastSession_ ? Direction::OldestFirst : Direction::NewestFirst;
        if (direction_ == Direction::Unknown) {
            direction_ = rowDirection;
            // The first day was gathered as if oldest first; its other reading, kept alongside,
            // takes over here.
            if (direction_ == Direction::NewestFirst) current_ = asNewestFirst_;
        }
        if (rowDirection != direction_) return false;
        const std::int32_t key = periodKey(period_, row.session);
        if (key != key_) {
            close(direction_ == Direction::OldestFirst ? std::optional<double>(row.bar.open) : std::nullopt);
            start(row, key);
            return true;
        }
    }
    extend(row);
    return true;
}

void PeriodGrouping::start(const DatedRow& row, std::int32_t key) {
    open_ = true;
    key_ = key;
    lastSession_ = row.session;
    current_.firstSession = row.session;
    current_.bar = row.bar;
    current_.date.assign(row.date);
    current_.time.assign(row.time);
    current_.lineNumber = row.lineNumber;
    if (direction_ == Direction::Unknown) asNewestFirst_ = current_;
}

// Each row read of a newest-first history comes before the ones read so far.
void PeriodGrouping::takeAsFirst(const DatedRow& row, PeriodBar& period) {
    period.firstSession = row.session;
    period.bar.open = row.bar.open;
    period.date.assign(row.date);
    period.time.assign(row.time);
    period.lineNumber = row.lineNumber;
}

void PeriodGrouping::extend(const DatedRow& row) {
    lastSession_ = row.session;
    widen(row.bar);
    if (direction_ == Direction::NewestFirst) {
        takeAsFirst(row, current_);
        return;
    }
    current_.bar.close = row.bar.close;
    if (direction_ == Direction::Unknown) {
        // Until the order is known, the rows so far are read both ways.
        takeAsFirst(row, asNewestFirst_);
        // widen() touched only current_. The close stays that of the first row read, which is the
        // day's last when newest first.
        asNewestFirst_.bar.high = current_.bar.high;
        asNewestFirst_.bar.low = current_.bar.low;
    }
}

void PeriodGrouping::close(std::optional<double> nextOpen) {
    if (direction_ == Direction::NewestFirst) {
        held_.push_back(current_);
    } else {
        sink_(current_, nextOpen);
    }
}

void PeriodGrouping::finish() {
    if (!open_) return;
    open_ = false;
    if (direction_ != Direction::NewestFirst) {
        sink_(current_, std::nullopt);
        return;
    }
    held_.push_back(current_);
    for (std::size_t i = held_.size(); i-- > 0;) {
        // Periods held as C, B, A go out as A with B's open, B with C's open, then C with none.
        sink_(held_[i], i > 0 ? std::optional<double>(held_[i - 1].bar.open) : std::nullopt);
    }
    held_.clear();
}

}  // namespace kestrune
