// What a history's rows of levels are made by.
#pragma once

#include <optional>

#include "calc/level_texts.h"
#include "calc/pivot_methods.h"
#include "history/bar_dates.h"
#include "history/periods.h"
#include "zones/zone.h"

namespace kestrune {

struct HistoryOptions {
    Method method = Method::Classic;
    Precision precision = Precision::Auto;
    Period period = Period::Bar;
    // With a period: rows from this time of day on (seconds since
    // midnight) count toward the next day; 0 keeps calendar days.
    int dayStartSeconds = 0;
    // With a period: the clock the history's dates and times are written
    // in, and the one its sessions (the day start, the session's date, the
    // weeks, months, quarters and years) are reckoned in. None: both are
    // the history's own, as written.
    std::optional<Zone> writtenIn{}, sessionsIn{};
    // With a period: one row per bar, its own fields and then the levels of
    // the period before its own.
    bool everyBar = false;
    // The rows are drawn too (the chart): then each row's open is read,
    // where the method needs none, for its candle.
    bool candles = false;
    // Slash dates with the year last: day or month first, or judged from
    // the history's first rows.
    DateOrder dateOrder = DateOrder::Unknown;
};

}  // namespace kestrune
