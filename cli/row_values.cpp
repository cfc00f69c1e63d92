/*
 * Turns a row's price texts into numbers and words the reason when a text is refused.
 * readOtherBarPrices() asks readPrice() for each price in turn and stops at the first failure.
 * Reasons go into the caller's string, which a plain decimal leaves untouched.
 */
#include "row_values.h"

#include <algorithm>

#include "reports.h"

namespace kestrune {

std::optional<double> readPrice(std::string_view text, Price price, std::string& reason) {
    if (const std::optional<double> plain = readPlainDecimal(text)) return plain;
    // Made in place: a run of bad rows reuses the one string.
    const std::string_view column = kPriceColumnNames[price];
    reason.clear();
    if (text.empty()) {
        reason.append("missing ").append(column).append(" price");
        return std::nullopt;
    }
    // Digits with at most one point: "1.2.3", "1..15" or "." is no price,
    // though the window's rule would read its leading number.
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::count(text.begin(), text.end(), '.');
    // Signs, exponents and blanks count as neither digit nor point: "-1" gives 1 against a size of
    // 2 and is refused.
    if (digits == 0 || points > 1 || static_cast<std::size_t>(digits + points) != text.size()) {
        appendQuoted(reason, text);
        reason.append(" in the ").append(column).append(" column is not a price");
        return std::nullopt;
    }
    const std::optional<double> value = textToNumber(text);
    if (!value) reason = "prices too large to calculate";
    return value;
}

bool readOtherBarPrices(const RowFields& fields, bool needsOpen, Bar& bar, std::string& reason) {
    const std::array<double*, kPriceCount> targets = {&bar.open, &bar.high, &bar.low, &bar.close};
    // Without needsOpen the loop starts at High and leaves bar.open as it was. The order of
    // `targets` has to match Price, and prices stored before a failure stay in `bar`.
    for (std::size_t price = needsOpen ? Open : High; price < kPriceCount; ++price) {
        const std::optional<double> value = readPrice(fields.prices[price], static_cast<Price>(price), reason);
        if (!value) return false;
        *targets[price] = *value;
    }
    return true;
}

// Returns the caller's own string, so the reference lasts only as long as `reason` does.
const std::string& dateProblem(std::string_view text, std::string& reason) {
    reason.clear();
    if (text.empty()) return reason.append("missing date");
    appendQuoted(reason, text);
    return reason.append(" is not a date");
}

const std::string& timeProblem(std::string_view text, std::string& reason) {
    reason.clear();
    appendQuoted(reason, text);
    return reason.append(" is not a time of day");
}

}  // namespace kestrune
