// The values of a row from its texts: prices, date and time of day, each
// with the reason it cannot be read, for the bad-row report.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "bar_dates.h"
#include "csv_columns.h"
#include "number_rules.h"
#include "pivot_methods.h"

namespace kestrune {

// One price text: digits and points (as the window's price fields take
// them), its value, or nullopt with `reason` set.
std::optional<double> readPrice(std::string_view text, Price price, std::string& reason);

// The prices a method needs, into `bar`; false with `reason` set when one
// cannot be read.
inline bool readBarPrices(const RowFields& fields, bool needsOpen, Bar& bar, std::string& reason) {
    const std::array<double*, kPriceCount> targets = {&bar.open, &bar.high, &bar.low, &bar.close};
    for (std::size_t price = needsOpen ? Open : High; price < kPriceCount; ++price) {
        // Digits and one point: a price text, read at once.
        if (readPlainDecimal(fields.prices[price], *targets[price])) continue;
        const std::optional<double> value = readPrice(fields.prices[price], static_cast<Price>(price), reason);
        if (!value) return false;
        *targets[price] = *value;
    }
    return true;
}

// The open where a method needs none, for a picture of the session: its
// value when the text is a price, else NaN (none to draw). Never a reason
// to refuse the row.
inline double spareOpenValue(std::string_view text) {
    double value = 0.0;
    if (readPlainDecimal(text, value)) return value;
    std::string unused;
    return readPrice(text, Open, unused).value_or(std::numeric_limits<double>::quiet_NaN());
}

// The reasons a date or a time of day cannot be read.
std::string dateProblem(std::string_view text);
std::string timeProblem(std::string_view text);

}  // namespace kestrune
