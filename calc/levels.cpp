#include "levels.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdint>

#include "fixed_decimals.h"
#include "number_rules.h"
#include "powers_of_ten.h"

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
std::optional<double> pivotPoint(double high, double low, double close, const PriceDigits* digits) {
    if (digits) {
        if (const std::optional<double> sumReadBack = pivotSumFromDigits(*digits)) return *sumReadBack / 3.0;
    }
    const double sum = (high + low) + close;
    if (!std::isfinite(sum)) return std::nullopt;
    const std::optional<double> sumReadBack = textRoundTrip(sum);
    if (!sumReadBack) return std::nullopt;
    return *sumReadBack / 3.0;
}

// With the same count d of decimals, the prices are H = h'/10^d, L, C
// exactly, and their exact sum T = S/10^d for the integer S = h' + l' + c'.
// When S < 10^15, T has at most 15 significant digits: it lies on the grid
// of 15-digit decimals of its decade [10^p, 10^(p+1)), spaced 10^(p-14).
// The double sum (high + low) + close is T with three roundings of
// relative error at most u = 2^-53 each (reading each price is one
// correctly rounded division, then two additions of non-negative terms),
// so it is off T by at most about 3u·T < 3.4·10^(p-15), well inside half
// a grid step, 5·10^(p-15). (It cannot cross into the decade above, whose
// top 15-digit grid point below 10^(p+1) is farther than that; below
// 10^p, where the grid is ten times finer, only when T = 10^p, and it is
// then still nearer to 10^p than half that finer step, 5·10^(p-16).) So
// the 15-digit text of the sum is T itself, and reading it back gives the
// double nearest to T: what S / 10^d gives, one correctly rounded division
// of two exact doubles (S < 2^53, d <= 19).
std::optional<double> pivotSumFromDigits(const PriceDigits& digits) {
    constexpr std::uint64_t kFifteenDigits = 1'000'000'000'000'000;
    const int decimals = digits.close.decimals;
    if (digits.high.decimals != decimals || digits.low.decimals != decimals) return std::nullopt;
    // Each mantissa is below 2^53: their sum cannot overflow.
    const std::uint64_t sum = digits.high.mantissa + digits.low.mantissa + digits.close.mantissa;
    if (sum >= kFifteenDigits) return std::nullopt;
    return valueOf({sum, decimals});
}

std::optional<LevelSet> computeLevels(double high, double low, double close, const PriceDigits* digits) {
    const std::optional<double> pivot = pivotPoint(high, low, close, digits);
    if (!pivot) return std::nullopt;
    LevelSet levels;
    if (!levelsFromPivot(*pivot, high, low, close, levels.values)) return std::nullopt;
    return levels;
}

bool levelsFromPivot(double p, double high, double low, double close, std::array<double, kLevelCount>& values) {
    auto level = [&values](Level which) -> double& { return values[static_cast<std::size_t>(which)]; };
    level(Level::P) = p;
    level(Level::S1) = 2.0 * p - high;
    level(Level::R1) = 2.0 * p - low;
    level(Level::S2) = p - (level(Level::R1) - level(Level::S1));
    level(Level::R2) = p + (level(Level::R1) - level(Level::S1));
    level(Level::S3) = low - 2.0 * (high - p);
    level(Level::R3) = high + 2.0 * (p - low);

    const double range = high - low;
    level(Level::H1) = range * kMultiplier1 + close;
    level(Level::H2) = range * kMultiplier2 + close;
    level(Level::H3) = range * kMultiplier3 + close;
    level(Level::H4) = range * kMultiplier4 + close;
    level(Level::L1) = close - range * kMultiplier1;
    level(Level::L2) = close - range * kMultiplier2;
    level(Level::L3) = close - range * kMultiplier3;
    level(Level::L4) = close - range * kMultiplier4;

    // An overflowing step leaves an infinity (or a NaN from two of them) in
    // every level computed from it. Each level times zero is a zero where
    // it is finite and NaN where not: their sum tells all fifteen at once.
    double probe = 0.0;
    for (const double value : values) probe += value * 0.0;
    return probe == 0.0;
}

// The last three characters of the close's text begin with its point
// exactly when the text is positional with two decimals.
int displayPrecision(double close) { return decimalsInText(close) == 2 ? 2 : 4; }

// A close C = c'/10^d with c' < 10^15 has at most 15 significant digits,
// and its double is off it by at most u·C, less than half a step of the
// 15-digit grid C lies on (as for the pivot's sum above): the 15-digit text
// of the double is C, its trailing zeros dropped. Positional, since C is
// below 10^15; with exactly two decimals C is at least 0.01, above the
// 1E-4 where the exponent form starts.
std::optional<int> displayPrecisionFromDigits(const PlainDecimal& close) {
    constexpr std::uint64_t kFifteenDigits = 1'000'000'000'000'000;
    if (close.mantissa >= kFifteenDigits) return std::nullopt;
    std::uint64_t mantissa = close.mantissa;
    int decimals = close.decimals;
    while (decimals > 2 && mantissa % 10 == 0) {
        mantissa /= 10;
        --decimals;
    }
    return decimals == 2 && mantissa % 10 != 0 ? 2 : 4;
}

std::string_view statusText(double close, double pivot) {
    if (close > pivot) return kCloseAbovePivot;
    if (close < pivot) return kCloseBelowPivot;
    return kCloseOnPivot;
}

namespace {

// Small integer parts, as most prices have, without the general routine.
char* writeIntegerPart(char* out, std::uint64_t integer) {
    if (integer < 10) {
        *out = static_cast<char>('0' + integer);
        return out + 1;
    }
    return std::to_chars(out, out + 20, integer).ptr;
}

// The same for any other count of places up to 8, without the tables:
// always positional, as a market quotes its prices (0.00001234, never
// 1.234E-05). Out of line, so that the common 2 and 4 stay as lean.
[[gnu::noinline]] std::size_t writeScaledLevel(double level, int places, char* out) {
    const double scale = kExactPowersOfTen[static_cast<std::size_t>(places)];
    const double scaled = nearestIntegerTiesToEven(level * scale);
    if (!(scaled < 1e15 && scaled > -1e15)) return writeNumberText(roundToDecimals(level, places), out);
    const std::int64_t signedK = static_cast<std::int64_t>(scaled);
    if (signedK == 0) {
        *out = '0';
        return 1;
    }
    const std::uint64_t k = static_cast<std::uint64_t>(signedK < 0 ? -signedK : signedK);
    const auto unit = static_cast<std::uint64_t>(scale);
    char* end = out;
    if (signedK < 0) *end++ = '-';
    end = writeIntegerPart(end, k / unit);
    std::uint64_t fraction = k % unit;
    if (fraction == 0) return static_cast<std::size_t>(end - out);
    int shown = places;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --shown;
    }
    *end++ = '.';
    for (int place = shown - 1; place >= 0; --place) {
        end[place] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return static_cast<std::size_t>(end + shown - out);
}

}  // namespace

char* writeRoundedLevelByTheRule(double level, int places, char* out) {
    return out + writeNumberText(roundToDecimals(level, places), out);
}

std::size_t writeLevelText(double level, int decimals, char* out) {
    if (decimals == 2) return static_cast<std::size_t>(writeFixedDecimals<2>(level, out) - out);
    if (decimals == 4) return static_cast<std::size_t>(writeFixedDecimals<4>(level, out) - out);
    if (decimals >= 0 && decimals <= 8) return writeScaledLevel(level, decimals, out);
    return writeNumberText(roundToDecimals(level, decimals), out);
}

}  // namespace kestrune
