#include "history/level_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

// What the history handed its sink, as values.
struct Bad {
    std::uint64_t line;
    Problem problem;
    std::string text;
    Direction direction;
    bool operator==(const Bad&) const = default;
};
struct Recorded {
    std::vector<std::string> rows;  // date, time, period label and level texts, comma between
    std::vector<std::pair<double, int>> pivots;  // each row's pivot value, and its texts' decimals
    std::vector<Bad> bad;
    std::vector<std::pair<std::uint64_t, NoRow>> noRows;
    std::optional<Direction> refused;
    std::vector<std::string> notes;  // the kind, the label, and for a weekend session its bars
    std::vector<std::string> zones;  // of the bad rows, where one is named
    std::optional<Refusal::Kind> historyRefused;
};

class RecordingSink final : public RowSink {
public:
    Recorded got;
    bool levelRow(const LevelRow& row) override {
        got.rows.push_back(std::string(row.date) + "," + std::string(row.time) + "," + std::string(row.periodLabel) +
                           "," + std::string(row.levelTexts));
        got.pivots.emplace_back(row.levels.values[0], row.decimals);
        return true;
    }
    bool barRow(const BarRow& row) override {
        got.rows.push_back(std::string(row.fields) + std::string(row.levels));
        return true;
    }
    void badRow(const BadRow& row) override {
        got.bad.push_back({row.line, row.problem, std::string(row.text), row.direction});
        if (!row.zone.empty()) got.zones.emplace_back(row.zone);
    }
    void noRow(std::uint64_t line, NoRow why) override { got.noRows.emplace_back(line, why); }
    void everyBarRefused(Direction days, Direction) override { got.refused = days; }
    void historyRefused(const Refusal& why) override { got.historyRefused = why.kind; }
    void lastPeriodIncomplete(std::string_view) override {}
    void periodNote(const PeriodNote& note) override {
        const bool weekend = note.kind == PeriodNote::Kind::WeekendSession;
        got.notes.push_back((weekend ? "weekend " : "first ") + std::string(note.label) +
                            (weekend ? " " + std::to_string(note.bars) + " of " + std::to_string(note.usualBars) : ""));
    }
    void ownOffsetNote(const OwnOffsetNote& note) override {
        got.notes.push_back("own offset " + std::string(note.zone) + " " + std::string(note.text) + " " +
                            std::to_string(note.line));
    }
};

// Rows of date, time and the four prices, through LevelRows alone.
Recorded levelRows(const HistoryOptions& options, const std::vector<std::vector<std::string>>& rows) {
    RecordingSink sink;
    LevelRows levels(options, true, true, sink);
    std::uint64_t line = 0;
    for (const auto& row : rows) {
        const RowFields fields{row[0], row[1], {row[2], row[3], row[4], row[5]}};
        levels.row(fields, ++line);
    }
    levels.finish();
    return sink.got;
}

std::vector<std::vector<std::string>> daily(const std::vector<std::string>& dates) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& date : dates) rows.push_back({date, "00:00", "1.1", "1.2", "1.0", "1.15"});
    return rows;
}

// Rows of date, date-and-time or time and the four prices, the time in
// the date's field (hasTime false).
Recorded oneFieldRows(const HistoryOptions& options, const std::vector<std::vector<std::string>>& rows) {
    RecordingSink sink;
    LevelRows levels(options, true, false, sink);
    std::uint64_t line = 0;
    for (const auto& row : rows) {
        const RowFields fields{row[0], {}, {row[1], row[2], row[3], row[4]}};
        levels.row(fields, ++line);
    }
    levels.finish();
    return sink.got;
}

// The level texts and period labels of the rows, and the bad rows' lines
// and problems: what must not depend on how the date and time are laid out.
std::pair<std::vector<std::string>, std::vector<std::pair<std::uint64_t, Problem>>> outcome(const Recorded& got) {
    std::vector<std::string> rows;
    for (const std::string& row : got.rows) rows.push_back(row.substr(row.find(',', row.find(',') + 1) + 1));
    std::vector<std::pair<std::uint64_t, Problem>> bad;
    for (const Bad& row : got.bad) bad.emplace_back(row.line, row.problem);
    return {rows, bad};
}

