#include "chart/chart_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {
namespace {

std::vector<std::string> datesOf(const std::vector<ChartRow>& rows) {
    std::vector<std::string> dates;
    for (const ChartRow& row : rows) dates.push_back(row.date);
    return dates;
}

// A row as the history hands it on: its texts are gone once the call
// returns.
void write(ChartRows& rows, const std::string& date, const std::string& levelTexts, const Bar& bar,
           const std::string& periodLabel = {}, std::optional<std::string_view> openText = std::nullopt) {
    std::string buffer = date + "00:00" + periodLabel + levelTexts;
    const std::string_view texts = buffer;
    const MethodLevels levels{};
    rows.levelRow({.date = texts.substr(0, date.size()),
                   .time = texts.substr(date.size(), 5),
                   .periodLabel = texts.substr(date.size() + 5, periodLabel.size()),
                   .levels = levels,
                   .decimals = 4,
                   .levelTexts = texts.substr(date.size() + 5 + periodLabel.size()),
                   .candle = bar,
                   .openText = openText,
                   .lineNumber = 2,
                   .firstLine = 2});
    buffer.assign(buffer.size(), 'x');
}

std::vector<std::string> feed(std::size_t sessions, const std::vector<std::string>& dates) {
    ChartRows rows(sessions);
    for (const std::string& date : dates) write(rows, date, "1.1,x", {1.1, 1.2, 1.0, 1.15});
    return datesOf(rows.newest());
}

TEST(ChartRows, KeepTheNewestSessionsAndTheOneBefore) {
    const std::vector<std::string> five = {"2024.01.02", "2024.01.03", "2024.01.04", "2024.01.05", "2024.01.08"};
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
    EXPECT_EQ(feed(4, dates), std::vector<std::string>(dates.end() - 5, dates.end()));
}

TEST(ChartRows, RowsOutliveTheTextsTheyWereHanded) {
    ChartRows rows(2);
    const Bar candle{1.0, 2.0, 0.5, 1.5};
    std::string open = "1.05";
    write(rows, "2024.01.02", "1.1,2,Close > Pivot Point", candle, "2024-W01");
    write(rows, "a,\"b\"", "1.2,S", candle, "", open);
    open.assign("xxxx");
    const std::vector<ChartRow> kept = rows.newest();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].number, 1u);
    EXPECT_EQ(kept[0].date, "2024.01.02");
    EXPECT_EQ(kept[0].time, "00:00");
    EXPECT_EQ(kept[0].periodLabel, "2024-W01");
    EXPECT_EQ(kept[0].levelTexts, "1.1,2,Close > Pivot Point");
    EXPECT_EQ(kept[0].candle.open, 1.0);
    EXPECT_EQ(kept[1].date, "a,\"b\"");
    EXPECT_EQ(kept[1].periodLabel, "");
    EXPECT_EQ(kept[1].levelTexts, "1.2,S");
    EXPECT_EQ(kept[1].candle.open, 1.05);  // read from its text
}

}  // namespace
}  // namespace kestrune
