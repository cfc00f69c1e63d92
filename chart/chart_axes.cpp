#include "chart/chart_axes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kestrune {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// 10^e as the same double on every system, never by the C library's pow
// or log10, whose last bits differ from one library to the next (and with
// them a tick, and every coordinate drawn against the ticks): up to 1e22
// the powers are exact doubles, 10^-e for such e one correctly rounded
// division; further out, products of those, the same wherever IEEE 754
// doubles are.
double powerOfTen(int e) {
    static constexpr std::array<double, 23> kExact = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kLast = static_cast<int>(kExact.size()) - 1;
    double power = 1.0;
    for (; e > kLast; e -= kLast) power *= kExact[kLast];
    for (; e < -kLast; e += kLast) power /= kExact[kLast];
    const auto i = static_cast<std::size_t>(e < 0 ? -e : e);
    return e < 0 ? power / kExact[i] : power * kExact[i];
}

// The e of 10^e <= x < 10^(e+1), 10^e as powerOfTen() makes it; x finite
// and above 0.
int decadeOf(double x) {
    int binary = 0;
    std::frexp(x, &binary);  // exact: x = f * 2^binary, f in [0.5, 1)
    constexpr double kLog10Of2 = 0.30102999566398120;
    int e = static_cast<int>(std::floor(static_cast<double>(binary - 1) * kLog10Of2));
    constexpr int kLowest = -340;  // below the smallest double
    while (e > kLowest && powerOfTen(e) > x) --e;
    while (powerOfTen(e + 1) <= x) ++e;
    return e;
}

// `multiple` times 10^e, by one rounding: the double nearest it where
// 10^|e| is exact.
double decimalStep(double multiple, int e) { return e < 0 ? multiple / powerOfTen(-e) : multiple * powerOfTen(e); }

}  // namespace

PriceTicks roundTicks(double low, double high, int most, int decimals) {
    if (!std::isfinite(low) || !std::isfinite(high)) low = high = 0.0;
    if (low > high) std::swap(low, high);
    // Far beyond any price: past this, multiples of the step would overflow.
    constexpr double kFarthest = 1e300;
    low = std::clamp(low, -kFarthest, kFarthest);
    high = std::clamp(high, -kFarthest, kFarthest);
    // Halves first: the whole range of doubles does not fit in one.
    double span = high / 2 - low / 2;
    if (span == 0.0) {
        span = std::max(std::abs(high) * 0.005, 0.005);
        low -= span;
        high += span;
    }
    double rough = 2 * span / std::max(1, most - 1);
    if (decimals >= 0) rough = std::max(rough, powerOfTen(-decimals));
    const int decade = decadeOf(rough);
    double step = powerOfTen(decade + 1);
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (decimalStep(multiple, decade) >= rough) {
            step = decimalStep(multiple, decade);
            break;
        }
    }
    PriceTicks ticks;
    ticks.step = step;
    const double firstMultiple = std::floor(low / step);
    const double lastMultiple = std::ceil(high / step);
    ticks.first = firstMultiple * step;
    ticks.count = static_cast<int>(std::max(1.0, lastMultiple - firstMultiple)) + 1;
    ticks.decimals = decimals >= 0 ? decimals : std::clamp(-decadeOf(step), 0, 15);
    return ticks;
}

std::string tickText(const PriceTicks& ticks, int i) {
    std::array<char, 400> digits{};
    // The multiple itself, so that no sum of steps drifts off the round value.
    double value = ticks.value(i);
    if (value == 0.0) value = 0.0;  // no "-0"
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed,
                                      ticks.decimals);
    return result.ec == std::errc{} ? std::string(digits.data(), result.ptr) : std::string("?");
}

std::size_t labelColumns(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

std::string shortLabel(std::string_view text, std::size_t columns) {
    if (labelColumns(text) <= columns) return std::string(text);
    std::size_t end = 0, taken = 0;
    while (end < text.size() && taken < columns - 1) {
        ++end;
        while (end < text.size() && isContinuationByte(text[end])) ++end;
        ++taken;
    }
    return std::string(text.substr(0, end)).append("\u2026");
}

std::size_t labelStride(double slotWidth, double widest, double gap) {
    if (slotWidth <= 0) return 1;
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((widest + gap) / slotWidth)));
}

}  // namespace kestrune
