// The three rules by which prices and levels pass between text and number.
// Each is locale-independent: the decimal point is always ".".
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plain_decimals.h"

namespace kestrune {

// Reads the leading number of a text: leading spaces, an optional sign,
// digits with at most one ".", an optional exponent ("E"/"e", sign, digits).
// Anything after the number is ignored; a text with no digit reads as 0.
// The result is the nearest double (ties to even), or nullopt when the number
// lies beyond the largest finite double (overflow).
std::optional<double> textToNumber(std::string_view text);

// The common case of textToNumber, a plain decimal (plain_decimals.h),
// read at once.
inline std::optional<double> readPlainDecimal(std::string_view text) {
    double value = 0.0;
    if (!readPlainDecimal(text, value)) return std::nullopt;
    return value;
}

// Writes a finite double with at most 15 significant digits, positional for
// magnitudes from 1E-4 up to 1E+15, exponent form ("1.5E+17") otherwise.
// Zero of either sign is "0".
std::string numberToText(double value);

// The longest text numberToText writes: "-1.23456789012346E-308".
inline constexpr std::size_t kMaxNumberTextLength = 24;

// numberToText into `out` (room for kMaxNumberTextLength characters);
// returns the length. Allocates nothing.
std::size_t writeNumberText(double value, char* out);

// How many digits follow the point in numberToText(value): 0 when it has
// none, -1 for the exponent form.
int decimalsInText(double value);

// The value written by numberToText and read back by textToNumber, which
// cuts it to 15 significant digits. nullopt when that reads back beyond the
// largest double.
std::optional<double> textRoundTrip(double value);

// The same rule without the shortcut through the shortest round-trip
// digits: always rounds the exact value to 15 digits. Slower; the yardstick
// for writeNumberText.
std::size_t writeNumberTextExact(double value, char* out);

// Nearest integer, ties to even. Adding and taking away 2^52 leaves no
// bits below the units, and the addition rounds to nearest, ties to even,
// like every other operation here (the default rounding, which nothing in
// the program changes).
inline double nearestIntegerTiesToEven(double x) {
    constexpr double kTwoTo52 = 4503599627370496.0;
    // From 2^52 on every double is an integer (and NaN stays NaN); a zero
    // keeps its sign.
    if (!(x < kTwoTo52 && x > -kTwoTo52) || x == 0.0) return x;
    // The magnitude rounded, its sign put back: -0.5 goes to -0. Branches,
    // not std::copysign: one C library's copysign moves the double through
    // the integer registers, which costs every level text dearly.
    return x > 0.0 ? (x + kTwoTo52) - kTwoTo52 : -((kTwoTo52 - x) - kTwoTo52);
}

// Rounds x to `decimals` places: x * 10^decimals to the nearest integer,
// ties to even, divided back. A zero result is an unsigned zero.
double roundToDecimals(double x, int decimals);

}  // namespace kestrune