// A date and its time in one field give what the two give apart, row
// after row of one day (which repeat the date, its separator, or only the
// date) whatever the time that follows: another first digit, no digit,
// two blanks, another separator, another date of the same length.
TEST(LevelRows, DateAndTimeInOneFieldReadAsTwoFields) {
    struct Case {
        std::string date;
        std::vector<std::pair<std::string, std::string>> separatorsAndTimes;
    };
    const std::vector<Case> cases = {
        {"2024-01-02", {{" ", "09:00:00"}, {" ", "10:00:00"}, {" ", "x1:00"}, {"  ", "11:00"}, {" ", "12:00"},
                        {"T", "13:00"}, {"T", "14:00Z"}, {"\t", "15:00"}, {" ", "16:00"}}},
        {"20240102", {{" ", "090000"}, {" ", "100000"}, {" ", "1100"}, {"T", "120000"}, {" ", "130000"}}},
        {"02.01.2024", {{" ", "09:00:00.000"}, {" ", "10:00:00.500"}, {" ", "2:00"}, {" ", "23:59:59.999"}}},
    };
    HistoryOptions options;
    options.period = Period::Day;
    options.dayStartSeconds = 17 * 3600;
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> one, two;
        // The day before, then the case's day, then the day after.
        const std::string before = c.date == "20240102" ? "20240101" : c.date == "02.01.2024" ? "01.01.2024" : "2024-01-01";
        const std::string after = c.date == "20240102" ? "20240103" : c.date == "02.01.2024" ? "03.01.2024" : "2024-01-03";
        const auto add = [&](const std::string& date, const std::string& separator, const std::string& time, int i) {
            const std::string high = "1.2" + std::to_string(i), low = "1.0" + std::to_string(i);
            one.push_back({time.empty() ? date : date + separator + time, "1.1", high, low, "1.15"});
            two.push_back({date, time, "1.1", high, low, "1.15"});
        };
        add(before, " ", c.separatorsAndTimes.front().second, 0);
        int i = 1;
        for (const auto& [separator, time] : c.separatorsAndTimes) add(c.date, separator, time, i++);
        add(after, " ", c.separatorsAndTimes.front().second, i);
        const Recorded byOne = oneFieldRows(options, one);
        const Recorded byTwo = levelRows(options, two);
        EXPECT_EQ(outcome(byOne), outcome(byTwo)) << c.date;
        EXPECT_FALSE(byOne.rows.empty()) << c.date;
    }
}

// A slash date read day first for want of an order is read again once a
// later date tells the order, also where a row between held no date at all
// and the row after repeats the first one's text.
TEST(LevelRows, SlashDateReadAgainAfterARowWithNoDate) {
    HistoryOptions options;
    options.period = Period::Day;
    const Recorded got = oneFieldRows(options, {{"02/01/2024", "1.1", "x", "1.0", "1.15"},
                                                {"yesterday-noon-ish", "1.1", "1.2", "1.0", "1.15"},
                                                {"02/01/2024", "1.1", "1.2", "1.0", "1.15"},
                                                {"03/20/1024", "1.1", "1.2", "1.0", "1.15"}});
    ASSERT_EQ(got.rows.size(), 2u);
    EXPECT_TRUE(got.rows[0].starts_with("03/20/1024,,1024-03-20,")) << got.rows[0];
    EXPECT_TRUE(got.rows[1].starts_with("02/01/2024,,2024-02-01,")) << got.rows[1];
}

// The order is the way most steps go among the rows held back, whatever
// the first step.
TEST(LevelRows, OrderIsJudgedByMostSteps) {
    HistoryOptions options;
    options.period = Period::Day;
    const Recorded forward = levelRows(options, daily({"2024.01.05", "2024.01.04", "2024.01.08", "2024.01.09"}));
    EXPECT_EQ(forward.bad, (std::vector<Bad>{{2, Problem::OutOfOrder, "2024.01.04", Direction::OldestFirst}}));
    EXPECT_EQ(forward.rows.size(), 3u);
    const Recorded backward = levelRows(options, daily({"2024.01.04", "2024.01.05", "2024.01.03", "2024.01.02"}));
    EXPECT_EQ(backward.bad, (std::vector<Bad>{{2, Problem::OutOfOrder, "2024.01.05", Direction::NewestFirst}}));
}

// Past the rows held back, the order is set.
TEST(LevelRows, RowsPastTheJudgingStepsFollowTheOrderSet) {
    HistoryOptions options;
    options.period = Period::Day;
    std::vector<std::string> dates;
    for (DayNumber day = dayNumberOf({2024, 1, 1}); dates.size() <= LevelRows::kJudgingSteps + 1; ++day) {
        const CivilDate date = civilDateOf(day);
        char text[16];
        std::snprintf(text, sizeof text, "%04d.%02d.%02d", date.year, date.month, date.day);
        dates.push_back(text);
    }
    dates.push_back("2023.12.01");
    const Recorded result = levelRows(options, daily(dates));
    EXPECT_EQ(result.bad, (std::vector<Bad>{{dates.size(), Problem::OutOfOrder, "2023.12.01", Direction::OldestFirst}}));
}

