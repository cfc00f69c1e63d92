/*
 * Cuts a row at its commas, adding a text and its value for each level to two lists that stay in
 * step, and returns what is left.
 */
#include "python/level_text_columns.h"

#include <cmath>

#include "calc/number_rules.h"

namespace kestrune {

std::string_view appendLevelTexts(std::string_view row, std::size_t count, std::vector<std::string>& texts,
                                  std::vector<double>& values) {
    // With a count of 2, "1.5,2.25,S" adds "1.5" and "2.25" and leaves "S", still a view into the
    // caller's text.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t comma = row.find(',');
        const std::string_view text = row.substr(0, comma);
        texts.emplace_back(text);
        values.push_back(textToNumber(text).value_or(HUGE_VAL));
        row.remove_prefix(comma + 1);
    }
    return row;
}

}  // namespace kestrune
