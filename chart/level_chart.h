// The chart of --chart: a candle for each of the last sessions, and
// across each session the levels the one before it gave, the last row's
// over a blank slot for the session to come. Every text it shows of a
// row is the row's own as the CSV has it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calc/pivot_methods.h"
#include "chart/chart_rows.h"
#include "history/periods.h"

namespace kestrune {

// What the chart's title names.
struct ChartHeading {
    std::string_view file;  // "-": standard input
    Method method;
    Period period;
};

// The SVG document. `rows`: oldest first, as ChartRows::newest() gives
// them; with more than `sessions` of them the first gives only the levels
// over the first session.
std::string levelChartSvg(const std::vector<ChartRow>& rows, std::size_t sessions, const ChartHeading& heading);

// Laid out by these, in the SVG's pixels.
struct ChartLayout {
    static constexpr double kLeft = 84;       // the price labels
    static constexpr double kRight = 24;
    static constexpr double kTop = 84;        // the title and the legend
    static constexpr double kPlotHeight = 420;
    static constexpr double kBottom = 44;     // the date labels
    static constexpr double kMinimumWidth = 760;
    static constexpr double kNarrowestSlot = 6;
    static constexpr double kWidestSlot = 18;
    static constexpr double kSlotsWidth = 1000;  // the slots share this much, within those bounds
    static constexpr double kLabelFontSize = 11;
    static constexpr double kLabelAdvance = 6.7;  // a monospaced character at that size, rounded up
    static constexpr double kLabelGap = 8;
    static constexpr std::size_t kLabelColumns = 12;
};

}  // namespace kestrune