TEST(LevelRows, WoodieNewestFirstTakesTheOpenReadBefore) {
    HistoryOptions options;
    options.method = Method::Woodie;
    const Recorded result = levelRows(options, {{"2024.01.03", "00:00", "1.3", "1.4", "1.2", "1.35"},
                                                {"2024.01.02", "00:00", "1.1", "1.2", "1.0", "1.15"}});
    // (1.2 + 1.0 + 2 * 1.3) / 4 = 1.2
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].rfind("2024.01.02,00:00,,1.2,", 0), 0u) << result.rows[0];
    EXPECT_EQ(result.noRows, (std::vector<std::pair<std::uint64_t, NoRow>>{{1, NoRow::NeedsFollowingBar}}));
    EXPECT_TRUE(result.bad.empty());
}

// A bad row is its line and its reason, with the text it is about; the
// levels of prices past the double range are refused by the history.
TEST(LevelRows, BadRowsAreTheirLineAndReason) {
    HistoryOptions options;
    const std::string pastTheRange = "1" + std::string(400, '0');
    const std::string nearTheTop = "9" + std::string(307, '0');
    const Recorded result = levelRows(options, {{"2024.01.02", "00:00", "1", "1.2", "", "1.1"},
                                                {"2024.01.03", "00:00", "1", "1.2", "x1", "1.1"},
                                                {"2024.01.04", "00:00", "1", pastTheRange, "1", "1"},
                                                {"2024.01.05", "00:00", "1", nearTheTop, "1", nearTheTop},
                                                {"2024.01.08", "00:00", "1", "1.2", "1.0", "1.1"}});
    ASSERT_EQ(result.bad.size(), 4u);
    EXPECT_EQ(result.bad[0], (Bad{1, Problem::MissingPrice, "", Direction::OldestFirst}));
    EXPECT_EQ(result.bad[1], (Bad{2, Problem::NotAPrice, "x1", Direction::OldestFirst}));
    EXPECT_EQ(result.bad[2], (Bad{3, Problem::PricesTooLarge, pastTheRange, Direction::OldestFirst}));
    EXPECT_EQ(result.bad[3].line, 4u);  // the levels leave the double range
    EXPECT_EQ(result.bad[3].problem, Problem::PricesTooLarge);
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].rfind("2024.01.08,00:00,,1.1,", 0), 0u) << result.rows[0];
    // The pivot's value as calculated, not as its text rounds it.
    const double pivot = computeMethod(Method::Classic, {.open = 1, .high = 1.2, .low = 1.0, .close = 1.1})->values[0];
    EXPECT_EQ(result.pivots, (std::vector<std::pair<double, int>>{{pivot, 4}}));
}

// --every-bar: rows given with their fields' text, held while the order is
// judged until that text reaches kJudgingBytes.
Recorded barRows(const std::vector<std::pair<std::string, std::size_t>>& datesAndSizes) {
    HistoryOptions options;
    options.period = Period::Day;
    options.everyBar = true;
    RecordingSink sink;
    LevelRows levels(options, true, true, sink);
    std::uint64_t line = 0;
    for (const auto& [date, size] : datesAndSizes) {
        const RowFields fields{date, "00:00", {"1.1", "1.2", "1.0", "1.15"}};
        levels.barRow(fields, std::string(size, 'x'), ++line);
    }
    levels.finish();
    return sink.got;
}

// Two steps forward in the rows held, then three back (rows of no text, so
// that the bound falls on the third row or never): judged on the first
// three rows the history runs oldest first; on all six, newest first.
TEST(LevelRows, EveryBarJudgesOnceTheHeldFieldsReachTheirBound) {
    const std::size_t third = LevelRows::kJudgingBytes / 3 + 1;
    const auto history = [third](std::size_t last) {
        return std::vector<std::pair<std::string, std::size_t>>{
            {"2024.01.02", third}, {"2024.01.03", third}, {"2024.01.04", last}, {"2024.01.01", 0}, {"2023.12.29", 0}, {"2023.12.28", 0}};
    };
    const Recorded atBound = barRows(history(LevelRows::kJudgingBytes - 2 * third));
    EXPECT_EQ(atBound.bad, (std::vector<Bad>{{4, Problem::OutOfOrder, "2024.01.01", Direction::OldestFirst},
                                             {5, Problem::OutOfOrder, "2023.12.29", Direction::OldestFirst},
                                             {6, Problem::OutOfOrder, "2023.12.28", Direction::OldestFirst}}));
    EXPECT_EQ(atBound.rows.size(), 3u);
    EXPECT_FALSE(atBound.refused);
    const Recorded belowBound = barRows(history(LevelRows::kJudgingBytes - 2 * third - 1));
    EXPECT_EQ(belowBound.refused, Direction::NewestFirst);
    EXPECT_TRUE(belowBound.rows.empty());
}

