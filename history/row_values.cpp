/*
 * Reads prices on the slower path and fills in the reasons a row is bad. readBarPrices tries the
 * plain reading first; when a price fails it, readOtherBarPrices goes through them again with
 * readPrice and stops at the first that cannot be read.
 */
#include "history/row_values.h"

#include <algorithm>

namespace kestrune {

// Past the plain reading, why gets its price and text even if a value is then returned, so it
// means something only on nullopt.
std::optional<double> readPrice(std::string_view text, Price price, BadRow& why) {
    if (const std::optional<double> plain = readPlainDecimal(text)) return plain;
    why.price = price;
    why.text = text;
    if (text.empty()) {
        why.problem = Problem::MissingPrice;
        return std::nullopt;
    }
    // Digits with at most one point: "1.2.3", "1..15" or "." is no price,
    // though the window's rule would read its leading number.
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::count(text.begin(), text.end(), '.');
    // Every character must be a digit or the one point: "-5" counts 1 + 0 against a size of 2 and
    // is refused.
    if (digits == 0 || points > 1 || static_cast<std::size_t>(digits + points) != text.size()) {
        why.problem = Problem::NotAPrice;
        return std::nullopt;
    }
    const std::optional<double> value = textToNumber(text);
    if (!value) why.problem = Problem::PricesTooLarge;
    return value;
}

bool readOtherBarPrices(const RowFields& fields, bool needsOpen, Bar& bar, BadRow& why) {
    const std::array<double*, kPriceCount> targets = {&bar.open, &bar.high, &bar.low, &bar.close};
    // Starting at High leaves bar.open untouched; targets must keep the order of Price.
    for (std::size_t price = needsOpen ? Open : High; price < kPriceCount; ++price) {
        const std::optional<double> value = readPrice(fields.prices[price], static_cast<Price>(price), why);
        if (!value) return false;
        *targets[price] = *value;
    }
    return true;
}

void dateProblem(std::string_view text, BadRow& why) {
    why.problem = text.empty() ? Problem::MissingDate : Problem::NotADate;
    why.text = text;
}

void timeProblem(std::string_view text, BadRow& why) {
    why.problem = Problem::NotATime;
    why.text = text;
}

}  // namespace kestrune
