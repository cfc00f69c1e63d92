// The columns a CSV header names, matched as people write them: in any
// case, with blanks, underscores, points and slashes anywhere ("Adj.
// Close", "Gmt time", "Date/Time"), in angle brackets as the newer trading
// terminal writes them (<DATE>, <CLOSE>), marked with asterisks as some web
// exports do (Close*), or with a note in brackets after ("Date (UTC)").
// An adjusted close ("Adj Close", "Adj. Close*") is a column of its own,
// not the close. A column holding a date and its time in one field (or
// unix time) goes by names such as "timestamp", "datetime", "Gmt time" or
// "Local time"; "time" alone names one too where no date is named.
#pragma once

#include <string_view>

namespace kestrune {

enum class Column { Other, Date, Time, DateTime, Open, High, Low, Close };

Column columnNamed(std::string_view name);

}  // namespace kestrune
