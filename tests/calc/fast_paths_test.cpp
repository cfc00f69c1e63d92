// The shortcuts in writing numbers and level texts against the rules they
// stand for, over random and adversarial doubles.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "level_texts.h"
#include "levels.h"
#include "number_rules.h"
#include "plain_decimals.h"
#include "short_copy.h"

namespace kestrune {
namespace {

std::string fast(double value) {
    std::array<char, kMaxNumberTextLength> text{};
    return std::string(text.data(), writeNumberText(value, text.data()));
}

std::string exact(double value) {
    std::array<char, kMaxNumberTextLength> text{};
    return std::string(text.data(), writeNumberTextExact(value, text.data()));
}

std::string fastLevel(double level, int decimals) {
    std::array<char, kMaxNumberTextLength> text{};
    return std::string(text.data(), writeLevelText(level, decimals, text.data()));
}

std::string exactLevel(double level, int decimals) { return exact(roundToDecimals(level, decimals)); }

// The display precision as the rule states it: 2 when the last three
// characters of the close's text begin with its point.
int exactPrecision(double close) {
    const std::string text = exact(close);
    return text[text.size() < 3 ? 0 : text.size() - 3] == '.' ? 2 : 4;
}

std::optional<double> exactRoundTrip(double value) { return textToNumber(exact(value)); }

void expectSameAsTheRules(double value) {
    ASSERT_EQ(fast(value), exact(value)) << std::bit_cast<std::uint64_t>(value);
    ASSERT_EQ(displayPrecision(value), exactPrecision(value)) << value;
    ASSERT_EQ(textRoundTrip(value), exactRoundTrip(value)) << value;
    for (const int decimals : {2, 4}) {
        ASSERT_EQ(fastLevel(value, decimals), exactLevel(value, decimals)) << value << " to " << decimals;
    }
}

// Doubles where shortcuts go wrong if they go wrong anywhere: ties of the
// rounding, the edges of the positional form, 15- and 16-digit values,
// subnormals and the ends of the range.
std::vector<double> adversarial() {
    std::vector<double> values = {0.0, -0.0, DBL_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX, DBL_TRUE_MIN,
                                  std::nextafter(DBL_MIN, 0.0), 1e15, std::nextafter(1e15, 0.0),
                                  999999999999999.4, 999999999999999.5, 99999999999.99995, 1e-4,
                                  std::nextafter(1e-4, 0.0), 0.00015, 1.23445, 0.295, 109.125, 1e14 - 0.5};
    for (int power = -330; power <= 308; ++power) {
        const double p = std::pow(10.0, power);
        for (const double base : {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY), 5 * p, 9.999999999999995 * p})
            values.push_back(base);
    }
    // Half-way points of 2 and 4 decimals and their neighbours.
    for (std::int64_t k = -20000; k <= 20000; k += 7) {
        for (const double scale : {100.0, 10000.0}) {
            const double half = (static_cast<double>(k) + 0.5) / scale;
            for (const double v : {half, std::nextafter(half, 0.0), std::nextafter(half, INFINITY)}) values.push_back(v);
        }
    }
    return values;
}

TEST(FastPathsTest, AdversarialValuesWriteAsTheRuleSays) {
    for (const double value : adversarial()) expectSameAsTheRules(value);
}

TEST(FastPathsTest, RandomValuesWriteAsTheRuleSays) {
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::uniform_real_distribution<double> price(0.0, 200.0);
    std::uniform_int_distribution<int> digits(1, 17);
    for (int i = 0; i < 200000; ++i) {
        const double anyDouble = std::bit_cast<double>(bits(random));
        if (std::isfinite(anyDouble)) expectSameAsTheRules(anyDouble);
        // Prices as traders type them, with one to seventeen digits, their
        // sums and levels made from them.
        const std::string typedText = std::to_string(price(random)).substr(0, static_cast<std::size_t>(digits(random)));
        const double typed = textToNumber(typedText).value();
        expectSameAsTheRules(typed);
        expectSameAsTheRules((typed + price(random)) + typed);
        expectSameAsTheRules((typed - price(random)) * 1.0833333333333333);
    }
}

// Every rounded level of 2 and 4 places from -600 000 to 600 000 steps
// (up to 60 at 4 places: the prices of most pairs): the
// level, and the halfway point to the next with the doubles either side
// of it; then the same around each power of ten up to where the rule
// takes over, 10^15 steps.
TEST(FastPathsTest, EveryFixedDecimalUpToLargeLevelsWritesAsTheRuleSays) {
    const auto expectAround = [](std::int64_t k, double scale, int decimals) {
        const double level = static_cast<double>(k) / scale;
        const double half = (static_cast<double>(k) + 0.5) / scale;
        for (const double value : {level, half, std::nextafter(half, 0.0), std::nextafter(half, INFINITY)}) {
            ASSERT_EQ(fastLevel(value, decimals), exactLevel(value, decimals)) << value << " to " << decimals;
        }
    };
    for (const auto& [decimals, scale] : {std::pair{2, 100.0}, std::pair{4, 10000.0}}) {
        for (std::int64_t k = -600'000; k <= 600'000; ++k) expectAround(k, scale, decimals);
        for (std::int64_t power = 10'000'000; power <= 1'000'000'000'000'000; power *= 10) {
            for (std::int64_t k = power - 3000; k <= power + 3000; ++k) {
                expectAround(k, scale, decimals);
                expectAround(-k, scale, decimals);
            }
        }
    }
}

// A row of levels written at once is each level written alone, a comma
// after each, then the status against the unrounded pivot.
TEST(FastPathsTest, RowOfLevelTextsIsEachLevelWrittenAlone) {
    std::mt19937_64 random(20270102);
    std::uniform_real_distribution<double> price(-3.0, 300.0);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 100000; ++i) {
        MethodLevels levels;
        levels.count = 1 + i % kMaxLevels;
        for (std::size_t l = 0; l < levels.count; ++l) {
            const double any = std::bit_cast<double>(bits(random));
            levels.values[l] = i % 7 == 0 && std::isfinite(any) ? any : price(random);
        }
        levels.pivot = levels.values[0];
        const double close = i % 3 == 0 ? levels.pivot : price(random);
        for (const int decimals : {2, 4, 5}) {
            std::string expected;
            for (std::size_t l = 0; l < levels.count; ++l) expected += fastLevel(levels.values[l], decimals) + ",";
            expected += close > levels.pivot ? "Close > Pivot Point"
                        : close < levels.pivot ? "Close < Pivot Point"
                                               : "Close = Pivot Point";
            std::array<char, kMaxLevelRowLength> row{};
            const std::size_t length = writeLevelTexts(levels, decimals, close, ',', row.data());
            ASSERT_EQ(std::string(row.data(), length), expected) << i << " to " << decimals;
        }
    }
}

