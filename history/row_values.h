// The values of a row from its texts: prices, date and time of day, each
// with the reason it cannot be read, as a bad row has it.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "calc/number_rules.h"
#include "calc/pivot_methods.h"
#include "calc/prices.h"
#include "history/bar_dates.h"
#include "history/row_fields.h"
#include "history/row_sink.h"

namespace kestrune {

// One price text: digits with at most one point, its value, or nullopt
// with `why` told.
std::optional<double> readPrice(std::string_view text, Price price, BadRow& why);

// The prices a method needs, into `bar`; false with `why` told when one
// cannot be read.
bool readOtherBarPrices(const RowFields& fields, bool needsOpen, Bar& bar, BadRow& why);
// (Inlined where it is called: every row passes here.)
[[gnu::always_inline]] inline bool readBarPrices(const RowFields& fields, bool needsOpen, Bar& bar,
                                                 BadRow& why) {
    // Digits and one point, as almost every price is: read at once.
    if ((!needsOpen || readPlainDecimal(fields.prices[Open], bar.open)) &&
        readPlainDecimal(fields.prices[High], bar.high) && readPlainDecimal(fields.prices[Low], bar.low) &&
        readPlainDecimal(fields.prices[Close], bar.close)) {
        return true;
    }
    return readOtherBarPrices(fields, needsOpen, bar, why);
}

// The same, keeping in `digits` the plain decimals the high, low and close
// were read from; `plain` tells whether all three were.
inline bool readBarPrices(const RowFields& fields, bool needsOpen, Bar& bar, BadRow& why,
                          PriceDigits& digits, bool& plain) {
    plain = (!needsOpen || readPlainDecimal(fields.prices[Open], bar.open)) &&
            readPlainDecimal(fields.prices[High], digits.high) && readPlainDecimal(fields.prices[Low], digits.low) &&
            readPlainDecimal(fields.prices[Close], digits.close);
    if (!plain) return readOtherBarPrices(fields, needsOpen, bar, why);
    bar.high = valueOf(digits.high);
    bar.low = valueOf(digits.low);
    bar.close = valueOf(digits.close);
    return true;
}

// The open where a method needs none, for a picture of the session: its
// value when the text is a price, else NaN (none to draw). Never a reason
// to refuse the row.
inline double spareOpenValue(std::string_view text) {
    double value = 0.0;
    if (readPlainDecimal(text, value)) return value;
    BadRow unused;
    return readPrice(text, Open, unused).value_or(std::numeric_limits<double>::quiet_NaN());
}

// Why a date or a time of day cannot be read, told in `why`.
void dateProblem(std::string_view text, BadRow& why);
void timeProblem(std::string_view text, BadRow& why);

}  // namespace kestrune
