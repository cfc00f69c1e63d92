// A level rounded to 2 or 4 places and written, with integer arithmetic
// and few branches: what every row of levels spends most of its time on.
// The text is the rule's (levels.h, writeLevelText): the rounded double
// written with 15 significant digits, trailing zeros dropped.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kestrune {

// The rule itself, for the levels the shortcut below leaves to it.
char* writeRoundedLevelByTheRule(double level, int places, char* out);

namespace fixed_decimals {

// "00" to "99".
inline constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// For each pair of places 00 to 99: its two digits, and how many of them
// are shown once trailing zeros are dropped.
struct FractionPair {
    std::array<char, 2> digits;
    std::uint8_t shown;
};

inline constexpr auto kFractionPairs = [] {
    std::array<FractionPair, 100> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[i] = {{static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)},
                    static_cast<std::uint8_t>(i == 0 ? 0 : i % 10 == 0 ? 1 : 2)};
    }
    return pairs;
}();

// The fraction (below 10^Places) after a point, trailing zeros dropped;
// nothing when it is zero. The point and all the places are written
// whatever is shown: the end returned cuts the text.
template <int Places>
char* writeFraction(std::uint32_t fraction, char* out) {
    *out = '.';
    if constexpr (Places == 2) {
        const FractionPair& pair = kFractionPairs[fraction];
        std::memcpy(out + 1, pair.digits.data(), 2);
        return out + pair.shown + (pair.shown > 0);
    } else {
        const FractionPair& high = kFractionPairs[fraction / 100];
        const FractionPair& low = kFractionPairs[fraction % 100];
        std::memcpy(out + 1, high.digits.data(), 2);
        std::memcpy(out + 3, low.digits.data(), 2);
        const unsigned shown = low.shown > 0 ? 2u + low.shown : high.shown;
        return out + shown + (shown > 0);
    }
}

// The integer part, written; at most 13 digits (a level below 10^15 / 100).
inline char* writeIntegerPart(std::uint64_t integer, char* out) {
    if (integer < 10) {
        *out = static_cast<char>('0' + integer);
        return out + 1;
    }
    if (integer < 100) {
        std::memcpy(out, &kDigitPairs[2 * integer], 2);
        return out + 2;
    }
    int count = 3;
    for (std::uint64_t rest = integer / 1000; rest > 0; rest /= 10) ++count;
    char* at = out + count;
    for (; integer >= 100; integer /= 100) {
        at -= 2;
        std::memcpy(at, &kDigitPairs[2 * (integer % 100)], 2);
    }
    if (integer >= 10) {
        std::memcpy(out, &kDigitPairs[2 * integer], 2);
    } else {
        *out = static_cast<char>('0' + integer);
    }
    return out + count;
}

}  // namespace fixed_decimals

// `level` rounded to Places (2 or 4) decimals, ties to even, written into
// `out` (room for 24 characters, of which it may fill up to 19, more than
// the text); returns the end of the text.
//
// Why it is the rule's text: with k the nearest integer to level · 10^P,
// the rounded level is the double nearest to k / 10^P. While |k| < 10^15,
// that decimal has at most 15 significant digits, so the 15-digit text of
// the double is k / 10^P itself: k's digits with the point put in, its
// trailing zeros dropped, "0" for k = 0 (a rounded -0 too). Larger levels
// take the rule.
template <int Places>
[[gnu::always_inline]] inline char* writeFixedDecimals(double level, char* out) {
    static_assert(Places == 2 || Places == 4);
    constexpr double kScale = Places == 2 ? 100.0 : 10000.0;
    constexpr std::uint32_t kUnit = Places == 2 ? 100 : 10000;
    // |nearest(x)| < 10^15 exactly when |x| < 10^15 - 1/2 (a double: the
    // doubles there are 1/8 apart); false for NaN.
    constexpr double kLargestRounded = 999999999999999.5;
    const double scaled = level * kScale;
    if (!(std::fabs(scaled) < kLargestRounded)) [[unlikely]] {
        return writeRoundedLevelByTheRule(level, Places, out);
    }
    // Below 2^51 in magnitude, adding 1.5 · 2^52 rounds x to an integer
    // (to nearest, ties to even, as every operation here) and leaves it in
    // the low bits of the sum.
    constexpr double kRoundingBias = 6755399441055744.0;
    const std::int64_t k = std::bit_cast<std::int64_t>(scaled + kRoundingBias) -
                           std::bit_cast<std::int64_t>(kRoundingBias);
    // Levels below zero are rare, and come in runs: a branch costs less
    // than working the sign in on every level.
    std::uint64_t magnitude = static_cast<std::uint64_t>(k);
    if (k < 0) [[unlikely]] {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    // The quotient once, its remainder from it (else it is worked out twice).
    const std::uint64_t integer = magnitude / kUnit;
    const auto fraction = static_cast<std::uint32_t>(magnitude - integer * kUnit);
    char* const end = fixed_decimals::writeIntegerPart(integer, out);
    return fixed_decimals::writeFraction<Places>(fraction, end);
}

}  // namespace kestrune
