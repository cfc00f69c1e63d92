// What is said of a history's periods beside their rows, whether one row
// a period or one a bar: a first period that starts after its period's
// first weekday (its levels look final, and are in force on the whole
// period after it), and day sessions on a Saturday or Sunday that hold
// few bars (their levels are in force on the session after them).
#pragma once

#include <cstdint>
#include <vector>

#include "history/bar_dates.h"
#include "history/periods.h"
#include "history/row_sink.h"

namespace kestrune {

class PeriodNotes {
public:
    explicit PeriodNotes(Period period) : period_(period) {}

    // Each bar's session, in the history's order. (Inline: every bar
    // passes here.)
    void countBar(DayNumber session, std::uint64_t bars = 1) {
        if (period_ != Period::Day) return;
        if (!sessions_.empty() && sessions_.back().day == session) {
            sessions_.back().bars += bars;
        } else {
            sessions_.push_back({session, bars});
        }
    }
    // When the levels of the first period are first given: the note if it
    // started late (once).
    void firstPeriod(DayNumber firstSession, RowSink& sink);
    // At the end: the weekend stubs, oldest first.
    void finish(RowSink& sink);

private:
    const Period period_;
    bool firstSeen_ = false;
    struct SessionBars {
        DayNumber day;
        std::uint64_t bars;
    };
    std::vector<SessionBars> sessions_;
};

}  // namespace kestrune