// What readPlainDecimal must give: the nearest double of a text of digits
// with at most one point, when it has 1 to 19 digits forming an integer
// below 2^53, and those digits as an integer with the count after the
// point; nothing for any other text.
struct PlainByTheRule {
    double value = 0;
    PlainDecimal decimal;
};

std::optional<PlainByTheRule> plainDecimalByTheRule(std::string_view text) {
    std::size_t points = 0, digits = 0;
    PlainByTheRule plain;
    for (const char c : text) {
        if (c == '.') {
            ++points;
        } else if (c >= '0' && c <= '9') {
            if (++digits <= 19) plain.decimal.mantissa = plain.decimal.mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            plain.decimal.decimals += points == 1;
        } else {
            return std::nullopt;
        }
    }
    if (points > 1 || digits == 0 || digits > 19 || plain.decimal.mantissa >= (std::uint64_t{1} << 53)) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), plain.value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return plain;
}

void expectPlainDecimalByTheRule(const std::string& text) {
    const std::optional<double> got = readPlainDecimal(text);
    const std::optional<PlainByTheRule> expected = plainDecimalByTheRule(text);
    ASSERT_EQ(got.has_value(), expected.has_value()) << '"' << text << '"';
    if (!got) return;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(expected->value)) << text;
    PlainDecimal decimal;
    ASSERT_TRUE(readPlainDecimal(text, decimal)) << text;
    ASSERT_EQ(decimal.mantissa, expected->decimal.mantissa) << text;
    ASSERT_EQ(decimal.decimals, expected->decimal.decimals) << text;
}

