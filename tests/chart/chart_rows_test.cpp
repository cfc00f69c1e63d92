#include "chart/chart_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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

// A row as the history hands it on: its texts and values are gone once
// the call returns.
void write(ChartRows& rows, const std::string& date, const MethodLevels& levels, const Bar& bar,
           const std::string& periodLabel = {}, std::optional<std::string_view> openText = std::nullopt) {
    std::string buffer = date + "00:00" + periodLabel;
    const std::string_view texts = buffer;
    auto handed = std::make_unique<MethodLevels>(levels);
    rows.levelRow({.date = texts.substr(0, date.size()),
                   .time = texts.substr(date.size(), 5),
                   .periodLabel = texts.substr(date.size() + 5, periodLabel.size()),
                   .levels = *handed,
                   .decimals = 4,
                   .levelTexts = "not read",
                   .candle = bar,
                   .openText = openText,
                   .lineNumber = 2,
                   .firstLine = 2});
    buffer.assign(buffer.size(), 'x');
    handed->values.fill(-1);
}

MethodLevels levelsOf(std::initializer_list<double> values) {
    MethodLevels levels;
    for (const double value : values) levels.values[levels.count++] = value;
    return levels;
}

LevelChoice allLevels() { return LevelChoice().set(); }

std::vector<std::string> feed(std::size_t sessions, const std::vector<std::string>& dates) {
    ChartRows rows(sessions, allLevels());
    for (const std::string& date : dates) write(rows, date, levelsOf({1.1}), {1.1, 1.2, 1.0, 1.15});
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
    ChartRows rows(2, allLevels());
    const Bar candle{1.0, 2.0, 0.5, 1.5};
    std::string open = "1.05";
    write(rows, "2024.01.02", levelsOf({1.1, 2.00006}), candle, "2024-W01");
    write(rows, "a,\"b\"", levelsOf({1.23456}), candle, "", open);
    open.assign("xxxx");
    const std::vector<ChartRow> kept = rows.newest();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].number, 1u);
    EXPECT_EQ(kept[0].date, "2024.01.02");
    EXPECT_EQ(kept[0].time, "00:00");
    EXPECT_EQ(kept[0].periodLabel, "2024-W01");
    EXPECT_EQ(kept[0].levelText(0), "1.1");
    EXPECT_EQ(kept[0].levelText(1), "2.0001");  // as the CSV writes it, rounded to the row's 4 decimals
    EXPECT_EQ(kept[0].candle.open, 1.0);
    EXPECT_EQ(kept[1].number, 2u);
    EXPECT_EQ(kept[1].date, "a,\"b\"");
    EXPECT_EQ(kept[1].periodLabel, "");
    EXPECT_EQ(kept[1].levelText(0), "1.2346");
    EXPECT_EQ(kept[1].candle.open, 1.05);  // read from its text
}

// Texts too long for a row's own room are kept beside it, and an open too
// long to keep as text is read at once: short and long rows in turn,
// through the first rows and round the ring, each keeps its own.
TEST(ChartRows, LongTextsAreKeptAsWellAsShortOnes) {
    const std::string longDate = "Tuesday, the second of January 2024";
    const std::string longOpen = "1.05000000000000000000001";
    ChartRows rows(2, allLevels());
    for (int i = 0; i < 7; ++i) {
        const bool wide = i % 2 == 0;
        write(rows, wide ? longDate + std::to_string(i) : "2024.01.0" + std::to_string(i), levelsOf({1.1}),
              {1.0, 2.0, 0.5, 1.5}, wide ? "a period label that is long" : "", wide ? longOpen : std::string("1.25"));
    }
    const std::vector<ChartRow> kept = rows.newest();
    ASSERT_EQ(kept.size(), 3u);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const int i = static_cast<int>(k) + 4;
        const bool wide = i % 2 == 0;
        EXPECT_EQ(kept[k].number, static_cast<std::uint64_t>(i + 1));
        EXPECT_EQ(kept[k].date, wide ? longDate + std::to_string(i) : "2024.01.0" + std::to_string(i));
        EXPECT_EQ(kept[k].time, "00:00");
        EXPECT_EQ(kept[k].periodLabel, wide ? "a period label that is long" : "");
        EXPECT_EQ(kept[k].candle.open, wide ? 1.05 : 1.25);
        EXPECT_EQ(kept[k].levelText(0), "1.1");
    }
}

// Of the levels, those drawn are kept, wherever they lie among the
// method's 15 and however far apart; the others are not numbers.
TEST(ChartRows, KeepTheLevelsDrawn) {
    MethodLevels levels;
    for (std::size_t i = 0; i < kMaxLevels; ++i) levels.values[levels.count++] = 1.0 + static_cast<double>(i) / 8;
    const std::vector<std::vector<std::size_t>> choices = {
        {0, 1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12, 13, 14}, {0, 7}, {0, 8}, {0, 14}, {14}, {3}, {6, 13},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};
    for (const std::vector<std::size_t>& drawn : choices) {
        LevelChoice choice;
        for (const std::size_t level : drawn) choice.set(level);
        ChartRows rows(1, choice);
        // Through the first rows and round the ring.
        for (int day = 1; day <= 5; ++day) write(rows, "2024.01.0" + std::to_string(day), levels, {1, 2, 0.5, 1.5});
        const std::vector<ChartRow> kept = rows.newest();
        ASSERT_EQ(kept.size(), 2u);
        for (const ChartRow& row : kept) {
            EXPECT_EQ(row.levels.count, kMaxLevels);
            for (std::size_t i = 0; i < kMaxLevels; ++i) {
                if (choice.test(i)) {
                    EXPECT_EQ(row.levels.values[i], levels.values[i]) << i << " of " << choice;
                } else {
                    EXPECT_TRUE(std::isnan(row.levels.values[i])) << i << " of " << choice;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kestrune
