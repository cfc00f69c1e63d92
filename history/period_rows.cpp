/*
 * Turns bars into one row of levels a period. add() feeds each bar to the notes and the grouping,
 * and the grouping calls write() back with a period and, where there is one, the next period's
 * open. finish() ends the run and relies on what write() left in last_ and lastWritten_.
 */
#include "history/period_rows.h"

#include <array>

namespace kestrune {

PeriodRows::PeriodRows(Period period, Direction days, Direction withinDays, LevelWriter& writer)
    : period_(period),
      writer_(writer),
      grouping_(period, days, withinDays,
                [this](const PeriodBar& bar, std::optional<double> nextOpen) { write(bar, nextOpen); }),
      notes_(period) {}

void PeriodRows::write(const PeriodBar& period, std::optional<double> nextOpen) {
    // Set before the early return, so a period that gets no row leaves lastWritten_ false and
    // finish() does not call it incomplete.
    last_ = period;
    lastWritten_ = false;
    Bar bar = period.bar;
    if (writer_.method() == Method::Woodie) {
        if (!nextOpen) {
            writer_.sink().noRow(period.lineNumber, NoRow::NeedsFollowingPeriod);
            return;
        }
        // Only this copy takes the next open; period.bar, handed on below, keeps the session's
        // own.
        bar.open = *nextOpen;
    }
    std::array<char, kMaxPeriodLabelLength> label{};
    const std::size_t labelLength = writePeriodLabel(period_, period.firstSession, label.data());
    notes_.firstPeriod(period.firstSession, writer_.sink());
    // Levels too large come from the period's largest price, its high.
    lastWritten_ = writer_.write(period.date.view(), period.time.view(), {label.data(), labelLength}, bar,
                                 period.highLine, nullptr, {.bar = &period.bar, .openText = std::nullopt, .firstLine = period.lineNumber});
}

void PeriodRows::finish() {
    // Comes first, since a period handed over here still changes last_ and lastWritten_.
    grouping_.finish();
    notes_.finish(writer_.sink());
    if (last_ && lastWritten_ && endsInsidePeriod(period_, last_->lastSession)) {
        std::array<char, kMaxPeriodLabelLength> label{};
        const std::size_t length = writePeriodLabel(period_, last_->firstSession, label.data());
        writer_.sink().lastPeriodIncomplete({label.data(), length});
    }
}

}  // namespace kestrune