TEST(FastPathsTest, PlainDecimalsReadAsTheRuleSays) {
    // Every text of up to five characters over a few telling ones: bytes
    // just outside the digits, and high bytes, whose flag carries into the
    // next byte ('9' ^ 0x80 does not, 0xBA does).
    constexpr std::string_view kAlphabet("019./:\0\xB9\xBA\xFF", 10);
    std::vector<std::string> texts = {""};
    for (std::size_t length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const std::string& text : texts) {
            if (text.size() + 1 != length) continue;
            for (const char c : kAlphabet) longer.push_back(text + c);
        }
        for (const std::string& text : longer) expectPlainDecimalByTheRule(text);
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    // Every text of six to eight characters with its point anywhere or
    // none, over digits that tell the places apart.
    for (std::size_t length = 6; length <= 8; ++length) {
        const std::string digits = std::string("73918246").substr(0, length);
        expectPlainDecimalByTheRule(digits);
        for (std::size_t point = 0; point < length; ++point) {
            std::string text = digits;
            text[point] = '.';
            expectPlainDecimalByTheRule(text);
            for (const char other : {'/', ':', '\xB9', '\xBA', '\0'}) {
                std::string bad = text;
                bad[(point + 3) % length] = other;
                expectPlainDecimalByTheRule(bad);
            }
        }
    }
    // Random ones of up to 21 characters, mostly digits.
    std::mt19937_64 random(12378);
    constexpr std::string_view kLikely = "0123456789012345678901234567890123456789.";
    for (int i = 0; i < 200000; ++i) {
        std::string text(random() % 22, '0');
        for (char& c : text) c = random() % 50 == 0 ? static_cast<char>(random() % 256) : kLikely[random() % kLikely.size()];
        expectPlainDecimalByTheRule(text);
    }
    for (const char* text : {"9007199254740991", "9007199254740992", "90071992.54740991", "1234567890123456789",
                             "12345678", "1.234567", "1234567.", ".1234567", "99999999", "00000000"}) {
        expectPlainDecimalByTheRule(text);
    }
}

// How many characters follow a text's point; npos where it has none.
std::size_t afterPoint(std::string_view text) {
    const std::size_t point = text.find('.');
    return point == std::string_view::npos ? point : text.size() - point - 1;
}

// Three texts read at once exactly when each is a plain decimal of up to 8
// characters and all have as many after the point; each then to its own
// mantissa and decimals.
void expectAlikeByTheRule(const std::array<std::string_view, 3>& texts) {
    std::array<ShortDigits, 3> digits;
    const bool alike = readShortDigitsAlike(texts, digits);
    std::array<std::optional<PlainByTheRule>, 3> expected;
    bool plain = true;
    for (std::size_t i = 0; i < 3; ++i) {
        expected[i] = plainDecimalByTheRule(texts[i]);
        plain = plain && expected[i] && texts[i].size() <= 8 && afterPoint(texts[i]) == afterPoint(texts[0]);
    }
    ASSERT_EQ(alike, plain) << '"' << texts[0] << "\" \"" << texts[1] << "\" \"" << texts[2] << '"';
    for (std::size_t i = 0; alike && i < 3; ++i) {
        const PlainDecimal decimal = decimalOf(digits[i]);
        ASSERT_EQ(decimal.mantissa, expected[i]->decimal.mantissa) << texts[i];
        ASSERT_EQ(decimal.decimals, expected[i]->decimal.decimals) << texts[i];
    }
}

TEST(FastPathsTest, ShortPlainDecimalsReadThreeAtOnce) {
    // Every pair of texts of up to three characters over digits, points and
    // a byte whose flag carries, with a third of a few kinds.
    constexpr std::string_view kAlphabet("09./\xBA", 5);
    std::vector<std::string> texts = {""};
    for (std::size_t length = 1, from = 0; length <= 3; ++length) {
        const std::size_t to = texts.size();
        for (std::size_t i = from; i < to; ++i) {
            for (const char c : kAlphabet) texts.push_back(texts[i] + c);
        }
        from = to;
    }
    for (const char* text : {"12345678", "1234.567", ".1234567", "1234567.", "123456789", "1234.5678"}) {
        texts.emplace_back(text);
    }
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            for (const char* c : {"1", "1.5", "5.", ".5", ".", "12345678", "9999.999"}) expectAlikeByTheRule({a, b, c});
        }
    }
}

