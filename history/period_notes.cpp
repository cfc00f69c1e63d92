#include "history/period_notes.h"

#include <algorithm>
#include <array>

namespace kestrune {

void PeriodNotes::firstPeriod(DayNumber firstSession, RowSink& sink) {
    if (firstSeen_) return;
    firstSeen_ = true;
    if (!startsInsidePeriod(period_, firstSession)) return;
    std::array<char, kMaxPeriodLabelLength> label{};
    const std::size_t length = writePeriodLabel(period_, firstSession, label.data());
    sink.periodNote({.kind = PeriodNote::Kind::FirstPeriodIncomplete, .label = {label.data(), length}});
}

// Sessions on a Saturday or Sunday with under a quarter of the bars of the
// usual (median) session from Monday to Friday: the levels they give are
// in force on the session after them, which a trader may not mean.
void PeriodNotes::finish(RowSink& sink) {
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
        sink.periodNote({.kind = PeriodNote::Kind::WeekendSession,
                         .label = {label.data(), length},
                         .weekday = weekdayOf(stub.day),
                         .bars = stub.bars,
                         .usualBars = usual});
    }
}

}  // namespace kestrune
