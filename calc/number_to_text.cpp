#include "number_rules.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "powers_of_ten.h"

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

// A magnitude rounded to 15 significant digits: the integer m (10^14 to
// 10^15) times 10^-scale.
struct Rounded15 {
    std::uint64_t m = 0;
    int scale = 0;
};

// The 15-digit rounding by one exact power of ten and one multiplication.
// The product p lies below 2^50, so it is off the exact product by at most
// 1/16; unless p lies that near a half-way point its nearest integer is the
// exact one. Near a half-way point, outside 1E-8 to 1E+15, and for
// subnormals this gives up and the exact digits are worked out instead.
std::optional<Rounded15> roundTo15(double magnitude) {
    if (!(magnitude >= 1e-8 && magnitude < 1e15)) return std::nullopt;
    const int binaryExponent = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52) - 1023;
    // floor(log10(magnitude)), give or take one: corrected below.
    int scale = 14 - static_cast<int>(std::floor(binaryExponent * 0.30102999566398120));
    double p = 0.0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (scale < 0 || scale > 22) return std::nullopt;
        p = magnitude * kExactPowersOfTen[static_cast<std::size_t>(scale)];
        if (p < 1e14) {
            ++scale;
        } else if (p >= 1e15) {
            --scale;
        } else {
            break;
        }
    }
    if (!(p >= 1e14 && p < 1e15)) return std::nullopt;
    const auto below = static_cast<std::uint64_t>(p);
    const double fraction = p - static_cast<double>(below);
    if (fraction > 0.43 && fraction < 0.57) return std::nullopt;
    Rounded15 rounded{fraction > 0.5 ? below + 1 : below, scale};
    if (rounded.m == 1'000'000'000'000'000) {
        rounded.m /= 10;
        if (--rounded.scale < 0) return std::nullopt;
    }
    return rounded;
}

Digits digitsOf(const Rounded15& rounded) {
    Digits digits;
    char* const first = digits.digits.data();
    const int count = static_cast<int>(std::to_chars(first, first + digits.digits.size(), rounded.m).ptr - first);
    digits.power = count - 1 - rounded.scale;
    digits.count = count;
    while (digits.count > 1 && first[digits.count - 1] == '0') --digits.count;
    return digits;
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
    const std::optional<Rounded15> rounded = roundTo15(magnitude);
    return writeDigits(value, rounded ? digitsOf(*rounded) : fifteenDigits(magnitude), out);
}

int decimalsInText(double value) {
    const double magnitude = std::fabs(value);
    if (value != 0.0 && std::isfinite(value)) {
        if (const std::optional<Rounded15> rounded = roundTo15(magnitude)) {
            // m has 15 digits, so the first stands at 10^(14 - scale); the
            // text is positional down to 10^-4.
            if (rounded->scale > 18) return -1;
            // Trailing zeros of m are no decimals of the text.
            std::uint64_t m = rounded->m;
            int decimals = rounded->scale;
            for (const auto& [power, zeros] : {std::pair<std::uint64_t, int>{100'000'000, 8}, {10'000, 4}, {100, 2}, {10, 1}}) {
                if (m % power == 0) {
                    m /= power;
                    decimals -= zeros;
                }
            }
            return decimals < 0 ? 0 : decimals;
        }
    }
    std::array<char, kMaxNumberTextLength> text{};
    const std::string_view written(text.data(), writeNumberText(value, text.data()));
    if (written.find('E') != std::string_view::npos) return -1;
    const std::size_t point = written.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(written.size() - point - 1);
}

std::optional<double> textRoundTrip(double value) {
    if (value == 0.0) return 0.0;
    // Reading m·10^-scale back is one correctly rounded division of two
    // exact doubles.
    if (const std::optional<Rounded15> rounded = roundTo15(std::fabs(value))) {
        const double readBack =
            static_cast<double>(rounded->m) / kExactPowersOfTen[static_cast<std::size_t>(rounded->scale)];
        return value < 0 ? -readBack : readBack;
    }
    std::array<char, kMaxNumberTextLength> text{};
    return textToNumber(std::string_view(text.data(), writeNumberText(value, text.data())));
}

std::string numberToText(double value) {
    std::array<char, kMaxNumberTextLength> buffer{};
    return std::string(buffer.data(), writeNumberText(value, buffer.data()));
}

}  // namespace kestrune
