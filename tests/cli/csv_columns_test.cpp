/*
 * Checks how the first record of a CSV input settles which field holds which value, and how a
 * row's fields then reach their places. readFirstRecord gives the kind of the record and the
 * columns to use; FieldSlots takes such columns and fills a RowFields as the fields are offered in
 * order.
 */
#include "csv_columns.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(CsvColumns, FirstRecordIsAHeaderARowOrNeither) {
    using K = FirstRecord::Kind;
    struct Case {
        const char* record;
        K kind;
        int close;
    };
    const Case cases[] = {
        {"date,time,open,high,low,close", K::Header, 5},
        {"date,time,high,low,close,open,\"x\"y", K::Header, 4},  // a stray quote in another name
        {"Date,50-day MA,High,Low,Close", K::Header, 4},       // a name starting with a digit
        {"\"x\"y,close", K::Header, 1},
        {"2024.01.02,00:00,1.1,1.2,1.0,1.15,10", K::Row, 5},
        {"x,00:00,1,2", K::Row, 5},                              // a bad row, reported as one
        {"\"a\"b,00:00,1,1,1,1", K::Row, 5},
        {"symbol,bid,ask", K::Neither, 5},
        {"hello", K::Neither, 5},
    };
    for (const Case& c : cases) {
        const FirstRecord first = readFirstRecord(c.record, ',');
        EXPECT_EQ(first.kind, c.kind) << c.record;
        // Checked for every kind: a record that names no columns still yields a close column,
        // field 5.
        EXPECT_EQ(first.columns.prices[Close], c.close) << c.record;
    }
}

TEST(CsvColumns, SlotsTakeTheNamedFieldsInOrder) {
    Columns columns;
    // In the order open, high, low, close: the close is field 0 and the open field 6. Fields 1 and
    // 5 belong to no value set here.
    columns.prices = {6, 2, 4, 0};
    columns.date = 3;
    columns.count = 7;
    RowFields fields;
    FieldSlots slots(columns, fields);
    slots.startRow();
    const char* texts[] = {"c", "-", "h", "d", "l", "-", "o", "never"};
    int index = 0;
    while (slots.take(index, texts[index])) ++index;
    // take returns false at the last wanted field, the open, so the loop stops there and the
    // eighth text is not offered.
    EXPECT_EQ(index, 6);
    EXPECT_EQ(fields.prices[Close], "c");
    EXPECT_EQ(fields.prices[High], "h");
    EXPECT_EQ(fields.prices[Low], "l");
    EXPECT_EQ(fields.prices[Open], "o");
    EXPECT_EQ(fields.date, "d");
}

}  // namespace
}  // namespace kestrune
