// The pivot levels of a trading day, computed from the previous day's high,
// low and close, and how they are shown.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "plain_decimals.h"

namespace kestrune {

// The fifteen levels, always in this order.
enum class Level : std::size_t { P, S1, S2, S3, R1, R2, R3, H1, H2, H3, H4, L1, L2, L3, L4 };
inline constexpr std::size_t kLevelCount = 15;

inline constexpr std::array<Level, kLevelCount> kAllLevels = {
    Level::P,  Level::S1, Level::S2, Level::S3, Level::R1, Level::R2, Level::R3, Level::H1,
    Level::H2, Level::H3, Level::H4, Level::L1, Level::L2, Level::L3, Level::L4};

// Short names of the levels, in their order.
inline constexpr std::array<std::string_view, kLevelCount> kLevelNames = {
    "P", "S1", "S2", "S3", "R1", "R2", "R3", "H1", "H2", "H3", "H4", "L1", "L2", "L3", "L4"};

inline std::string_view levelName(Level level) { return kLevelNames[static_cast<std::size_t>(level)]; }

struct LevelSet {
    std::array<double, kLevelCount> values{};

    double operator[](Level level) const { return values[static_cast<std::size_t>(level)]; }
    double& operator[](Level level) { return values[static_cast<std::size_t>(level)]; }
};

// The plain decimals the high, low and close were read from, where all
// three were (their values valueOf(high) and so on): some rules then work
// from the digits rather than from texts written and read back.
struct PriceDigits {
    PlainDecimal high, low, close;
};

// (high + low + close) / 3, with the sum first cut to its 15-digit text.
// nullopt when the sum leaves the double range. With the prices' digits,
// the same value, without the text where that is provably the same.
std::optional<double> pivotPoint(double high, double low, double close, const PriceDigits* digits = nullptr);

// The sum's 15-digit text read back, from the prices' digits: nullopt
// where the shortcut does not hold (then the text decides).
std::optional<double> pivotSumFromDigits(const PriceDigits& digits);

// Classic pivot point with three supports and resistances, and the eight
// Camarilla levels. nullopt when any step leaves the double range.
std::optional<LevelSet> computeLevels(double high, double low, double close, const PriceDigits* digits = nullptr);
// The same levels from a pivot already worked out, into `values`; false
// when any leaves the double range (the values are then of no use).
bool levelsFromPivot(double pivot, double high, double low, double close, std::array<double, kLevelCount>& values);

// 2 when the close's text has exactly two digits after its point, else 4.
int displayPrecision(double close);
// The same for a close read from `digits`, from the digits themselves;
// nullopt where that shortcut does not hold.
std::optional<int> displayPrecisionFromDigits(const PlainDecimal& close);

inline constexpr std::string_view kCloseAbovePivot = "Close > Pivot Point";
inline constexpr std::string_view kCloseBelowPivot = "Close < Pivot Point";
inline constexpr std::string_view kCloseOnPivot = "Close = Pivot Point";

// Compares the close with the unrounded pivot, exactly.
std::string_view statusText(double close, double pivot);

// The level rounded to `decimals` places, written as text into `out`
// (room for kMaxNumberTextLength characters); returns the length.
// Allocates nothing.
std::size_t writeLevelText(double level, int decimals, char* out);

}  // namespace kestrune
