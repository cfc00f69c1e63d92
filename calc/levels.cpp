#include "levels.h"

#include <cmath>

#include "number_rules.h"

namespace kestrune {
namespace {

// Each multiplier is the double 1.1 divided in double arithmetic; 1.1 / 12
// and 1.1 / 6 come out one unit in the last place above 11/120 and 11/60,
// and the levels depend on exactly these bits.
constexpr double kCamarillaNumerator = 1.1;
constexpr double kMultiplier1 = kCamarillaNumerator / 12.0;
constexpr double kMultiplier2 = kCamarillaNumerator / 6.0;
constexpr double kMultiplier3 = kCamarillaNumerator / 4.0;
constexpr double kMultiplier4 = kCamarillaNumerator / 2.0;

constexpr std::array<std::string_view, kLevelCount> kLevelNames = {
    "P", "S1", "S2", "S3", "R1", "R2", "R3", "H1", "H2", "H3", "H4", "L1", "L2", "L3", "L4"};

// The sum goes through its 15-digit text and back before it is divided,
// which cuts off its last bits (3.6000000000000005 becomes 3.6).
std::optional<double> pivotPoint(double high, double low, double close) {
    const double sum = (high + low) + close;
    if (!std::isfinite(sum)) return std::nullopt;
    const std::optional<double> sumReadBack = textToNumber(numberToText(sum));
    if (!sumReadBack) return std::nullopt;
    return *sumReadBack / 3.0;
}

}  // namespace

std::string_view levelName(Level level) { return kLevelNames[static_cast<std::size_t>(level)]; }

std::optional<LevelSet> computeLevels(double high, double low, double close) {
    const std::optional<double> pivot = pivotPoint(high, low, close);
    if (!pivot) return std::nullopt;
    const double p = *pivot;

    LevelSet levels;
    levels[Level::P] = p;
    levels[Level::S1] = 2.0 * p - high;
    levels[Level::R1] = 2.0 * p - low;
    levels[Level::S2] = p - (levels[Level::R1] - levels[Level::S1]);
    levels[Level::R2] = p + (levels[Level::R1] - levels[Level::S1]);
    levels[Level::S3] = low - 2.0 * (high - p);
    levels[Level::R3] = high + 2.0 * (p - low);

    const double range = high - low;
    levels[Level::H1] = range * kMultiplier1 + close;
    levels[Level::H2] = range * kMultiplier2 + close;
    levels[Level::H3] = range * kMultiplier3 + close;
    levels[Level::H4] = range * kMultiplier4 + close;
    levels[Level::L1] = close - range * kMultiplier1;
    levels[Level::L2] = close - range * kMultiplier2;
    levels[Level::L3] = close - range * kMultiplier3;
    levels[Level::L4] = close - range * kMultiplier4;

    // An overflowing step leaves an infinity (or a NaN from two of them) in
    // every level computed from it.
    for (const double value : levels.values) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return levels;
}

int displayPrecision(double close) {
    const std::string text = numberToText(close);
    const std::string_view lastThree =
        text.size() < 3 ? std::string_view(text) : std::string_view(text).substr(text.size() - 3);
    return lastThree.front() == '.' ? 2 : 4;
}

std::string_view statusText(double close, double pivot) {
    if (close > pivot) return kCloseAbovePivot;
    if (close < pivot) return kCloseBelowPivot;
    return kCloseOnPivot;
}

std::string levelText(double level, int decimals) {
    return numberToText(roundToDecimals(level, decimals));
}

}  // namespace kestrune
