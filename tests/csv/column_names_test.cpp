/*
 * Checks which column a header name stands for, by passing each name to columnNamed and comparing
 * the kind it returns. Case, blanks around the name and certain marks do not matter, but the rest
 * has to match as a whole: a name that merely contains a known one is Other.
 */
#include "csv/column_names.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(ColumnNames, KnownNamesInAnyCaseAndMarking) {
    // Angle brackets count as marking just in pairs, so <close and close> stay Other. One star
    // after Close is dropped. An adjusted close is not the close, however it is written, and a
    // bracketed remark needs a name before it.
    const std::pair<std::string_view, Column> cases[] = {
        {"date", Column::Date},       {"Date", Column::Date},        {"<DATE>", Column::Date},
        {"<time>", Column::Time},     {"TIME", Column::Time},        {"<OPEN>", Column::Open},
        {"High", Column::High},       {"<LOW>", Column::Low},        {"<CLOSE>", Column::Close},
        {"Close", Column::Close},     {"Close*", Column::Close},     {"Adj Close", Column::Other},
        {"Adj. Close*", Column::Other}, {"Adj Close**", Column::Other}, {"<TICKVOL>", Column::Other},
        {"<VOL>", Column::Other},     {"<SPREAD>", Column::Other},   {"<close", Column::Other},
        {"close>", Column::Other},    {"<>", Column::Other},         {"", Column::Other},
        {"closed", Column::Other},    {"*", Column::Other},
        // As people write them: blanks, brackets after, a date and its time.
        {" Close ", Column::Close},   {"Date (UTC)", Column::Date},  {"Time (UTC)", Column::Time},
        {"close_price", Column::Other}, {"Adj_Close", Column::Other}, {"Adj Close (USD)", Column::Other},
        {"Gmt time", Column::DateTime}, {"Local time", Column::DateTime}, {"timestamp", Column::DateTime},
        {"Date/Time", Column::DateTime}, {"DATETIME", Column::DateTime}, {"<DTYYYYMMDD>", Column::Other},
        {"Open time", Column::DateTime}, {"(UTC)", Column::Other},     {"a very long name indeed close", Column::Other},
    };
    for (const auto& [name, column] : cases) EXPECT_EQ(columnNamed(name), column) << name;
}

}  // namespace
}  // namespace kestrune
