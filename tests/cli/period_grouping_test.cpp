/*
 * Checks that rows grouped into days, weeks, months, quarters and years give the right bars,
 * whether the rows run forward or backward in time. grouped feeds rows to a PeriodGrouping and
 * collects the bars it emits, while reckoned works out the same periods in a plainer way, with all
 * rows at hand; expectSame compares the two. Further tests cover line numbers, rows that break the
 * order and empty input. The grouping needs its finish call after the last row, as a period still
 * open has no later row to end it.
 */
#include "period_grouping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

struct Emitted {
    DayNumber firstSession;
    Bar bar;
    std::string date, time;
    std::uint64_t lineNumber;
    std::optional<double> nextOpen;
};

struct Row {
    DayNumber session;
    Bar bar;
    std::string date, time;
};

// Lines are counted from 1 as the rows are added, and the numbers of rows that add turns down go
// to refused if the caller passes a list.
std::vector<Emitted> grouped(Period period, const std::vector<Row>& rows, std::vector<std::uint64_t>* refused = nullptr) {
    std::vector<Emitted> out;
    PeriodGrouping grouping(period, [&](const PeriodBar& p, std::optional<double> nextOpen) {
        // The date and time are copied into strings, so the collected periods do not depend on the
        // bar passed to the callback.
        out.push_back({p.firstSession, p.bar, std::string(p.date.view()), std::string(p.time.view()), p.lineNumber,
                       nextOpen});
    });
    std::uint64_t line = 0;
    for (const Row& row : rows) {
        ++line;
        if (!grouping.add({row.session, row.bar, row.date, row.time, line}) && refused) refused->push_back(line);
    }
    grouping.finish();
    return out;
}

// A history of a few rows a day over ~100 days, with made-up prices.
std::vector<Row> history(DayNumber first, int days) {
    std::vector<Row> rows;
    for (int d = 0; d < days; ++d) {
        for (int r = 0; r < 3; ++r) {
            // The base jumps about rather than rising, so a period's high and low may come from
            // any of its rows. For d = 1, r = 2 it is 1 + 0.01 * (13 % 11) = 1.02, with a high of
            // 1.026 and a low of 1.014.
            const double base = 1.0 + 0.01 * ((d * 7 + r * 3) % 11);
            rows.push_back({first + d, {base, base + 0.001 * (r + 1) * ((d % 3) + 1), base - 0.002 * (r + 1), base + 0.0005},
                            "d" + std::to_string(d), "t" + std::to_string(r)});
        }
    }
    return rows;
}

// The same periods by collecting every row of a period first.
std::vector<Emitted> reckoned(Period period, const std::vector<Row>& oldestFirst) {
    // The map goes through its keys in ascending order, which puts the periods oldest first. The
    // indices under a key keep the order of the rows, so the front one gives the open and the back
    // one the close.
    std::map<std::int32_t, std::vector<std::size_t>> byKey;
    for (std::size_t i = 0; i < oldestFirst.size(); ++i) byKey[periodKey(period, oldestFirst[i].session)].push_back(i);
    std::vector<Emitted> out;
    for (const auto& [key, members] : byKey) {
        const Row& first = oldestFirst[members.front()];
        Bar bar{first.bar.open, first.bar.high, first.bar.low, oldestFirst[members.back()].bar.close};
        for (const std::size_t i : members) {
            bar.high = std::max(bar.high, oldestFirst[i].bar.high);
            bar.low = std::min(bar.low, oldestFirst[i].bar.low);
        }
        // A period learns its next open when the following one is built; the newest period keeps
        // none.
        if (!out.empty()) out.back().nextOpen = first.bar.open;
        // Line number 0 is a filler: it depends on the order of the input, and expectSame leaves
        // it out.
        out.push_back({first.session, bar, first.date, first.time, 0, std::nullopt});
    }
    return out;
}

