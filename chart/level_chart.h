// The chart of --chart: a candle for each of the last sessions, and
// across each session, drawn as steps from one session to the next, the
// levels the one before it gave; at the right edge, over a blank slot,
// the levels of the last row for the session to come, each labelled with
// its name and its text. Every text it shows of a row is the row's own as
// the CSV has it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calc/pivot_methods.h"
#include "chart/chart_rows.h"
#include "chart/chart_style.h"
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
std::string levelChartSvg(const std::vector<ChartRow>& rows, std::size_t sessions, const ChartHeading& heading,
                          const ChartStyle& style);

// Laid out by these, in the SVG's pixels.
struct ChartLayout {
    static constexpr double kMargin = 12;
    static constexpr double kTitleBaseline = 26;
    static constexpr double kTitleFontSize = 15;
    static constexpr double kTitleAdvance = 9.1;  // a monospaced character at that size, rounded up
    static constexpr double kLegendBaseline = 50;
    static constexpr double kLegendLine = 18;
    static constexpr double kBottom = 40;         // the time labels, two lines
    static constexpr double kNarrowestSlot = 2;   // past this the canvas grows wider
    static constexpr double kWidestBody = 36;     // a candle stays a candle
    static constexpr double kLabelFontSize = 11;
    static constexpr double kLabelAdvance = 6.7;  // a monospaced character at that size, rounded up
    static constexpr double kLabelGap = 8;
    static constexpr double kLabelLine = 14;      // the levels' labels, one above another
};

}  // namespace kestrune
