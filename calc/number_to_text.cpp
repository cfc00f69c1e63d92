#include "number_rules.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kestrune {
namespace {

constexpr int kSignificantDigits = 15;
constexpr int kLowestPositionalPower = -4;
constexpr int kHighestPositionalPower = 14;

// The magnitude rounded to 15 significant digits, trailing zeros dropped.
struct Digits {
    std::string digits;  // at least one, the first non-zero
    int power = 0;       // decimal power of the first digit
};

Digits roundedDigits(double magnitude) {
    // "d.dddddddddddddde+XXX" holds at most 22 characters.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t exponentAt = text.find('e');

    Digits rounded;
    for (const char c : text.substr(0, exponentAt)) {
        if (c != '.') rounded.digits.push_back(c);
    }
    while (rounded.digits.size() > 1 && rounded.digits.back() == '0') rounded.digits.pop_back();
    rounded.power = std::atoi(text.data() + exponentAt + 1);
    return rounded;
}

std::string positional(const Digits& rounded) {
    const int digitCount = static_cast<int>(rounded.digits.size());
    if (rounded.power < 0) {
        return "0." + std::string(static_cast<std::size_t>(-rounded.power - 1), '0') + rounded.digits;
    }
    const int integerCount = rounded.power + 1;
    if (digitCount <= integerCount) {
        return rounded.digits + std::string(static_cast<std::size_t>(integerCount - digitCount), '0');
    }
    return rounded.digits.substr(0, static_cast<std::size_t>(integerCount)) + "." +
           rounded.digits.substr(static_cast<std::size_t>(integerCount));
}

std::string exponential(const Digits& rounded) {
    std::string text(1, rounded.digits.front());
    if (rounded.digits.size() > 1) text += "." + rounded.digits.substr(1);
    text += rounded.power < 0 ? "E-" : "E+";
    const int powerMagnitude = std::abs(rounded.power);
    if (powerMagnitude < 10) text += '0';
    text += std::to_string(powerMagnitude);
    return text;
}

}  // namespace

std::string numberToText(double value) {
    if (value == 0.0) return "0";
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    const Digits rounded = roundedDigits(std::fabs(value));
    const bool isPositional =
        rounded.power >= kLowestPositionalPower && rounded.power <= kHighestPositionalPower;
    const std::string magnitudeText = isPositional ? positional(rounded) : exponential(rounded);
    return value < 0 ? "-" + magnitudeText : magnitudeText;
}

}  // namespace kestrune
