// The texts a calculation shows: each level rounded to the display
// precision and written by the number rules, and the status.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "number_rules.h"
#include "pivot_methods.h"
#include "precision.h"

namespace kestrune {

// A fixed precision's decimals; Auto: 2 when the close's text has exactly
// two, else 4.
// `closeDigits`, when given, are those the close was read from.
int decimalsFor(Precision precision, double close, const PlainDecimal* closeDigits = nullptr);

// The longest row writeLevelRow writes.
inline constexpr std::size_t kMaxLevelRowLength = kMaxLevels * (kMaxNumberTextLength + 1) + 32;

// Writes the level texts of the method, each followed by `separator`, then
// the status text, into `out` (room for kMaxLevelRowLength characters).
// Returns the length, or nullopt when the levels overflow. `digits`, when
// given, are those the bar's high, low and close were read from.
std::optional<std::size_t> writeLevelRow(Method method, const Bar& bar, Precision precision, char separator,
                                         char* out, const PriceDigits* digits = nullptr);

// The same for levels already computed, rounded to `decimals`, with the
// status of `close` against their pivot.
std::size_t writeLevelTexts(const MethodLevels& levels, int decimals, double close, char separator, char* out);

// Texts kept as places in one row, so that a copy stays whole.
struct LevelTexts {
    struct Span {
        std::uint16_t begin = 0, size = 0;
    };
    std::size_t count = 0;
    std::array<Span, kMaxLevels + 1> spans;  // the levels, then the status
    std::array<char, kMaxLevelRowLength> row;

    std::string_view operator[](std::size_t i) const { return text(spans[i]); }
    std::string_view status() const { return text(spans[count]); }

private:
    std::string_view text(Span span) const { return {row.data() + span.begin, span.size}; }
};

// The same texts one by one. nullopt when the levels overflow.
std::optional<LevelTexts> levelTexts(Method method, const Bar& bar, Precision precision);

}  // namespace kestrune
