// Any bytes through the number rules and the level computation: no crash,
// no sanitizer report, and text written from a number reads back to it.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/levels.h"
#include "calc/number_rules.h"

namespace {

// Significant digits of the shortest text that reads back to the value.
int shortestSignificantDigits(double value) {
    std::array<char, 64> buffer{};
    // The scientific form pads with no zeros, so each digit before the 'e' is significant: 1500
    // comes out as 1.5e+03 and counts 2.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::scientific);
    int digits = 0;
    // Stops at the 'e' so the exponent's digits are not counted; zero, written 0e+00, counts 1.
    for (const char* c = buffer.data(); c < result.ptr && *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9') ++digits;
    }
    return digits;
}

// The shortcuts must write what the plain rules write.
void checkFastPaths(double value) {
    std::array<char, kestrune::kMaxNumberTextLength> fast{}, exact{};
    const std::size_t fastLength = kestrune::writeNumberText(value, fast.data());
    const std::size_t exactLength = kestrune::writeNumberTextExact(value, exact.data());
    if (std::string_view(fast.data(), fastLength) != std::string_view(exact.data(), exactLength)) std::abort();
    for (const int decimals : {2, 4}) {
        const std::size_t levelLength = kestrune::writeLevelText(value, decimals, fast.data());
        const std::size_t ruleLength =
            kestrune::writeNumberTextExact(kestrune::roundToDecimals(value, decimals), exact.data());
        if (std::string_view(fast.data(), levelLength) != std::string_view(exact.data(), ruleLength)) std::abort();
    }
}

// Prices read from plain decimals: the shortcuts from their digits must
// give what the rules through the texts give.
void checkDigitShortcuts(std::string_view highText, std::string_view lowText, std::string_view closeText) {
    kestrune::PriceDigits digits;
    // The || stops at the first text that is not a plain decimal and leaves the later members
    // unfilled, so the digits may be used only past this return.
    if (!kestrune::readPlainDecimal(highText, digits.high) || !kestrune::readPlainDecimal(lowText, digits.low) ||
        !kestrune::readPlainDecimal(closeText, digits.close)) {
        return;
    }
    const double high = kestrune::valueOf(digits.high), low = kestrune::valueOf(digits.low),
                 close = kestrune::valueOf(digits.close);
    // An empty optional also differs from a number, so this aborts when the text reader refuses
    // what the digit reader took, as well as when the two values differ.
    if (kestrune::textToNumber(closeText) != close) std::abort();
    const std::optional<double> byTheRule = kestrune::pivotPoint(high, low, close);
    const std::optional<double> fromDigits = kestrune::pivotPoint(high, low, close, &digits);
    // Both must give a pivot or neither; with that settled, testing one is enough to dereference
    // both below.
    if (byTheRule.has_value() != fromDigits.has_value()) std::abort();
    // Compared as bytes, since == would let 0.0 pass for -0.0.
    if (byTheRule && std::memcmp(&*byTheRule, &*fromDigits, sizeof(double)) != 0) std::abort();
    const std::optional<int> precision = kestrune::displayPrecisionFromDigits(digits.close);
    if (precision && *precision != kestrune::displayPrecision(close)) std::abort();
}

void checkRoundTrip(double value) {
    const std::optional<double> readBack = kestrune::textToNumber(kestrune::numberToText(value));
    // A decimal of up to 15 significant digits survives the trip through a double, so its text
    // must read back to the same value. Longer ones are let off: 0.1 + 0.2 needs 17 digits,
    // 0.30000000000000004.
    if (shortestSignificantDigits(value) <= 15 && (!readBack || *readBack != value)) {
        if (!(value == 0.0 && readBack && *readBack == 0.0)) std::abort();
    }
}

}  // namespace

// Uses the same bytes twice: whole, as one number, then split at the first two bars as high, low
// and close. Bytes refused as one number still reach the second use.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> value = kestrune::textToNumber(text);
    if (value) {
        checkRoundTrip(*value);
        checkFastPaths(*value);
        std::array<char, kestrune::kMaxNumberTextLength> text{};
        for (const int decimals : {2, 4}) (void)kestrune::writeLevelText(*value, decimals, text.data());
        (void)kestrune::displayPrecision(*value);
    }

    // Three prices separated by '|' through the whole calculation.
    const std::size_t first = text.find('|');
    // A missing first bar passes its npos on, so the one test below covers both bars.
    const std::size_t second = first == std::string_view::npos ? first : text.find('|', first + 1);
    if (second == std::string_view::npos) return 0;
    // "3|1|2" has its bars at 1 and 3, which gives "3", "1" and "2". A third bar would stay in the
    // close text.
    const auto high = kestrune::textToNumber(text.substr(0, first));
    const auto low = kestrune::textToNumber(text.substr(first + 1, second - first - 1));
    const auto close = kestrune::textToNumber(text.substr(second + 1));
    // Can run before the refusal below because it reads the texts itself and returns when one is
    // not a plain decimal.
    checkDigitShortcuts(text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1));
    if (!high || !low || !close) return 0;
    if (const auto levels = kestrune::computeLevels(*high, *low, *close)) {
        const int decimals = kestrune::displayPrecision(*close);
        std::array<char, kestrune::kMaxNumberTextLength> text{};
        for (const double level : levels->values) {
            if (!std::isfinite(level)) std::abort();
            (void)kestrune::writeLevelText(level, decimals, text.data());
        }
        (void)kestrune::statusText(*close, (*levels)[kestrune::Level::P]);
    }
    return 0;
}
