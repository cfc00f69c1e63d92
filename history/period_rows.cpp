#include "history/period_rows.h"

#include <algorithm>
#include <array>

namespace kestrune {

PeriodRows::PeriodRows(Period period, Direction days, Direction withinDays, LevelWriter& writer)
    : period_(period),
      writer_(writer),
      grouping_(period, days, withinDays,
                [this](const PeriodBar& bar, std::optional<double> nextOpen) { write(bar, nextOpen); }) {}

void PeriodRows::write(const PeriodBar& period, std::optional<double> nextOpen) {
    last_ = period;
    lastWritten_ = false;
    Bar bar = period.bar;
    if (writer_.method() == Method::Woodie) {
        if (!nextOpen) {
            writer_.sink().noRow(period.lineNumber, NoRow::NeedsFollowingPeriod);
            return;
        }
        bar.open = *nextOpen;
    }
    std::array<char, kMaxPeriodLabelLength> label{};
    const std::size_t labelLength = writePeriodLabel(period_, period.firstSession, label.data());
    if (!anyWritten_ && startsInsidePeriod(period_, period.firstSession)) {
        writer_.sink().periodNote({.kind = PeriodNote::Kind::FirstPeriodIncomplete, .label = {label.data(), labelLength}});
    }
    anyWritten_ = true;
    // Levels too large come from the period's largest price, its high.
    lastWritten_ = writer_.write(period.date.view(), period.time.view(), {label.data(), labelLength}, bar,
                                 period.highLine, nullptr, {.bar = &period.bar, .openText = std::nullopt, .firstLine = period.lineNumber});
}

void PeriodRows::finish() {
    grouping_.finish();
    if (period_ == Period::Day) noteWeekendSessions();
    if (last_ && lastWritten_ && endsInsidePeriod(period_, last_->lastSession)) {
        std::array<char, kMaxPeriodLabelLength> label{};
        const std::size_t length = writePeriodLabel(period_, last_->firstSession, label.data());
        writer_.sink().lastPeriodIncomplete({label.data(), length});
    }
}

// Sessions on a Saturday or Sunday with under a quarter of the bars of the
// usual (median) session from Monday to Friday: the levels they give are
// in force on the session after them, which a trader may not mean.
void PeriodRows::noteWeekendSessions() {
    std::vector<std::uint64_t> weekdayBars;
    for (const SessionBars& session : sessions_) {
        const int weekday = weekdayOf(session.day);
        if (weekday != 0 && weekday != 6) weekdayBars.push_back(session.bars);
    }
    if (weekdayBars.empty()) return;
    std::nth_element(weekdayBars.begin(), weekdayBars.begin() + weekdayBars.size() / 2, weekdayBars.end());
    const std::uint64_t usual = weekdayBars[weekdayBars.size() / 2];
    std::vector<SessionBars> stubs;
    for (const SessionBars& session : sessions_) {
        const int weekday = weekdayOf(session.day);
        if ((weekday == 0 || weekday == 6) && session.bars * 4 < usual) stubs.push_back(session);
    }
    // Oldest first, as the rows.
    std::sort(stubs.begin(), stubs.end(), [](const SessionBars& a, const SessionBars& b) { return a.day < b.day; });
    for (const SessionBars& stub : stubs) {
        std::array<char, kMaxPeriodLabelLength> label{};
        const std::size_t length = writePeriodLabel(Period::Day, stub.day, label.data());
        writer_.sink().periodNote({.kind = PeriodNote::Kind::WeekendSession,
                                   .label = {label.data(), length},
                                   .weekday = weekdayOf(stub.day),
                                   .bars = stub.bars,
                                   .usualBars = usual});
    }
}

}  // namespace kestrune
