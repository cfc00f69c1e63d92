// Calendar periods that price rows are grouped into: days, weeks from
// Sunday to Saturday, and calendar months, quarters and years.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "history/bar_dates.h"

namespace kestrune {

// Bar: no grouping, each row is one session.
enum class Period { Bar, Day, Week, Month, Quarter, Year };

std::optional<Period> periodFromName(std::string_view name);

// A number that grows by one from each period to the next, the same for
// every day of one period.
std::int32_t periodKey(Period period, DayNumber day);

// Periods are named: "2024-01-02" (the trading date a day's rows count
// toward), "2024-W03" (the ISO year and week of the week's Monday),
// "2024-01", "2024-Q1", "2024". Bars are not.
bool periodHasLabel(Period period);
inline constexpr std::size_t kMaxPeriodLabelLength = 10;
// Writes the label of the period holding `day` into `out` (room for
// kMaxPeriodLabelLength characters); returns its length.
std::size_t writePeriodLabel(Period period, DayNumber day, char* out);

// The last day of the period holding `day`.
DayNumber lastDayOf(Period period, DayNumber day);
// Whether a history whose last session is `day` stops inside that day's
// week, month, quarter or year: before its last weekday (Monday to
// Friday). Never for days, whose last bar cannot be told.
bool endsInsidePeriod(Period period, DayNumber day);
// Whether a history whose first session is `day` starts inside that day's
// week, month, quarter or year: after its first weekday. (A week's Sunday
// session, before its Monday, opens it.) Never for days.
bool startsInsidePeriod(Period period, DayNumber day);

}  // namespace kestrune
