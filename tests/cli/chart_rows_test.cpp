/*
 * Checks that ChartRows keeps the newest rows of a CSV output, in time order, for a chart drawn
 * later. Rows arrive through rowWritten as views into the output buffer, beforeFlush must follow
 * while that buffer is still intact, and newest then hands back rows that own their text. The
 * tests cover which rows stay, how long their text lives and how CSV quoting is undone.
 */
#include "chart_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

std::vector<std::string> datesOf(const std::vector<ChartRow>& rows) {
    std::vector<std::string> dates;
    for (const ChartRow& row : rows) dates.push_back(row.date);
    return dates;
}

// A row as the CSV output writes it: date, time, then the level texts;
// the output buffer is then reused at once.
void write(ChartRows& rows, const std::string& csvRow, std::size_t levelsSize, const Bar& bar,
           bool hasPeriodLabel = false) {
    const std::string_view row = csvRow;
    // levelsSize counts the characters of the level texts at the end of the row, since the views
    // must point into the row itself.
    rows.rowWritten({.csvRow = row,
                     .levelTexts = row.substr(row.size() - levelsSize),
                     .hasDate = true,
                     .hasTime = true,
                     .hasPeriodLabel = hasPeriodLabel,
                     .candle = bar,
                     .openText = std::nullopt});
    // This has to run before returning, as the caller's string may be a temporary that ends with
    // the call.
    rows.beforeFlush();
}

std::vector<std::string> feed(std::size_t sessions, const std::vector<std::string>& dates) {
    ChartRows rows(sessions);
    // The 5 is the length of "1.1,x", the level part of each row.
    for (const std::string& date : dates) write(rows, date + ",00:00,1.1,x", 5, {1.1, 1.2, 1.0, 1.15});
    return datesOf(rows.newest());
}

TEST(ChartRows, KeepTheNewestSessionsAndTheOneBefore) {
    const std::vector<std::string> five = {"2024.01.02", "2024.01.03", "2024.01.04", "2024.01.05", "2024.01.08"};
    // One row more than the sessions asked for is kept. With rows written newest first the
    // earliest arrivals are the ones to keep, so the direction must be taken from the dates; where
    // they cannot be read, the last rows written stay.
    const struct {
        std::size_t sessions;
        std::vector<std::string> dates, kept;
    } cases[] = {
        {3, {}, {}},
        {3, {five[0]}, {five[0]}},
        {3, {five[0], five[1], five[2], five[3]}, {five[0], five[1], five[2], five[3]}},  // sessions + 1 exactly
        {3, five, {five[1], five[2], five[3], five[4]}},                                     // one past
        {1, five, {five[3], five[4]}},
        // Newest first: the first rows are the newest, handed over oldest first.
        {2, {five[4], five[3], five[2], five[1], five[0]}, {five[2], five[3], five[4]}},
        // Dates that cannot be read: the order written.
        {2, {"c", "b", "a", "z"}, {"b", "a", "z"}},
    };
    for (const auto& c : cases) EXPECT_EQ(feed(c.sessions, c.dates), c.kept) << c.sessions << " " << c.dates.size();
}

TEST(ChartRows, TheRingWrapsManyTimes) {
    std::vector<std::string> dates;
    for (int day = 1; day <= 28; ++day) dates.push_back("2024.02." + std::string(day < 10 ? "0" : "") + std::to_string(day));
    // Five rows remain of 28, and 28 is no multiple of 5, so the oldest kept row does not sit at
    // the start of a ring of five.
    EXPECT_EQ(feed(4, dates), std::vector<std::string>(dates.end() - 5, dates.end()));
}

TEST(ChartRows, RowsOutliveTheBufferTheyWereWrittenIn) {
    ChartRows rows(1);
    std::string buffer = "2024.01.02,00:00,1.1,S\n2024.01.03,00:00,1.2,S\n";
    // Each row is 22 characters long and the line break sits at 22, so the second starts at 23.
    const std::string_view first = std::string_view(buffer).substr(0, 22), second = std::string_view(buffer).substr(23, 22);
    const Bar bar{1.1, 1.2, 1.0, 1.15};
    // Both rows are handed over before the single beforeFlush, so more than one view is waiting
    // when it runs.
    for (const std::string_view row : {first, second}) {
        // The first 17 characters are the date, the time and their commas.
        rows.rowWritten({.csvRow = row, .levelTexts = row.substr(17), .hasDate = true, .hasTime = true,
                         .hasPeriodLabel = false, .candle = bar, .openText = "1.05"});
    }
    rows.beforeFlush();
    // Overwriting at the same size leaves the storage in place, so a view kept by mistake would
    // show x's.
    buffer.assign(buffer.size(), 'x');
    const std::vector<ChartRow> kept = rows.newest();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].date, "2024.01.02");
    EXPECT_EQ(kept[1].date, "2024.01.03");
    EXPECT_EQ(kept[1].levelTexts, "1.2,S");
    // The open text wins over the 1.1 in the candle.
    EXPECT_EQ(kept[1].candle.open, 1.05);  // read from its text
}

TEST(ChartRows, FieldsComeBackAsTheyWereBeforeQuoting) {
    ChartRows rows(3);
    const Bar candle{1.0, 2.0, 0.5, 1.5};
    // The level part "1.1,2,Close > Pivot Point" is 25 characters long.
    write(rows, "2024.01.02,00:00,2024-W01,1.1,2,Close > Pivot Point", 25, candle, true);
    // A doubled quote inside a quoted field stands for one, so the date is a,"b" and its comma
    // does not split the field.
    write(rows, "\"a,\"\"b\"\"\",\"\",\"2024-W02\",1.2,3,S", 7, candle, true);
    // The four quotes are a field holding a single quote, and the quoted line break belongs to the
    // time.
    write(rows, "\"\"\"\",\"\r\n\",x,1,S", 3, candle, true);
    const std::vector<ChartRow> kept = rows.newest();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].number, 1u);
    EXPECT_EQ(kept[0].date, "2024.01.02");
    EXPECT_EQ(kept[0].time, "00:00");
    EXPECT_EQ(kept[0].periodLabel, "2024-W01");
    EXPECT_EQ(kept[0].levelTexts, "1.1,2,Close > Pivot Point");
    EXPECT_EQ(kept[0].candle.open, 1.0);
    EXPECT_EQ(kept[1].date, "a,\"b\"");
    EXPECT_EQ(kept[1].time, "");
    EXPECT_EQ(kept[1].periodLabel, "2024-W02");
    EXPECT_EQ(kept[1].levelTexts, "1.2,3,S");
    EXPECT_EQ(kept[2].date, "\"");
    EXPECT_EQ(kept[2].time, "\r\n");
    EXPECT_EQ(kept[2].periodLabel, "x");
    EXPECT_EQ(kept[2].levelTexts, "1,S");
}

}  // namespace
}  // namespace kestrune