// On the clocks given: UTC bars, sessions from 17:00 in New York, whose
// offset from UTC changes on 10 March; a time New York skips, and one it
// shows twice with no row before to tell which, are bad rows naming it.
TEST(LevelRows, SessionsOnTheClocksGiven) {
    HistoryOptions options;
    options.period = Period::Day;
    options.dayStartSeconds = 17 * 3600;
    options.writtenIn = Zone::find("UTC").zone;
    options.sessionsIn = Zone::find("America/New_York").zone;
    // 21:59 UTC is 16:59 in New York in winter, 17:59 in summer.
    const Recorded result = levelRows(options, {{"2024.03.08", "21:59", "1.1", "1.2", "1.0", "1.15"},
                                                {"2024.03.11", "21:59", "1.1", "1.2", "1.0", "1.15"}});
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0].rfind("2024.03.08,21:59,2024-03-08,", 0), 0u) << result.rows[0];
    EXPECT_EQ(result.rows[1].rfind("2024.03.11,21:59,2024-03-12,", 0), 0u) << result.rows[1];

    HistoryOptions newYork;
    newYork.period = Period::Day;
    newYork.writtenIn = Zone::find("America/New_York").zone;
    const Recorded bad = levelRows(newYork, {{"2024.11.03", "01:30", "1.1", "1.2", "1.0", "1.15"},
                                             {"2024.03.10", "02:30", "1.1", "1.2", "1.0", "1.15"}});
    // Each at its row, though both are among the rows held back to judge
    // the order.
    EXPECT_EQ(bad.bad, (std::vector<Bad>{{1, Problem::RepeatedTime, "2024.11.03", Direction::OldestFirst},
                                         {2, Problem::SkippedTime, "2024.03.10", Direction::OldestFirst}}));
    EXPECT_EQ(bad.zones, (std::vector<std::string>{"America/New_York", "America/New_York"}));
}

// Times that carry their own zone, one field a time: with the session
// clock given, placed by their offset and reckoned in it; with none, on
// the clock they are written in (unix time: UTC); --tz is not used for
// them, said once. With a session clock and no --tz, a time written with
// no zone refuses the history.
TEST(LevelRows, TimesOfTheirOwnZonePlacedByIt) {
    struct Case {
        const char* what;
        std::optional<std::string> writtenIn, sessionsIn;
        std::vector<std::string> times;
        std::vector<std::string> periods;  // each row's label
        std::vector<std::string> notes;
        std::optional<Refusal::Kind> refused = std::nullopt;
    };
    // 21:59 UTC is 16:59 in New York on 8 March, 17:59 on 11 March.
    const std::vector<std::string> utc = {"2024-03-08T21:59:00Z", "2024-03-11T21:59:00Z"};
    const std::vector<std::string> unix = {"1709935140", "1710194340000"};  // the same moments
    const std::vector<std::string> newYork = {"2024-03-08T16:59:00-05:00", "2024-03-11T17:59:00-04:00"};
    const Case cases[] = {
        {"Z, New York's sessions", std::nullopt, "America/New_York", utc, {"2024-03-08", "2024-03-12"}, {}},
        {"unix time, New York's sessions", std::nullopt, "America/New_York", unix, {"2024-03-08", "2024-03-12"}, {}},
        {"New York's offsets, as written", std::nullopt, std::nullopt, newYork, {"2024-03-08", "2024-03-12"}, {}},
        {"New York's offsets in UTC's sessions", std::nullopt, "UTC", newYork, {"2024-03-09", "2024-03-12"}, {}},
        {"unix time, as written: UTC", std::nullopt, std::nullopt, unix, {"2024-03-09", "2024-03-12"}, {}},
        {"--tz not used", "Asia/Tokyo", "America/New_York", utc, {"2024-03-08", "2024-03-12"},
         {"own offset Asia/Tokyo 2024-03-08T21:59:00Z 1"}},
        {"--tz not used, nor its sessions", "Asia/Tokyo", std::nullopt, unix, {"2024-03-09", "2024-03-12"},
         {"own offset Asia/Tokyo 1709935140 1"}},
        {"no zone, no --tz", std::nullopt, "UTC", {"2024-03-08 21:59", "2024-03-11 21:59"}, {}, {},
         Refusal::Kind::ClockUnknown},
    };
    for (const Case& c : cases) {
        HistoryOptions options;
        options.period = Period::Day;
        options.dayStartSeconds = 17 * 3600;
        if (c.writtenIn) options.writtenIn = Zone::find(*c.writtenIn).zone;
        if (c.sessionsIn) options.sessionsIn = Zone::find(*c.sessionsIn).zone;
        std::vector<std::vector<std::string>> rows;
        for (const std::string& time : c.times) rows.push_back({time, "1.1", "1.2", "1.0", "1.15"});
        const Recorded got = oneFieldRows(options, rows);
        std::vector<std::string> periods;
        for (const std::string& row : got.rows) periods.push_back(row.substr(row.find(',', row.find(',') + 1) + 1, 10));
        EXPECT_EQ(periods, c.periods) << c.what;
        EXPECT_EQ(got.notes, c.notes) << c.what;
        EXPECT_EQ(got.historyRefused, c.refused) << c.what;
        EXPECT_TRUE(got.bad.empty()) << c.what;
    }
}

