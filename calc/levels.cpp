#include "levels.h"

#include <cmath>
#include <cstdint>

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

}  // namespace

// The sum goes through its 15-digit text and back before it is divided,
// which cuts off its last bits (3.6000000000000005 becomes 3.6).
std::optional<double> pivotPoint(double high, double low, double close) {
    const double sum = (high + low) + close;
    if (!std::isfinite(sum)) return std::nullopt;
    std::array<char, kMaxNumberTextLength> text{};
    const std::size_t length = writeNumberText(sum, text.data());
    const std::optional<double> sumReadBack = textToNumber(std::string_view(text.data(), length));
    if (!sumReadBack) return std::nullopt;
    return *sumReadBack / 3.0;
}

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
    std::array<char, kMaxNumberTextLength> text{};
    const std::size_t length = writeNumberText(close, text.data());
    const char firstOfLastThree = text[length < 3 ? 0 : length - 3];
    return firstOfLastThree == '.' ? 2 : 4;
}

std::string_view statusText(double close, double pivot) {
    if (close > pivot) return kCloseAbovePivot;
    if (close < pivot) return kCloseBelowPivot;
    return kCloseOnPivot;
}

std::string levelText(double level, int decimals) {
    std::array<char, kMaxNumberTextLength> text{};
    return std::string(text.data(), writeLevelText(level, decimals, text.data()));
}

std::size_t writeLevelText(double level, int decimals, char* out) {
    // The rounded level is the double nearest to k / 10^decimals for the
    // integer k below. While k has at most 15 digits that decimal is what
    // the 15-digit text of the double gives back, so k itself can be
    // written with the point put in; the rest takes the general rule.
    const double scale = decimals == 2 ? 100.0 : 10000.0;
    const double scaled = nearestIntegerTiesToEven(level * scale);
    if (!(std::fabs(scaled) < 1e15) || (decimals != 2 && decimals != 4)) {
        return writeNumberText(roundToDecimals(level, decimals), out);
    }
    const std::uint64_t k = static_cast<std::uint64_t>(std::fabs(scaled));
    if (k == 0) {
        *out = '0';
        return 1;
    }
    std::array<char, 20> digits{};
    std::size_t count = 0;
    for (std::uint64_t rest = k; rest != 0; rest /= 10) digits[count++] = static_cast<char>('0' + rest % 10);
    const std::size_t places = static_cast<std::size_t>(decimals);
    std::size_t firstKept = 0;  // trailing zeros of the fraction never show
    while (firstKept < places && digits[firstKept] == '0') ++firstKept;

    char* end = out;
    if (scaled < 0) *end++ = '-';
    if (count <= places) {
        *end++ = '0';
        *end++ = '.';
        for (std::size_t zeros = places - count; zeros > 0; --zeros) *end++ = '0';
        for (std::size_t i = count; i > firstKept; --i) *end++ = digits[i - 1];
        return static_cast<std::size_t>(end - out);
    }
    for (std::size_t i = count; i > places; --i) *end++ = digits[i - 1];
    if (firstKept < places) {
        *end++ = '.';
        for (std::size_t i = places; i > firstKept; --i) *end++ = digits[i - 1];
    }
    return static_cast<std::size_t>(end - out);
}

}  // namespace kestrune