void expectSame(const std::vector<Emitted>& got, const std::vector<Emitted>& expected, const char* what) {
    // Must be the fatal kind of check: it leaves the function on a mismatch, before the loop could
    // index past the shorter list.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].firstSession, expected[i].firstSession) << what << ' ' << i;
        // Prices are compared exactly, as opens, highs, lows and closes are picked from the rows
        // and not computed.
        EXPECT_EQ(got[i].bar.open, expected[i].bar.open) << what << ' ' << i;
        EXPECT_EQ(got[i].bar.high, expected[i].bar.high) << what << ' ' << i;
        EXPECT_EQ(got[i].bar.low, expected[i].bar.low) << what << ' ' << i;
        EXPECT_EQ(got[i].bar.close, expected[i].bar.close) << what << ' ' << i;
        EXPECT_EQ(got[i].date, expected[i].date) << what << ' ' << i;
        EXPECT_EQ(got[i].time, expected[i].time) << what << ' ' << i;
        EXPECT_EQ(got[i].nextOpen, expected[i].nextOpen) << what << ' ' << i;
    }
}

TEST(PeriodGrouping, EitherOrderGivesThePeriodsOldestFirst) {
    // 120 days from 20 December to 17 April cross a year end, so even the longest periods come out
    // more than once: two years, three quarters, five months.
    const std::vector<Row> rows = history(dayNumberOf({2023, 12, 20}), 120);
    std::vector<Row> reversed(rows.rbegin(), rows.rend());
    for (const Period period : {Period::Day, Period::Week, Period::Month, Period::Quarter, Period::Year}) {
        const std::vector<Emitted> expected = reckoned(period, rows);
        expectSame(grouped(period, rows), expected, "oldest first");
        expectSame(grouped(period, reversed), expected, "newest first");
    }
}

TEST(PeriodGrouping, FirstRowOfAPeriodGivesItsLineNumber) {
    const std::vector<Row> rows = history(dayNumberOf({2024, 1, 1}), 3);
    const std::vector<Emitted> forward = grouped(Period::Day, rows);
    ASSERT_EQ(forward.size(), 3u);
    EXPECT_EQ(forward[1].lineNumber, 4u);
    const std::vector<Emitted> backward = grouped(Period::Day, std::vector<Row>(rows.rbegin(), rows.rend()));
    ASSERT_EQ(backward.size(), 3u);
    EXPECT_EQ(backward[0].lineNumber, 9u);  // the oldest day's first row is read last
    EXPECT_EQ(backward[2].lineNumber, 3u);
}

TEST(PeriodGrouping, RowsAgainstTheOrderAreRefusedAndLeftOut) {
    const DayNumber day = dayNumberOf({2024, 1, 8});
    struct Case {
        const char* what;
        std::vector<DayNumber> sessions;
        std::vector<std::uint64_t> refused;
        std::size_t periods;
    };
    const Case cases[] = {
        {"oldest first, one step back", {day, day, day + 1, day, day + 2}, {4}, 3},
        {"newest first, one step forward", {day + 2, day + 1, day + 1, day + 3, day}, {4}, 3},
        {"the first two days set the order", {day, day + 5, day + 1, day + 6}, {3}, 3},
        {"repeated days are in order", {day, day, day, day}, {}, 1},
    };
    for (const Case& c : cases) {
        std::vector<Row> rows;
        for (const DayNumber session : c.sessions) rows.push_back({session, {1, 2, 0.5, 1.5}, "d", "t"});
        std::vector<std::uint64_t> refused;
        EXPECT_EQ(grouped(Period::Day, rows, &refused).size(), c.periods) << c.what;
        EXPECT_EQ(refused, c.refused) << c.what;
    }
}

TEST(PeriodGrouping, RefusedRowsTakeNoPart) {
    const DayNumber day = dayNumberOf({2024, 1, 8});
    const std::vector<Row> rows = {
        {day, {1.0, 1.2, 0.9, 1.1}, "a", ""},
        {day + 1, {1.1, 1.3, 1.0, 1.2}, "b", ""},
        {day, {5.0, 9.0, 0.1, 7.0}, "late", ""},
        {day + 1, {1.2, 1.25, 1.05, 1.22}, "b", ""},
    };
    // 8 January 2024 is a Monday, so both days fall in one week. The third row goes back a day and
    // is refused with its high of 9.0 and low of 0.1; the fourth is taken again and gives the
    // close.
    const std::vector<Emitted> out = grouped(Period::Week, rows);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bar.high, 1.3);
    EXPECT_EQ(out[0].bar.low, 0.9);
    EXPECT_EQ(out[0].bar.close, 1.22);
}

// finish runs here too, and with no row added it must not emit a bar.
TEST(PeriodGrouping, NothingInNothingOut) { EXPECT_TRUE(grouped(Period::Month, {}).empty()); }

}  // namespace
}  // namespace kestrune
