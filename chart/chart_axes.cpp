#include "chart/chart_axes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kestrune {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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
    if (decimals >= 0) rough = std::max(rough, std::pow(10.0, -decimals));
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power * 10;
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * power >= rough) {
            step = multiple * power;
            break;
        }
    }
    PriceTicks ticks;
    ticks.step = step;
    const double firstMultiple = std::floor(low / step);
    const double lastMultiple = std::ceil(high / step);
    ticks.first = firstMultiple * step;
    ticks.count = static_cast<int>(std::max(1.0, lastMultiple - firstMultiple)) + 1;
    ticks.decimals = decimals >= 0 ? decimals : std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 15);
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
