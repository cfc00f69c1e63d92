// Plain decimals: texts of nothing but digits with at most one point, as
// almost every price is written. Read at once, inline, since a history
// holds millions of them; their digits are kept, for the shortcuts that
// work from them (the pivot's sum, the close's decimals).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "byte_words.h"
#include "powers_of_ten.h"

namespace kestrune {

// The value mantissa / 10^decimals, exactly as written: mantissa below
// 2^53, decimals at most 19.
struct PlainDecimal {
    std::uint64_t mantissa = 0;
    int decimals = 0;
};

// The nearest double to the decimal: one correctly rounded division of
// two exact doubles. (The mantissa, below 2^53, goes through the signed
// conversion, exact too and one instruction.)
inline double valueOf(PlainDecimal decimal) {
    return static_cast<double>(static_cast<std::int64_t>(decimal.mantissa)) /
           kExactPowersOfTen[static_cast<std::size_t>(decimal.decimals)];
}

namespace plain_decimals_detail {

// The bytes of a text of 1 to 8 characters, the first in the lowest byte,
// zeros above.
inline std::uint64_t bytesOf(const char* text, std::size_t size) {
    const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i); };
    if (size < 4) return byte(0) | byte(size / 2) | byte(size - 1);
    std::uint32_t first, last;  // overlapping when size < 8
    std::memcpy(&first, text, 4);
    std::memcpy(&last, text + size - 4, 4);
    return std::uint64_t{first} | (std::uint64_t{last} << (8 * (size - 4)));
}

