#include "csv/csv_columns.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "history/bar_dates.h"
#include "history/date_times.h"

namespace kestrune {
namespace {

// As the history tells dates and times apart.
constexpr DateTimeKinds kKinds{isDateInSomeOrder, isClockTime, isDateTimeInSomeOrder};

// A header names a column, a row matches a layout field for field, and
// anything else is neither: never a layout guessed from part of a line.
TEST(CsvColumns, FirstRecordIsAHeaderARowOrNeither) {
    using K = FirstRecord::Kind;
    struct Case {
        const char* record;
        K kind;
        int date, time, close;
    };
    const Case cases[] = {
        {"date,time,open,high,low,close", K::Header, 0, 1, 5},
        {"date,time,high,low,close,open,\"x\"y", K::Header, 0, 1, 4},  // a stray quote in another name
        {"Date,50-day MA,High,Low,Close", K::Header, 0, -1, 4},       // a name starting with a digit
        {"\"x\"y,close", K::Header, -1, -1, 1},
        {"time,open,high,low,close", K::Header, 0, -1, 4},  // a time alone holds the date too
        {"Gmt time,Open,High,Low,Close,Volume", K::Header, 0, -1, 4},
        {"<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>", K::Header, 0, 1, 5},
        {"Date (UTC),Open,High,Low,Close,Adj Close", K::Header, 0, -1, 4},
        {"Date,Timestamp,Open,High,Low,Close", K::Header, 0, -1, 5},
        {"2024.01.02,00:00,1.1,1.2,1.0,1.15,10", K::Row, 0, 1, 5},
        {"2024.01.02,00:00,1.1,1.2,1.0,1.15", K::Row, 0, 1, 5},
        {"2024.01.02,00:00:00,1.1,1.2,1.0,1.15,10,0,5", K::Row, 0, 1, 5},
        {"20240102,000000,1.1,1.2,1.0,1.15,10", K::Row, 0, 1, 5},
        {"20240102 170000,1.1,1.2,1.0,1.15,0", K::Row, 0, -1, 4},
        {"2024-01-02T17:00:00-05:00,1.1,1.2,1.0,1.15,0", K::Row, 0, -1, 4},
        {"1704214800,1.1,1.2,1.0,1.15,0", K::Row, 0, -1, 4},
        {"01/02/2024,00:00,1.1,1.2,1.0,1.15,10", K::Row, 0, 1, 5},
        // One field off, or a kind amiss: refused, never read shifted.
        {"20240102 170000,1.1,1.2,1.0,1.15,0,7", K::Neither, 0, 1, 5},
        {"20240102 170000,1.1,1.2,1.0,1.15", K::Neither, 0, 1, 5},
        {"2024.01.02,00:00,1.1,1.2,1.0,1.15,10.5", K::Neither, 0, 1, 5},
        {"2024.01.02,00:00,x,1.2,1.0,1.15,10", K::Neither, 0, 1, 5},
        {"2024.01.02,00:00,1.1,1.2,1.0,,10", K::Neither, 0, 1, 5},
        {"x,00:00,1,2", K::Neither, 0, 1, 5},
        {"\"a\"b,00:00,1,1,1,1", K::Neither, 0, 1, 5},
        {"EURUSD,2024.01.02,00:00,1.1,1.2,1.0,1.15", K::Neither, 0, 1, 5},
        {"symbol,bid,ask", K::Neither, 0, 1, 5},
        {"hello", K::Neither, 0, 1, 5},
    };
    for (const Case& c : cases) {
        const FirstRecord first = readFirstRecord(c.record, ',', kKinds);
        EXPECT_EQ(first.kind, c.kind) << c.record;
        EXPECT_EQ(first.columns.date, c.date) << c.record;
        EXPECT_EQ(first.columns.time, c.time) << c.record;
        EXPECT_EQ(first.columns.prices[Close], c.close) << c.record;
        EXPECT_EQ(first.layout != nullptr, c.kind == K::Row) << c.record;
    }
    const FirstRecord shifted = readFirstRecord("20240102 170000;1.1;1.2;1.0;1.15;0;x", ';', kKinds);
    const std::vector<FieldKind> held = {FieldKind::DateTime, FieldKind::Price, FieldKind::Price, FieldKind::Price,
                                         FieldKind::Price,    FieldKind::Whole, FieldKind::Text};
    EXPECT_EQ(shifted.held, held);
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
