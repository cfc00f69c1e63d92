#include "number_rules.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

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

}  // namespace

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
