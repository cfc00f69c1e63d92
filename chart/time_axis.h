// The chart's time axis: which sessions are named, and how, so that the
// labels tell the rows apart and none overlaps another. Times where dates
// repeat, with the date once at each day change; otherwise days, Mondays,
// months, quarters or years by their own names; each label at a whole
// step (each hour, each Monday, each month), the finest step that keeps
// the labels apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct SessionStamp {
    std::string_view date, time, periodLabel;  // as the rows have them
};

struct TimeLabel {
    std::size_t slot;
    std::string text;
    int line;  // 0: the first line under the axis; 1: the date at a day change
};

// `stamps` oldest first, one a slot `slotWidth` wide; a label's character
// takes `advance`, and two labels on a line stay `gap` apart. Stamps that
// do not read as dates are named by their texts, thinned evenly.
std::vector<TimeLabel> timeLabels(const std::vector<SessionStamp>& stamps, double slotWidth, double advance,
                                  double gap);

}  // namespace kestrune
