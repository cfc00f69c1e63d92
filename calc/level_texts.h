// The texts a calculation shows: each level rounded to the display
// precision and written by the number rules, and the status.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "number_rules.h"
#include "pivot_methods.h"

namespace kestrune {

enum class Precision { Auto, Two, Four };

struct LevelTexts {
    std::size_t count = 0;
    std::array<std::array<char, kMaxNumberTextLength>, kMaxLevels> texts{};
    std::array<std::uint8_t, kMaxLevels> lengths{};
    std::string_view status;

    std::string_view operator[](std::size_t i) const { return {texts[i].data(), lengths[i]}; }
};

// Auto: 2 decimals when the close's text has exactly two, else 4.
int decimalsFor(Precision precision, double close);

// nullopt when the levels overflow.
std::optional<LevelTexts> levelTexts(Method method, const Bar& bar, Precision precision);

}  // namespace kestrune
