// The four prices of a bar, by name: the columns a history holds them in,
// and what a report about one of them names.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kestrune {

enum Price : std::size_t { Open, High, Low, Close, kPriceCount };
inline constexpr std::array<std::string_view, kPriceCount> kPriceColumnNames = {"open", "high", "low", "close"};

}  // namespace kestrune
