#include "csv/column_names.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(ColumnNames, KnownNamesInAnyCaseAndMarking) {
    const std::pair<std::string_view, Column> cases[] = {
        {"date", Column::Date},       {"Date", Column::Date},        {"<DATE>", Column::Date},
        {"<time>", Column::Time},     {"TIME", Column::Time},        {"<OPEN>", Column::Open},
        {"High", Column::High},       {"<LOW>", Column::Low},        {"<CLOSE>", Column::Close},
        {"Close", Column::Close},     {"Close*", Column::Close},     {"Adj Close", Column::Other},
        {"Adj. Close*", Column::Other}, {"Adj Close**", Column::Other}, {"<TICKVOL>", Column::Other},
        {"<VOL>", Column::Other},     {"<SPREAD>", Column::Other},   {"<close", Column::Other},
        {"close>", Column::Other},    {"<>", Column::Other},         {"", Column::Other},
        {"closed", Column::Other},    {"*", Column::Other},
    };
    for (const auto& [name, column] : cases) EXPECT_EQ(columnNamed(name), column) << name;
}

}  // namespace
}  // namespace kestrune
