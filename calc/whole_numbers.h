// Whole numbers as dates and times need them: a division that rounds
// down, for moments before 1970, and a number written in a fixed count of
// digits, leading zeros and all.
#pragma once

#include <concepts>

namespace kestrune {

// value / divisor rounded toward minus infinity (divisor > 0).
template <std::integral Whole>
constexpr Whole floorDivide(Whole value, Whole divisor) {
    const Whole quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

// Writes the last `width` decimal digits of `value` (at least 0) into
// `out`; returns the end of what it wrote.
constexpr char* writeDigits(int value, int width, char* out) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

}  // namespace kestrune