// A first period begun after its first weekday, and a Sunday session of
// one bar where a weekday's usually has eight: both said, as values. Where
// the weekdays' usually have four, one bar is a quarter, not under it.
TEST(LevelRows, FirstPeriodsAndWeekendSessionsAreNoted) {
    HistoryOptions weeks;
    weeks.period = Period::Week;
    EXPECT_EQ(levelRows(weeks, daily({"2024.01.03", "2024.01.08"})).notes, (std::vector<std::string>{"first 2024-W01"}));
    EXPECT_TRUE(levelRows(weeks, daily({"2024.01.07", "2024.01.08"})).notes.empty());
    HistoryOptions days;
    days.period = Period::Day;
    std::vector<std::vector<std::string>> rows;
    for (const char* date : {"2024.01.05", "2024.01.07", "2024.01.08", "2024.01.09"}) {
        for (const char* time : {"01:00", "02:00", "03:00", "04:00", "05:00", "06:00", "07:00", "08:00"}) {
            rows.push_back({date, time, "1.1", "1.2", "1.0", "1.15"});
            if (std::string(date) == "2024.01.07") break;
        }
    }
    EXPECT_EQ(levelRows(days, rows).notes, (std::vector<std::string>{"weekend 2024-01-07 1 of 8"}));
    // The same with --every-bar, where those levels are in force on the
    // bars after them.
    HistoryOptions everyBar = days;
    everyBar.everyBar = true;
    EXPECT_EQ(levelRows(everyBar, rows).notes, (std::vector<std::string>{"weekend 2024-01-07 1 of 8"}));
    everyBar.period = Period::Week;
    EXPECT_EQ(levelRows(everyBar, rows).notes, (std::vector<std::string>{"first 2024-W01"}));
    rows.erase(rows.begin() + 4, rows.begin() + 8);  // the Friday's last four
    rows.erase(rows.begin() + 5, rows.begin() + 9);  // the Monday's first four
    EXPECT_TRUE(levelRows(days, rows).notes.empty());
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Rows given as values, the way a history held in columns hands them on:
// a session's rows at once where they may be, else one by one.
struct ValueRun {
    std::vector<std::string> rows;  // period label and level texts, then the first bar's line
    std::vector<std::pair<std::uint64_t, Problem>> bad;
    std::vector<std::string> notes;  // period label, the bars and the usual session's
};

class ValueSink final : public RowSink {
public:
    ValueRun got;
    bool levelRow(const LevelRow& row) override {
        got.rows.push_back(std::string(row.periodLabel) + "," + std::string(row.levelTexts) + "," +
                           std::to_string(row.firstLine));
        return true;
    }
    bool barRow(const BarRow&) override { return true; }
    void badRow(const BadRow& row) override { got.bad.emplace_back(row.line, row.problem); }
    void noRow(std::uint64_t, NoRow) override {}
    void everyBarRefused(Direction, Direction) override {}
    void historyRefused(const Refusal&) override {}
    void lastPeriodIncomplete(std::string_view) override {}
    void periodNote(const PeriodNote& note) override {
        got.notes.push_back(std::string(note.label) + " " + std::to_string(note.bars) + " of " +
                            std::to_string(note.usualBars));
    }
    void ownOffsetNote(const OwnOffsetNote&) override {}
};

// 45 days of bars every 20 minutes, from 2024-01-01, prices of 5
// decimals; some rows go back in time within their day, and Saturday
// 2024-01-06 holds its first ten bars alone.
struct Columns {
    std::vector<std::vector<std::string>> texts;  // date, time, open, high, low, close
    std::vector<std::int64_t> seconds;
    std::vector<double> open, high, low, close;
};

Columns columnsOfBars() {
    Columns columns;
    double price = 1.1;
    for (int i = 0; i < 45 * 72; ++i) {
        std::int64_t moment = 19723 * 86400 + std::int64_t{i} * 1200;
        if (i % 997 == 500) moment -= 3600;  // back in time
        const int day = static_cast<int>(moment / 86400), secondOfDay = static_cast<int>(moment % 86400);
        if (day == 19728 && secondOfDay >= 10 * 1200) continue;
        const CivilDate date = civilDateOf(day);
        price += (i * 7919 % 13 - 6) * 0.00003;
        const double open = price, high = price + (i % 5) * 0.00011, low = price - (i % 3) * 0.00013;
        std::array<char, 64> text;
        std::vector<std::string> row;
        std::snprintf(text.data(), text.size(), "%04d.%02d.%02d", date.year, date.month, date.day);
        row.emplace_back(text.data());
        std::snprintf(text.data(), text.size(), "%02d:%02d", secondOfDay / 3600, secondOfDay / 60 % 60);
        row.emplace_back(text.data());
        for (const double value : {open, high, low, price}) {
            std::snprintf(text.data(), text.size(), "%.5f", value);
            row.emplace_back(text.data());
        }
        columns.texts.push_back(row);
        columns.seconds.push_back(moment);
        // The values the texts read as.
        columns.open.push_back(std::stod(row[2]));
        columns.high.push_back(std::stod(row[3]));
        columns.low.push_back(std::stod(row[4]));
        columns.close.push_back(std::stod(row[5]));
    }
    return columns;
}

ValueRun byValues(const HistoryOptions& options, const Columns& columns) {
    ValueSink sink;
    LevelRows levels(options, true, true, sink);
    const ValueColumns values{.size = columns.seconds.size(),
                              .moments = columns.seconds.data(),
                              .unitsPerDay = 86400,
                              .prices = {columns.open.data(), columns.high.data(), columns.low.data(),
                                         columns.close.data()},
                              .firstLine = 1};
    for (std::size_t i = 0; i < values.size; ++i) {
        i = levels.valueRowsInSession(values, i);
        if (i == values.size) break;
        const std::int64_t moment = columns.seconds[i];
        const Bar bar{.open = columns.open[i], .high = columns.high[i], .low = columns.low[i], .close = columns.close[i]};
        levels.valueRow(static_cast<DayNumber>(moment / 86400), static_cast<int>(moment % 86400), moment, bar, i + 1);
    }
    levels.finish();
    return sink.got;
}

ValueRun byTexts(const HistoryOptions& options, const Columns& columns) {
    ValueSink sink;
    LevelRows levels(options, true, true, sink);
    std::uint64_t line = 0;
    for (const auto& row : columns.texts) levels.row({row[0], row[1], {row[2], row[3], row[4], row[5]}}, ++line);
    levels.finish();
    return sink.got;
}

// The same rows, as values or as texts, give the same rows of levels and
// the same bad rows: past the rows held while the order is judged, where
// a session's rows are taken at once, too.
TEST(LevelRows, ValuesGiveWhatTextsGive) {
    const Columns columns = columnsOfBars();
    for (const Method method : {Method::Classic, Method::Woodie, Method::DeMark}) {
        for (const int dayStart : {0, 17 * 3600}) {
            const HistoryOptions options{.method = method,
                                         .precision = Precision::Auto,
                                         .period = Period::Day,
                                         .dayStartSeconds = dayStart,
                                         .everyBar = false,
                                         .candles = false};
            const ValueRun texts = byTexts(options, columns), values = byValues(options, columns);
            EXPECT_GT(texts.rows.size(), 40u);
            EXPECT_EQ(values.rows, texts.rows) << methodName(method) << " " << dayStart;
            EXPECT_EQ(values.bad, texts.bad) << methodName(method) << " " << dayStart;
            EXPECT_FALSE(texts.bad.empty());
            EXPECT_EQ(values.notes, texts.notes) << methodName(method) << " " << dayStart;
            if (dayStart == 0) {
                EXPECT_EQ(texts.notes, std::vector<std::string>{"2024-01-06 10 of 72"});
            }
        }
    }
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// The same rows fed as runs where LevelRows takes them (takeInRun, ended
// by endRun before any other row and at the end), the rest row by row;
// and how many it took in runs.
std::pair<Recorded, std::size_t> levelRowsInRuns(const HistoryOptions& options, bool hasTime,
                                                 const std::vector<std::vector<std::string>>& rows) {
    RecordingSink sink;
    LevelRows levels(options, true, hasTime, sink);
    std::uint64_t line = 0;
    std::size_t inRuns = 0;
    for (const auto& row : rows) {
        const RowFields fields = hasTime ? RowFields{row[0], row[1], {row[2], row[3], row[4], row[5]}}
                                         : RowFields{row[0], {}, {row[1], row[2], row[3], row[4]}};
        ++line;
        if (levels.mayRun() && levels.takeInRun(fields, line)) {
            ++inRuns;
            continue;
        }
        levels.endRun();
        levels.row(fields, line);
    }
    levels.endRun();
    levels.finish();
    return {sink.got, inRuns};
}

// Minutes from `first` (HH:MM of 2024.01.02 on), `count` of them, each
// row's high, low and close from `prices` in turn.
std::vector<std::vector<std::string>> minutes(int first, int count, const std::vector<std::array<std::string, 3>>& prices,
                                              const std::string& date = "2024.01.02") {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i) {
        const int at = first + i;
        char clock[8];
        std::snprintf(clock, sizeof clock, "%02d:%02d", at / 60 % 24, at % 60);
        const auto& p = prices[static_cast<std::size_t>(i) % prices.size()];
        rows.push_back({date, clock, "1.10000", p[0], p[1], p[2]});
    }
    return rows;
}

// Enough days before them for the order to be judged, weekend days (a
// bar each, from 2023-09-02, a Saturday, on), so that they count for no
// usual session; then the parts.
std::vector<std::vector<std::string>> joined(std::initializer_list<std::vector<std::vector<std::string>>> parts) {
    std::vector<std::vector<std::string>> rows;
    for (int day = 0; day < 31; ++day) {
        const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::year{2023} / 9 / 2} +
                                               std::chrono::days{day / 2 * 7 + day % 2}};
        char text[24];
        std::snprintf(text, sizeof text, "%04d.%02u.%02u", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        rows.push_back({text, "12:00", "1.10000", "1.10100", "1.09900", "1.10050"});
    }
    for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

void expectSame(const Recorded& a, const Recorded& b) {
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.pivots, b.pivots);
    EXPECT_EQ(a.bad, b.bad);
    EXPECT_EQ(a.noRows, b.noRows);
    EXPECT_EQ(a.notes, b.notes);
    EXPECT_EQ(a.zones, b.zones);
    EXPECT_EQ(a.historyRefused, b.historyRefused);
}

