#include "number_rules.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace kestrune {
namespace {

constexpr int kSignificantDigits = 15;
constexpr int kLowestPositionalPower = -4;
constexpr int kHighestPositionalPower = 14;

// Significant digits of a magnitude, trailing zeros dropped.
struct Digits {
    std::array<char, 20> digits{};
    int count = 0;  // at least one, the first non-zero
    int power = 0;  // decimal power of the first digit
};

// Reads to_chars' scientific form "d.ddde+XX".
Digits fromScientific(const char* first, const char* last) {
    Digits parsed;
    const char* c = first;
    for (; c < last && *c != 'e'; ++c) {
        if (*c != '.') parsed.digits[static_cast<std::size_t>(parsed.count++)] = *c;
    }
    while (parsed.count > 1 && parsed.digits[static_cast<std::size_t>(parsed.count - 1)] == '0') --parsed.count;
    ++c;  // 'e'
    const bool negative = *c == '-';
    ++c;
    int power = 0;
    for (; c < last; ++c) power = power * 10 + (*c - '0');
    parsed.power = negative ? -power : power;
    return parsed;
}

Digits fifteenDigits(double magnitude) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    return fromScientific(buffer.data(), result.ptr);
}

// When the shortest text that reads back to a normal double has at most 15
// digits, it is also the double rounded to 15 digits: the double's unit in
// the last place is under a quarter of the 15-digit spacing, so no other
// 15-digit number lies as near. It is found far faster. Subnormals carry
// fewer bits and take the long way.
bool shortestDigits(double magnitude, Digits& digits) {
    if (magnitude < std::numeric_limits<double>::min()) return false;
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
    digits = fromScientific(buffer.data(), result.ptr);
    return digits.count <= kSignificantDigits;
}

char* put(char* out, const char* text, int count) {
    std::memcpy(out, text, static_cast<std::size_t>(count));
    return out + count;
}

char* writePositional(char* out, const Digits& rounded) {
    const char* digits = rounded.digits.data();
    if (rounded.power < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int zeros = -rounded.power - 1; zeros > 0; --zeros) *out++ = '0';
        return put(out, digits, rounded.count);
    }
    const int integerCount = rounded.power + 1;
    if (rounded.count <= integerCount) {
        out = put(out, digits, rounded.count);
        for (int zeros = integerCount - rounded.count; zeros > 0; --zeros) *out++ = '0';
        return out;
    }
    out = put(out, digits, integerCount);
    *out++ = '.';
    return put(out, digits + integerCount, rounded.count - integerCount);
}

char* writeExponential(char* out, const Digits& rounded) {
    *out++ = rounded.digits[0];
    if (rounded.count > 1) {
        *out++ = '.';
        out = put(out, rounded.digits.data() + 1, rounded.count - 1);
    }
    *out++ = 'E';
    *out++ = rounded.power < 0 ? '-' : '+';
    const int magnitude = std::abs(rounded.power);
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

std::size_t writeSpecial(double value, char* out) {
    if (value == 0.0) return static_cast<std::size_t>(put(out, "0", 1) - out);
    if (std::isnan(value)) return static_cast<std::size_t>(put(out, "NaN", 3) - out);
    return value < 0 ? static_cast<std::size_t>(put(out, "-Infinity", 9) - out)
                     : static_cast<std::size_t>(put(out, "Infinity", 8) - out);
}

std::size_t writeDigits(double value, const Digits& rounded, char* out) {
    char* end = out;
    if (value < 0) *end++ = '-';
    const bool isPositional =
        rounded.power >= kLowestPositionalPower && rounded.power <= kHighestPositionalPower;
    end = isPositional ? writePositional(end, rounded) : writeExponential(end, rounded);
    return static_cast<std::size_t>(end - out);
}

}  // namespace

std::size_t writeNumberTextExact(double value, char* out) {
    if (value == 0.0 || !std::isfinite(value)) return writeSpecial(value, out);
    return writeDigits(value, fifteenDigits(std::fabs(value)), out);
}

std::size_t writeNumberText(double value, char* out) {
    if (value == 0.0 || !std::isfinite(value)) return writeSpecial(value, out);
    const double magnitude = std::fabs(value);
    Digits rounded;
    if (!shortestDigits(magnitude, rounded)) rounded = fifteenDigits(magnitude);
    return writeDigits(value, rounded, out);
}

std::string numberToText(double value) {
    std::array<char, kMaxNumberTextLength> buffer{};
    return std::string(buffer.data(), writeNumberText(value, buffer.data()));
}

}  // namespace kestrune