// Eight digit values, the first in the lowest byte, as one number: the
// eight-digits-at-once technique Daniel Lemire published ("Quickly parsing
// eight digits", 2018), as simdjson and fast_float use it.
constexpr std::uint64_t eightDigits(std::uint64_t digits) {
    digits = digits * 10 + (digits >> 8);  // pairs
    return (((digits & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
            (((digits >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
           32;
}

// The bytes of a text of 1 to 8 characters, their digit bits flipped, at
// the top of a word, so that the zeros below stand for leading zero digits.
inline std::uint64_t valuesOf(std::string_view text) {
    const std::size_t size = text.size();
    return (bytesOf(text.data(), size) ^ (kEachByte * '0')) << (64 - 8 * size);
}

// The high bit of each byte of such a word that is not a digit: each byte
// is below 10 exactly when it is a digit (or one of the zeros below the
// text); adding 0x76 sets the high bit of every other byte (and may carry
// into the next, but only from a byte that is flagged already, so a carry
// can add flags but never hide one). A plain decimal has no flag, or one,
// on its point.
constexpr std::uint64_t notDigitsOf(std::uint64_t values) {
    return (values | (values + kEachByte * 0x76)) & (kEachByte * 0x80);
}

// The lowest bit of the byte flagged, where one is.
constexpr unsigned flaggedByteAt(std::uint64_t notDigits) {
    return static_cast<unsigned>(std::countr_zero(notDigits)) - 7;
}

// Whether the flagged byte at `pointAt` is the text's only one, a point,
// and not all of it.
constexpr bool isOnePoint(std::uint64_t values, std::uint64_t notDigits, unsigned pointAt, std::size_t size) {
    return (notDigits & (notDigits - 1)) == 0 && ((values >> pointAt) & 0xFF) == ('.' ^ '0') && size > 1;
}

// The digits below the point at `pointAt` moved up over it.
constexpr std::uint64_t withoutPoint(std::uint64_t values, unsigned pointAt) {
    const std::uint64_t below = (std::uint64_t{1} << pointAt) - 1;
    return (values & (~below << 8)) | ((values & below) << 8);
}

// For texts of 1 to 8 characters, all at once.
inline bool readShort(std::string_view text, PlainDecimal& decimal) {
    std::uint64_t values = valuesOf(text);
    const std::uint64_t notDigits = notDigitsOf(values);
    int fractionDigits = 0;
    if (notDigits != 0) {
        const unsigned pointAt = flaggedByteAt(notDigits);
        if (!isOnePoint(values, notDigits, pointAt, text.size())) return false;
        values = withoutPoint(values, pointAt);
        fractionDigits = 7 - static_cast<int>(pointAt / 8);
    }
    decimal = {eightDigits(values), fractionDigits};
    return true;
}

// For longer texts, digit by digit.
inline bool readLong(std::string_view text, PlainDecimal& decimal) {
    const std::size_t size = text.size();
    std::uint64_t mantissa = 0;
    std::size_t point = size;  // none yet
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        if (digit < 10) {
            mantissa = mantissa * 10 + digit;
        } else if (text[i] == '.' && point == size) {
            point = i;
        } else {
            return false;
        }
    }
    const bool hasPoint = point != size;
    const std::size_t digits = size - hasPoint;
    if (digits == 0 || digits > 19 || mantissa >= (std::uint64_t{1} << 53)) return false;
    decimal = {mantissa, static_cast<int>(hasPoint ? size - point - 1 : 0)};
    return true;
}

}  // namespace plain_decimals_detail

// A text of 1 to 8 characters as a plain decimal before its digits are
// made one number: `values` as readShort first lays them out, `pointAt` the
// lowest bit of its point's byte there, 64 when it has none.
struct ShortDigits {
    std::uint64_t values = 0;
    unsigned pointAt = 64;
};

// Three plain decimals of 1 to 8 characters with their points, if any, in
// the same place (as many digits after each), into `digits`; false for any
// other texts (and any texts at all where words are not laid out
// little-endian). Checked together: a plain decimal has no byte flagged, or
// its point's alone, so that the three must have the same flags, and one
// look at the byte flagged serves them all.
inline bool readShortDigitsAlike(const std::array<std::string_view, 3>& texts, std::array<ShortDigits, 3>& digits) {
    using namespace plain_decimals_detail;
    const std::size_t a = texts[0].size(), b = texts[1].size(), c = texts[2].size();
    if (std::endian::native != std::endian::little || ((a - 1) | (b - 1) | (c - 1)) >= 8) return false;
    const std::uint64_t x = valuesOf(texts[0]), y = valuesOf(texts[1]), z = valuesOf(texts[2]);
    const std::uint64_t notDigits = notDigitsOf(x);
    if (notDigitsOf(y) != notDigits || notDigitsOf(z) != notDigits) return false;
    unsigned pointAt = 64;
    if (notDigits != 0) {
        pointAt = flaggedByteAt(notDigits);
        const std::uint64_t point = std::uint64_t{'.' ^ '0'} << pointAt;
        const std::uint64_t notPoints = (x ^ point) | (y ^ point) | (z ^ point);
        const bool points = (notDigits & (notDigits - 1)) == 0 && ((notPoints >> pointAt) & 0xFF) == 0;
        // Each with a digit besides its point.
        if (!points || a == 1 || b == 1 || c == 1) return false;
    }
    digits = {ShortDigits{x, pointAt}, ShortDigits{y, pointAt}, ShortDigits{z, pointAt}};
    return true;
}

inline PlainDecimal decimalOf(ShortDigits digits) {
    using namespace plain_decimals_detail;
    if (digits.pointAt == 64) return {eightDigits(digits.values), 0};
    return {eightDigits(withoutPoint(digits.values, digits.pointAt)), 7 - static_cast<int>(digits.pointAt / 8)};
}

// A text of 1 to 19 digits with at most one point whose digits form an
// integer below 2^53, into `decimal`; false for any other text, which
// textToNumber then reads the long way.
inline bool readPlainDecimal(std::string_view text, PlainDecimal& decimal) {
    // More than 20 characters hold more than 19 digits.
    const std::size_t size = text.size();
    if (std::endian::native == std::endian::little && size - 1 < 8) return plain_decimals_detail::readShort(text, decimal);
    if (size == 0 || size > 20) return false;
    return plain_decimals_detail::readLong(text, decimal);
}

// The same text's value. (A flag and a value apart, not an optional:
// returned in one, the flag would have to wait for the division.)
inline bool readPlainDecimal(std::string_view text, double& value) {
    PlainDecimal decimal;
    if (!readPlainDecimal(text, decimal)) return false;
    value = valueOf(decimal);
    return true;
}

}  // namespace kestrune