// Rows taken a run at once give, to the digit, what they give row by row:
// the periods, their prices, the bad rows at their lines and in their
// order, the notes; and the runs do take most rows where they are plain.
TEST(LevelRows, RunsOfASessionGiveWhatItsRowsGive) {
    const std::array<std::string, 3> usual{"1.10020", "1.09990", "1.10010"};
    const std::array<std::string, 3> higher{"1.10090", "1.09950", "1.10040"};
    HistoryOptions day;
    day.period = Period::Day;
    HistoryOptions dayStart = day;
    dayStart.dayStartSeconds = 17 * 3600;
    HistoryOptions zones = day;
    zones.writtenIn = Zone::find("UTC").zone;
    zones.sessionsIn = Zone::find("America/New_York").zone;
    HistoryOptions woodie = day;
    woodie.method = Method::Woodie;
    HistoryOptions demark = day;
    demark.method = Method::DeMark;
    HistoryOptions week = day;
    week.period = Period::Week;
    HistoryOptions chart = day;
    chart.candles = true;
    // Two days, a bar a minute from 16:00 to 01:59 the day after.
    const auto twoDays = joined({minutes(16 * 60, 480, {usual, higher}),
                                 minutes(0, 120, {higher, usual}, "2024.01.03")});
    struct Case {
        const char* name;
        HistoryOptions options;
        std::vector<std::vector<std::string>> rows;
        bool plain;  // most rows taken in runs
    };
    std::vector<Case> cases{
        {"two days", day, twoDays, true},
        {"day start inside the run", dayStart, twoDays, true},
        {"zones", zones, twoDays, true},
        {"woodie (the open read)", woodie, twoDays, true},
        {"demark", demark, twoDays, true},
        {"weeks", week, twoDays, true},
        {"candles", chart, twoDays, true},
        {"one row", day, minutes(600, 1, {usual}), false},
    };
    // Shapes that differ late in a day: fewer decimals, equal values in
    // other texts, a high of another length; the first ends the runs of
    // that day (its period is held in doubles from there on), the next
    // day's run again.
    auto shapes = twoDays;
    const std::vector<std::array<std::string, 3>> others{{"1.1002", "1.0999", "1.1001"},
                                                         {"1.10020", "1.09990", "1.1001"},
                                                         {"1.100200", "1.099900", "1.100100"},
                                                         {"10.10020", "1.09990", "1.10010"},
                                                         {"1.10100", "1.09", "1.10010"}};
    for (std::size_t i = 0; i < others.size(); ++i) {
        auto& row = shapes[31 + 400 + 3 * i];
        std::copy(others[i].begin(), others[i].end(), row.begin() + 3);
    }
    cases.push_back({"other shapes", day, shapes, true});
    // Bad prices, an out-of-order row, a repeated minute and a bad time
    // inside a run.
    auto bad = joined({minutes(0, 300, {usual, higher})});
    bad[31 + 40][3] = "abc";
    bad[31 + 41][4] = "";
    bad[31 + 42][5] = "-1.10000";
    bad[31 + 90][1] = "01:20";
    bad[31 + 91][1] = "01:30";
    bad[31 + 150][1] = "25:00";
    bad[31 + 151][1] = "02:30:00";
    bad[31 + 152][1] = "02:32";
    bad[31 + 200][0] = "2024.01.3";
    cases.push_back({"bad rows inside a run", day, bad, true});
    // A weekend session of a few bars between weekdays: its bars counted.
    cases.push_back({"weekend bars counted", day,
                     joined({minutes(0, 600, {usual}, "2024.01.05"), minutes(0, 30, {higher}, "2024.01.06"),
                             minutes(0, 600, {usual}, "2024.01.08"), minutes(0, 600, {higher}, "2024.01.09")}),
                     true});
    // The last row highest, then lowest: the run's end is the history's.
    auto last = joined({minutes(0, 100, {usual})});
    last.back() = {"2024.01.02", "01:39", "1.10000", "1.20000", "1.00000", "1.15000"};
    cases.push_back({"last row", day, last, true});
    auto first = joined({minutes(0, 100, {usual})});
    first[31] = {"2024.01.02", "00:00", "1.10000", "1.20000", "1.00000", "1.15000"};
    cases.push_back({"first row", day, first, true});
    // Newest first: no runs, the same rows.
    auto newest = twoDays;
    std::reverse(newest.begin(), newest.end());
    cases.push_back({"newest first", day, newest, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recorded byRow = levelRows(c.options, c.rows);
        if (std::string_view(c.name) == "weekend bars counted") {
            ASSERT_FALSE(byRow.notes.empty());
            EXPECT_EQ(byRow.notes.back(), "weekend 2024-01-06 30 of 600");
        }
        const auto [inRuns, taken] = levelRowsInRuns(c.options, true, c.rows);
        expectSame(inRuns, byRow);
        EXPECT_FALSE(byRow.rows.empty());
        if (c.plain) {
            EXPECT_GT(taken, c.rows.size() / 2);
        } else {
            EXPECT_EQ(taken, 0u);
        }
    }
}

// A date and its time in one field: the same, where the field repeats the
// last new date and its separator.
TEST(LevelRows, RunsOfDatesWithTheirTimeInOneField) {
    HistoryOptions day;
    day.period = Period::Day;
    std::vector<std::vector<std::string>> rows;
    for (const auto& row :
         joined({minutes(0, 600, {{"1.10020", "1.09990", "1.10010"}, {"1.10090", "1.09950", "1.10040"}})})) {
        std::string date = row[0].substr(0, 4) + "-" + row[0].substr(5, 2) + "-" + row[0].substr(8) + " " + row[1] + ":00";
        rows.push_back({date, row[2], row[3], row[4], row[5]});
    }
    rows[131][0] = "2024-01-02  01:40:00";  // two blanks
    rows[132][0] = "2024-01-02T01:41:00";  // another separator
    rows[133][0] = "2024-01-02 01:42:00Z";  // its own zone
    rows[331][0] = "2024-01-02 05:00";
    rows[332][2] = "x";
    const Recorded byRow = oneFieldRows(day, rows);
    const auto [inRuns, taken] = levelRowsInRuns(day, false, rows);
    expectSame(inRuns, byRow);
    EXPECT_GT(taken, rows.size() / 2);
}

}  // namespace
}  // namespace kestrune
