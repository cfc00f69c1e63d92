/*
 * Gathers rows into one open period and hands finished periods to the sink oldest first. Rows that
 * add() cannot widen straight in come to addOther, which starts a period, closes one when the key
 * changes, or merges the row by its moment. Prices stay in plain_ while forms match and become
 * doubles before a period is stored or handed out.
 */
#include "history/period_grouping.h"

namespace kestrune {

namespace {

void putValues(const PlainPrices& plain, Bar& bar) {
    bar.high = plain.valueOf(plain.high);
    bar.low = plain.valueOf(plain.low);
    bar.close = plain.valueOf(plain.close);
}

}  // namespace

void PeriodGrouping::addOther(const DatedRow& row) {
    if (!open_) {
        start(row, periodKey(period_, row.session));
        return;
    }
    if (row.session != lastSession_) {
        lastSession_ = row.session;
        const std::int32_t key = periodKey(period_, row.session);
        if (key != key_) {
            closePeriod();
            start(row, key);
            return;
        }
        if (inReadingOrder_ && row.plain.form == plain_.form) {
            // The next day of a longer period.
            widenAndClose(row);
            current_.lastSession = row.session;
            return;
        }
    }
    // Numbers of different forms do not compare: 123.45 is 12345 with two decimals, 123.5 only
    // 1235 with one. So both sides become doubles, and the period stays in doubles until it
    // closes.
    toValues();
    if (row.plain.form == PlainPrices::kNone) {
        extend(row);
        return;
    }
    DatedRow withValues = row;
    putValues(row.plain, withValues.bar);
    withValues.plain.form = PlainPrices::kNone;
    extend(withValues);
}

void PeriodGrouping::toValues() {
    // Once converted, plain_ is stale and would overwrite prices widened since.
    if (plain_.form == PlainPrices::kNone) return;
    putValues(plain_, current_.bar);
    plain_.form = PlainPrices::kNone;
}

void PeriodGrouping::start(const DatedRow& row, std::int32_t key) {
    open_ = true;
    ++periodsBegun_;
    key_ = key;
    lastSession_ = row.session;
    current_.bar = row.bar;
    plain_ = row.plain;
    current_.highLine = row.lineNumber;
    current_.firstSession = current_.lastSession = row.session;
    current_.closeMoment = row.moment;
    takeAsOpen(row);
}

void PeriodGrouping::takeAsOpen(const DatedRow& row) {
    current_.firstSession = row.session;
    current_.bar.open = row.bar.open;
    current_.date.assign(row.date);
    current_.time.assign(row.time);
    current_.lineNumber = row.lineNumber;
    current_.openMoment = row.moment;
}

// Of rows at the same moment, the first in the day's own order opens and
// the last closes.
void PeriodGrouping::extend(const DatedRow& row) {
    widen(row);
    const bool withinNewestFirst = withinDays_ == Direction::NewestFirst;
    // With two rows at 10:00, A read before B: newest first, B opens and A closes; otherwise A
    // opens and B closes.
    if (row.moment < current_.openMoment || (row.moment == current_.openMoment && withinNewestFirst)) {
        takeAsOpen(row);
    }
    if (row.moment > current_.closeMoment || (row.moment == current_.closeMoment && !withinNewestFirst)) {
        current_.bar.close = row.bar.close;
        current_.closeMoment = row.moment;
    }
    current_.lastSession = std::max(current_.lastSession, row.session);
}

void PeriodGrouping::closePeriod() {
    toValues();
    if (days_ == Direction::NewestFirst) {
        held_.push_back(current_);
        return;
    }
    // Told only now, not when this period began: within a day listed newest first, its open is
    // settled only by later rows.
    if (waiting_) sink_(*waiting_, current_.bar.open);
    waiting_ = current_;
}

void PeriodGrouping::finish() {
    if (!open_) return;
    open_ = false;
    toValues();
    if (days_ == Direction::OldestFirst) {
        if (waiting_) sink_(*waiting_, current_.bar.open);
        waiting_.reset();
        sink_(current_, std::nullopt);
        return;
    }
    held_.push_back(current_);
    // From the back, as the oldest was stored last: of three, held_[2] goes first with the open of
    // held_[1], and held_[0] last with none.
    for (std::size_t i = held_.size(); i-- > 0;) {
        sink_(held_[i], i > 0 ? std::optional<double>(held_[i - 1].bar.open) : std::nullopt);
    }
    held_.clear();
}

}  // namespace kestrune
