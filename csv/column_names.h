// The columns a CSV header names. Names are matched in any case; the newer
// trading terminal writes them in angle brackets (<DATE>, <CLOSE>), some
// web exports mark them with asterisks (Close*). An adjusted close
// ("Adj Close", "Adj. Close*") is a column of its own, not the close.
#pragma once

#include <string_view>

namespace kestrune {

enum class Column { Other, Date, Time, Open, High, Low, Close };

Column columnNamed(std::string_view name);

}  // namespace kestrune
