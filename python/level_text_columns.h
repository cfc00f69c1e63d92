// A row of levels' texts, as the history writes them, taken apart into
// the columns the Python module's tables are made of.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// `row`: each of `count` level texts followed by a comma, then the status.
// Appends the texts to `texts` and the values they read as to `values`
// (HUGE_VAL for one past the double range); returns the status.
std::string_view appendLevelTexts(std::string_view row, std::size_t count, std::vector<std::string>& texts,
                                  std::vector<double>& values);

}  // namespace kestrune
