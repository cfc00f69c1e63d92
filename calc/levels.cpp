#include "levels.h"

#include <charconv>
#include <cmath>
#include <cstring>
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

}  // namespace

// The sum goes through its 15-digit text and back before it is divided,
// which cuts off its last bits (3.6000000000000005 becomes 3.6).
std::optional<double> pivotPoint(double high, double low, double close) {
    const double sum = (high + low) + close;
    if (!std::isfinite(sum)) return std::nullopt;
    const std::optional<double> sumReadBack = textRoundTrip(sum);
    if (!sumReadBack) return std::nullopt;
    return *sumReadBack / 3.0;
}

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

// The last three characters of the close's text begin with its point
// exactly when the text is positional with two decimals.
int displayPrecision(double close) { return decimalsInText(close) == 2 ? 2 : 4; }

std::string_view statusText(double close, double pivot) {
    if (close > pivot) return kCloseAbovePivot;
    if (close < pivot) return kCloseBelowPivot;
    return kCloseOnPivot;
}

std::string levelText(double level, int decimals) {
    std::array<char, kMaxNumberTextLength> text{};
    return std::string(text.data(), writeLevelText(level, decimals, text.data()));
}

namespace {

// The text of every fraction of 2 or 4 places, trailing zeros dropped: its
// characters and how many of them there are.
struct FractionText {
    std::array<char, 4> digits;
    std::uint8_t count;
};

template <int Places>
constexpr auto makeFractionTexts() {
    constexpr int kCount = Places == 2 ? 100 : 10000;
    std::array<FractionText, kCount> texts{};
    for (int fraction = 0; fraction < kCount; ++fraction) {
        FractionText& text = texts[static_cast<std::size_t>(fraction)];
        int rest = fraction;
        for (int place = Places - 1; place >= 0; --place) {
            text.digits[static_cast<std::size_t>(place)] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        int count = Places;
        while (count > 0 && text.digits[static_cast<std::size_t>(count - 1)] == '0') --count;
        text.count = static_cast<std::uint8_t>(count);
    }
    return texts;
}

constexpr auto kTwoPlaceFractions = makeFractionTexts<2>();
constexpr auto kFourPlaceFractions = makeFractionTexts<4>();

// Writes the fraction (below 10^Places) after a point, trailing zeros
// dropped; nothing when it is zero.
template <int Places>
char* writeFraction(char* out, std::uint32_t fraction) {
    if (fraction == 0) return out;
    const FractionText& text = Places == 2 ? kTwoPlaceFractions[fraction] : kFourPlaceFractions[fraction];
    *out++ = '.';
    std::memcpy(out, text.digits.data(), Places);  // the out buffer has room to spare
    return out + text.count;
}

// Small integer parts, as most prices have, without the general routine.
char* writeIntegerPart(char* out, std::uint64_t integer) {
    if (integer < 10) {
        *out = static_cast<char>('0' + integer);
        return out + 1;
    }
    return std::to_chars(out, out + 20, integer).ptr;
}

// The rounded level is the double nearest to k / 10^Places for the integer
// k below. While k has at most 15 digits that decimal is what the 15-digit
// text of the double gives back, so k itself is written with the point put
// in. Larger levels take the general rule.
template <int Places>
std::size_t writeScaledLevel(double level, char* out) {
    constexpr std::uint32_t kScale = Places == 2 ? 100 : 10000;
    const double scaled = nearestIntegerTiesToEven(level * kScale);
    if (!(scaled < 1e15 && scaled > -1e15)) return writeNumberText(roundToDecimals(level, Places), out);
    const std::int64_t signedK = static_cast<std::int64_t>(scaled);
    if (signedK == 0) {
        *out = '0';
        return 1;
    }
    const std::uint64_t k = static_cast<std::uint64_t>(signedK < 0 ? -signedK : signedK);
    char* end = out;
    if (signedK < 0) *end++ = '-';
    end = writeIntegerPart(end, k / kScale);
    end = writeFraction<Places>(end, static_cast<std::uint32_t>(k % kScale));
    return static_cast<std::size_t>(end - out);
}

}  // namespace

std::size_t writeLevelText(double level, int decimals, char* out) {
    if (decimals == 2) return writeScaledLevel<2>(level, out);
    if (decimals == 4) return writeScaledLevel<4>(level, out);
    return writeNumberText(roundToDecimals(level, decimals), out);
}

}  // namespace kestrune
