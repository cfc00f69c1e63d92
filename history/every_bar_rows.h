// --every-bar: one row a bar of a history oldest first, the bar's own
// fields and then the levels in force on it, those the period before its
// own gives (empty in the first period).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "history/level_writer.h"
#include "history/period_grouping.h"
#include "history/period_notes.h"
#include "history/periods.h"

namespace kestrune {

class EveryBarRows {
public:
    EveryBarRows(Period period, LevelWriter& writer);

    // `session`: the day the bar counts toward. (Inline: every bar passes
    // here, and the grouping's own step is inlined into it.)
    void add(DayNumber session, const DatedRow& row, std::string_view barFields) {
        const std::uint64_t periodsBefore = grouping_.periodsBegun();
        notes_.countBar(session);
        grouping_.add(row);
        if (grouping_.periodsBegun() != periodsBefore) levelsFromPeriodBefore(session, row.bar);
        writer_.writeBar({.fields = barFields,
                          .levels = levelsInForce_,
                          .lineNumber = row.lineNumber,
                          .levelValues = valuesInForce_ ? &*valuesInForce_ : nullptr,
                          .decimals = decimals_,
                          .status = status_});
    }

    // The notes on the weekend sessions, at the end.
    void finish() { notes_.finish(writer_.sink()); }

private:
    void levelsFromPeriodBefore(DayNumber session, const Bar& bar);

    const Period period_;
    LevelWriter& writer_;
    PeriodGrouping grouping_;
    // The levels in force, each field led by a comma, and the same number
    // of empty fields for the bars of the first period.
    std::string levelsInForce_;
    std::string noLevels_;
    // The same levels as values, their decimals and status.
    std::optional<MethodLevels> valuesInForce_;
    int decimals_ = 0;
    std::string_view status_;
    PeriodNotes notes_;
};

}  // namespace kestrune
