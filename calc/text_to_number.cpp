#include "number_rules.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "byte_words.h"
#include "powers_of_ten.h"

namespace kestrune {
namespace {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The extent of the number inside the text, and the decimal power of its
// first significant digit, which tells overflow from underflow.
struct Scan {
    std::size_t begin = 0;  // first character after the sign
    std::size_t end = 0;    // one past the last character of the number
    bool negative = false;
    bool hasDigit = false;
    bool allZero = true;
    std::int64_t leadingPower = 0;
};

// Exponents are clamped far outside the double range, so that no count of
// digits can overflow the arithmetic below.
constexpr std::int64_t kExponentClamp = 1'000'000'000;

std::int64_t readExponentDigits(std::string_view text, std::size_t& pos) {
    std::int64_t exponent = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        if (exponent < kExponentClamp) exponent = exponent * 10 + (text[pos] - '0');
        ++pos;
    }
    return exponent;
}

Scan scanNumber(std::string_view text) {
    Scan scan;
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        scan.negative = text[pos] == '-';
        ++pos;
    }
    scan.begin = pos;

    bool seenPoint = false;
    std::int64_t integerDigitsAfterLead = 0;  // significant digits before the point
    std::int64_t fractionZerosBeforeLead = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (isDigit(c)) {
            scan.hasDigit = true;
            if (c != '0') scan.allZero = false;
            if (!seenPoint) {
                if (!scan.allZero && integerDigitsAfterLead < kExponentClamp) ++integerDigitsAfterLead;
            } else if (scan.allZero && fractionZerosBeforeLead < kExponentClamp) {
                ++fractionZerosBeforeLead;
            }
        } else {
            break;
        }
    }
    scan.end = pos;
    if (!scan.hasDigit) return scan;

    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        std::size_t expPos = pos + 1;
        bool expNegative = false;
        if (expPos < text.size() && (text[expPos] == '+' || text[expPos] == '-')) {
            expNegative = text[expPos] == '-';
            ++expPos;
        }
        if (expPos < text.size() && isDigit(text[expPos])) {
            const std::int64_t exponent = readExponentDigits(text, expPos);
            scan.leadingPower = expNegative ? -exponent : exponent;
            scan.end = expPos;
        }
    }
    scan.leadingPower += integerDigitsAfterLead > 0 ? integerDigitsAfterLead - 1
                                                    : -(fractionZerosBeforeLead + 1);
    return scan;
}

// The bytes of a text of 1 to 8 characters, the first in the lowest byte,
// zeros above.
std::uint64_t bytesOf(const char* text, std::size_t size) {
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

// readPlainDecimal for texts of 1 to 8 characters, all at once.
bool readShortPlainDecimal(std::string_view text, double& value) {
    const std::size_t size = text.size();
    const std::uint64_t used = size == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
    std::uint64_t word = bytesOf(text.data(), size);
    const std::uint64_t points = zeroBytes(word ^ (kEachByte * '.')) & used;
    if ((points & (points - 1)) != 0) return false;  // two points
    std::size_t digits = size;
    std::size_t fractionDigits = 0;
    if (points != 0) {
        const std::size_t point = static_cast<std::size_t>(std::countr_zero(points)) / 8;
        const std::uint64_t below = (std::uint64_t{1} << (8 * point)) - 1;
        word = (word & below) | ((word >> 8) & ~below);
        digits = size - 1;
        fractionDigits = size - point - 1;
        if (digits == 0) return false;
    }
    const std::uint64_t digitBytes = digits == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * digits)) - 1;
    // Each used byte 0x30 to 0x39.
    const std::uint64_t values = word & (kEachByte * 0x0F) & digitBytes;
    const bool allDigits = (word & (kEachByte * 0xF0) & digitBytes) == (kEachByte * 0x30 & digitBytes) &&
                           ((values + kEachByte * 0x06) & (kEachByte * 0xF0)) == 0;
    if (!allDigits) return false;
    // Below 10^8, so the signed conversion is exact and takes one instruction.
    const auto mantissa = static_cast<std::int64_t>(eightDigits(values << (8 * (8 - digits))));
    value = static_cast<double>(mantissa) / kExactPowersOfTen[fractionDigits];
    return true;
}

}  // namespace

// An integer below 2^53 over an exact power of ten: one correctly rounded
// division.
bool readPlainDecimal(std::string_view text, double& value) {
    // More than 20 characters hold more than 19 digits.
    const std::size_t size = text.size();
    if (size == 0 || size > 20) return false;
    if (std::endian::native == std::endian::little && size <= 8) return readShortPlainDecimal(text, value);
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
    const std::size_t fractionDigits = hasPoint ? size - point - 1 : 0;
    value = static_cast<double>(mantissa) / kExactPowersOfTen[fractionDigits];
    return true;
}

std::optional<double> textToNumber(std::string_view text) {
    if (const std::optional<double> plain = readPlainDecimal(text)) return plain;
    const Scan scan = scanNumber(text);
    if (!scan.hasDigit || scan.allZero) return scan.negative && scan.hasDigit ? -0.0 : 0.0;

    const char* const first = text.data() + scan.begin;
    const char* const last = text.data() + scan.end;
    double magnitude = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (scan.leadingPower > 0) return std::nullopt;
        magnitude = 0.0;  // below the smallest subnormal: the nearest double is zero
    } else if (ec != std::errc() || ptr != last) {
        return 0.0;  // cannot happen for a scanned number; read as no number
    }
    return scan.negative ? -magnitude : magnitude;
}

}  // namespace kestrune