// The pivot's sum and the close's precision from the prices' digits
// against the rules through the texts, for prices read from texts: the
// shortcut where it is taken, the texts where it is not.
void expectDigitsGiveTheRule(const std::string& highText, const std::string& lowText, const std::string& closeText) {
    PriceDigits digits;
    if (!readPlainDecimal(highText, digits.high) || !readPlainDecimal(lowText, digits.low) ||
        !readPlainDecimal(closeText, digits.close)) {
        return;
    }
    const double high = textToNumber(highText).value(), low = textToNumber(lowText).value(),
                 close = textToNumber(closeText).value();
    ASSERT_EQ(valueOf(digits.close), close) << closeText;
    const std::optional<double> byTheRule = pivotPoint(high, low, close);
    const std::optional<double> fromDigits = pivotPoint(high, low, close, &digits);
    ASSERT_EQ(fromDigits.has_value(), byTheRule.has_value()) << highText << " " << lowText << " " << closeText;
    if (byTheRule) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*fromDigits), std::bit_cast<std::uint64_t>(*byTheRule))
            << highText << " " << lowText << " " << closeText;
    }
    if (const std::optional<double> sum = pivotSumFromDigits(digits)) {
        ASSERT_EQ(sum, exactRoundTrip((high + low) + close)) << highText << " " << lowText << " " << closeText;
    }
    if (const std::optional<int> precision = displayPrecisionFromDigits(digits.close)) {
        ASSERT_EQ(*precision, exactPrecision(close)) << closeText;
    }
}

std::string digitsText(std::uint64_t mantissa, int decimals) {
    std::string text = std::to_string(mantissa);
    if (decimals == 0) return text;
    if (text.size() <= static_cast<std::size_t>(decimals)) text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
    text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
    return text;
}

TEST(FastPathsTest, PivotSumAndPrecisionFromDigitsAsTheRuleSays) {
    // Sums at the edge of 15 digits, carries into a new digit, zeros,
    // trailing zeros and two-decimal closes, many decimals and none.
    const std::vector<std::array<std::string, 3>> telling = {
        {"333333333333333", "333333333333333", "333333333333333"},
        {"333333333333334", "333333333333333", "333333333333333"},
        {"0.333333333333333", "0.333333333333333", "0.333333333333333"},
        {"0.333333333333334", "0.333333333333333", "0.333333333333333"},
        {"999999999999999", "0", "0"},
        {"999999999999999", "1", "0"},
        {"0", "0", "0"},
        {"0.000", "0.0", "0"},
        {"1.2", "1.2", "1.2"},
        {"1.10", "1.05", "1.10"},
        {"1.100", "1.050", "1.100"},
        {"1.25", "1.5", "1.3"},
        {"0.0001", "0.00001", "0.00010"},
        {"1234567.89", "1234567.12", "1234567.50"},
        {"9007199254740991", "1", "1"},
        {".0000000000000000001", ".0000000000000000003", ".0000000000000000002"},
        {"1.", ".5", "2.50"},
    };
    for (const auto& [high, low, close] : telling) expectDigitsGiveTheRule(high, low, close);

    std::mt19937_64 random(20261223);
    for (int i = 0; i < 300000; ++i) {
        // Mostly the same count of decimals, as a history's prices have it.
        const int decimals = static_cast<int>(random() % 20);
        const auto decimalsOfOne = [&] { return random() % 4 == 0 ? static_cast<int>(random() % 20) : decimals; };
        // Mantissas of every length, up to 2^53.
        const auto mantissa = [&] { return (random() >> (random() % 64)) % (std::uint64_t{1} << 53); };
        expectDigitsGiveTheRule(digitsText(mantissa(), decimalsOfOne()), digitsText(mantissa(), decimalsOfOne()),
                                digitsText(mantissa(), decimalsOfOne()));
        // Prices as traders write them: five decimals, or two.
        const int places = random() % 2 == 0 ? 5 : 2;
        const std::uint64_t price = 50000 + random() % 200000;
        expectDigitsGiveTheRule(digitsText(price + random() % 500, places), digitsText(price - random() % 500, places),
                                digitsText(price, places));
    }
}

// Every length either side of each way the copy is done: the bytes copied
// are the source's, and not one byte is read or written past either end
// (the source is exactly as long as the copy, for the address sanitizer).
TEST(ShortCopy, CopiesEveryLengthExactlyAndNoMore) {
    constexpr char kGuard = '#';
    for (std::size_t length = 0; length <= 40; ++length) {
        std::vector<char> source(length);
        for (std::size_t i = 0; i < length; ++i) source[i] = static_cast<char>('a' + i % 26);
        std::vector<char> target(length + 2, kGuard);
        copyShort(target.data() + 1, source.data(), length);
        EXPECT_EQ(target.front(), kGuard) << length;
        EXPECT_EQ(target.back(), kGuard) << length;
        EXPECT_EQ(std::string(target.data() + 1, length), std::string(source.data(), length)) << length;
    }
}

}  // namespace
}  // namespace kestrune
