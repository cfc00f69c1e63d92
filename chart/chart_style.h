// What the user chooses of the chart's look: which levels are drawn, the
// canvas, the title. Read from the user's words here, for every front end.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "calc/pivot_methods.h"

namespace kestrune {

// Which of a method's levels are drawn, by their place in levelNames().
using LevelChoice = std::bitset<kMaxLevels>;

// Words separated by commas: "main" (the pivot, supports and resistances,
// the central levels: all but Camarilla's), "camarilla" (H1 to H4 and L1
// to L4), "all", or a level's name as the method has it ("R1"). nullopt
// for a word that names nothing the method draws, or none at all.
std::optional<LevelChoice> chooseLevels(Method method, std::string_view words);
inline constexpr std::string_view kDefaultChartLevels = "main";
inline constexpr std::string_view kChartLevelsWords = "main, camarilla, all or level names separated by commas";

struct ChartSize {
    int width = 1100;
    int height = 600;
};
inline constexpr ChartSize kSmallestChart{480, 360};
inline constexpr ChartSize kLargestChart{20000, 10000};

// "WxH" in decimal digits, within kSmallestChart and kLargestChart.
std::optional<ChartSize> chartSizeFromText(std::string_view text);

struct ChartStyle {
    std::optional<std::string> title;  // none: the file's name
    LevelChoice levels;
    ChartSize size;
};

// The instrument a history's file names: its name without its folders
// and its extension ("data/EURUSD1440.csv": "EURUSD1440"); "-" is
// standard input.
std::string instrumentName(std::string_view path);

}  // namespace kestrune
