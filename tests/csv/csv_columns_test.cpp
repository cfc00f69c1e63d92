#include "csv/csv_columns.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <utility>

#include "history/bar_dates.h"

namespace kestrune {
namespace {

bool isDate(std::string_view text) { return readDate(text).has_value(); }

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
        const FirstRecord first = readFirstRecord(c.record, ',', isDate);
        EXPECT_EQ(first.kind, c.kind) << c.record;
        EXPECT_EQ(first.columns.prices[Close], c.close) << c.record;
    }
}

// The fields of a row, as the slots fill them.
struct Fields {
    std::string_view date, time;
    std::array<std::string_view, kPriceCount> prices;
    FieldTargets targets() { return {&date, &time, {&prices[Open], &prices[High], &prices[Low], &prices[Close]}}; }
};

TEST(CsvColumns, SlotsTakeTheNamedFieldsInOrder) {
    Columns columns;
    columns.prices = {6, 2, 4, 0};
    columns.date = 3;
    columns.count = 7;
    Fields fields;
    FieldSlots slots(columns, fields.targets());
    slots.startRow();
    const char* texts[] = {"c", "-", "h", "d", "l", "-", "o", "never"};
    int index = 0;
    while (slots.take(index, texts[index])) ++index;
    EXPECT_EQ(index, 6);
    EXPECT_EQ(fields.prices[Close], "c");
    EXPECT_EQ(fields.prices[High], "h");
    EXPECT_EQ(fields.prices[Low], "l");
    EXPECT_EQ(fields.prices[Open], "o");
    EXPECT_EQ(fields.date, "d");
}

// Wanted fields that are a row's first ones, in the terminal's layout or
// any other order, are taken the short way, each where the long way puts
// it; any field passed by before the last wanted one rules that out.
TEST(CsvColumns, LeadingSlotsTakeWhatTheLongWayTakes) {
    Columns reordered;
    reordered.prices = {3, 0, 1, 2};
    reordered.count = 4;
    Columns gap = terminalColumns();
    gap.time = -1;
    Columns noDate = terminalColumns();
    noDate.date = -1;
    Columns shared;  // two values in one field
    shared.date = 0;
    shared.prices = {-1, 2, 2, -1};
    shared.count = 3;
    const std::pair<Columns, bool> cases[] = {
        {terminalColumns(), true}, {reordered, true}, {gap, false}, {noDate, false}, {shared, false}};
    const char* texts[] = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"};
    for (const auto& [columns, leading] : cases) {
        Fields longWay, shortWay;
        FieldSlots slots(columns, longWay.targets()), leadingSlots(columns, shortWay.targets());
        ASSERT_EQ(leadingSlots.leading(), leading);
        slots.startRow();
        int last = 0;  // the field that completes the row
        while (last < 7 && slots.take(last, texts[last])) ++last;
        if (!leading) continue;
        int index = 0;
        while (leadingSlots.takeLeading(index, texts[index])) ++index;
        EXPECT_EQ(index, last);
        EXPECT_EQ(shortWay.date, longWay.date);
        EXPECT_EQ(shortWay.time, longWay.time);
        EXPECT_EQ(shortWay.prices, longWay.prices);
    }
}

}  // namespace
}  // namespace kestrune
