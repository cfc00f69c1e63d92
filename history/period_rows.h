// One row of levels a period: the bars grouped, each period's row made
// as it closes (for Woodie with the open of the period after it), and at
// the end a note when the history stops inside its last period.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "history/level_writer.h"
#include "history/period_grouping.h"
#include "history/period_notes.h"
#include "history/periods.h"

namespace kestrune {

class PeriodRows {
public:
    PeriodRows(Period period, Direction days, Direction withinDays, LevelWriter& writer);
    PeriodRows(const PeriodRows&) = delete;
    PeriodRows& operator=(const PeriodRows&) = delete;

    // `row` standing for `bars` rows of its session (bars of one more
    // session than the last's: 1), their highest high, lowest low and last
    // close.
    void add(const DatedRow& row, std::uint64_t bars = 1) {
        notes_.countBar(row.session, bars);
        grouping_.add(row);
    }
    // The form the high, low and close of the period being gathered are
    // held in, where a row of its last session written in that form adds
    // to it at once (else PlainPrices::kNone).
    int plainForm() const { return grouping_.plainForm(); }
    void finish();

private:
    void write(const PeriodBar& period, std::optional<double> nextOpen);

    const Period period_;
    LevelWriter& writer_;
    PeriodGrouping grouping_;
    std::optional<PeriodBar> last_;
    bool lastWritten_ = false;
    PeriodNotes notes_;
};

}  // namespace kestrune
