/*
 * Checks that rows fed one at a time to PeriodGrouping come out as the expected period bars. One
 * helper runs rows through the grouping and keeps what its callback receives; another builds the
 * bars from all the rows at once, and the two lists are compared for several input orders. A
 * further test feeds the same prices as decimal texts and as doubles and demands equal bars from
 * both runs. Each run adds its rows, then calls finish(), and only then returns what was
 * collected. The last test covers the fixed-capacity text type.
 */
#include "history/period_grouping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// What one call of the callback delivered. The date and time are copied into owned strings, so
// they can be compared after the grouping is gone. An empty nextOpen means that no later period
// follows.
struct Emitted {
    DayNumber firstSession;
    Bar bar;
    std::string date, time;
    std::uint64_t lineNumber;
    std::optional<double> nextOpen;
};

// One input line. It has no line number, because grouped() numbers the rows by their place in the
// input.
struct Row {
    DayNumber session;
    Bar bar;
    std::string date, time;
    std::int64_t moment = 0;
};

// Feeds the rows in the order given and returns the periods in the order the callback reports
// them. Without withinDays, the rows inside a day are taken to run the same way as the days, which
// suits a list reversed as a whole.
std::vector<Emitted> grouped(Period period, const std::vector<Row>& rows, Direction days = Direction::OldestFirst,
                             std::optional<Direction> withinDays = std::nullopt) {
    std::vector<Emitted> out;
    // The callback writes to out by reference, so out is declared before the grouping and outlives
    // it.
    PeriodGrouping grouping(period, days, withinDays.value_or(days), [&](const PeriodBar& p, std::optional<double> nextOpen) {
        out.push_back({p.firstSession, p.bar, std::string(p.date.view()), std::string(p.time.view()), p.lineNumber,
                       nextOpen});
    });
    std::uint64_t line = 0;
    for (const Row& row : rows) {
        // Counts from 1 in reading order, so the same row gets another number when the input is
        // turned round.
        ++line;
        grouping.add({.session = row.session, .moment = row.moment, .bar = row.bar, .plain = {}, .date = row.date,
                      .time = row.time, .lineNumber = line});
    }
    // Must come after the last add(): only here can the grouping learn that the input has ended
    // and that its latest period gets no more rows.
    grouping.finish();
    return out;
}

// A history of a few rows a day over ~100 days, with made-up prices.
std::vector<Row> history(DayNumber first, int days) {
    std::vector<Row> rows;
    for (int d = 0; d < days; ++d) {
        for (int r = 0; r < 3; ++r) {
            // The remainder keeps the open between 1.00 and 1.10 and makes it jump about, so a
            // day's high and low do not sit on the same row each time. For d = 1 and r = 2 it is
            // 13 % 11 = 2: open 1.02, high 1.026, low 1.014, close 1.0205.
            const double base = 1.0 + 0.01 * ((d * 7 + r * 3) % 11);
            // The three rows of a day share a session and lie an hour apart, so the list rises
            // strictly in time. The tests rely on that when they reverse it.
            rows.push_back({first + d, {base, base + 0.001 * (r + 1) * ((d % 3) + 1), base - 0.002 * (r + 1), base + 0.0005},
                            "d" + std::to_string(d), "t" + std::to_string(r), (first + d) * 86400 + r * 3600});
        }
    }
    return rows;
}

// The same periods by collecting every row of a period first.
std::vector<Emitted> reckoned(Period period, const std::vector<Row>& oldestFirst) {
    // The map walks its keys in ascending order, and keys grow with the date, so the periods come
    // out oldest first without a sort.
    std::map<std::int32_t, std::vector<std::size_t>> byKey;
    // Indexes are added in input order, so with rows oldest first the front of each list is the
    // period's first row and the back its last.
    for (std::size_t i = 0; i < oldestFirst.size(); ++i) byKey[periodKey(period, oldestFirst[i].session)].push_back(i);
    std::vector<Emitted> out;
    for (const auto& [key, members] : byKey) {
        const Row& first = oldestFirst[members.front()];
        // Open comes from the first row and close from the last; high and low start at the first
        // row and are widened over all members below.
        Bar bar{first.bar.open, first.bar.high, first.bar.low, oldestFirst[members.back()].bar.close};
        for (const std::size_t i : members) {
            bar.high = std::max(bar.high, oldestFirst[i].bar.high);
            bar.low = std::min(bar.low, oldestFirst[i].bar.low);
        }
        // A period's next open is known only once the following period is reached, so it is filled
        // in afterwards. The newest period keeps nullopt.
        if (!out.empty()) out.back().nextOpen = first.bar.open;
        // The line number is left at 0, since it depends on the input order and expectSame() does
        // not compare it.
        out.push_back({first.session, bar, first.date, first.time, 0, std::nullopt});
    }
    return out;
}

// Compares doubles exactly: every expected price is picked from a row, not calculated, so there is
// no rounding to allow for.
void expectSame(const std::vector<Emitted>& got, const std::vector<Emitted>& expected, const char* what) {
    // Stops here on a different count, so that the loop cannot index past the end of the shorter
    // list.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].firstSession, expected[i].firstSession) << what << ' ' << i;
        EXPECT_EQ(got[i].bar.open, expected[i].bar.open) << what << ' ' << i;
        EXPECT_EQ(got[i].bar.high, expected[i].bar.high) << what << ' ' << i;
        EXPECT_EQ(got[i].bar.low, expected[i].bar.low) << what << ' ' << i;
        EXPECT_EQ(got[i].bar.close, expected[i].bar.close) << what << ' ' << i;
        EXPECT_EQ(got[i].date, expected[i].date) << what << ' ' << i;
        EXPECT_EQ(got[i].time, expected[i].time) << what << ' ' << i;
        EXPECT_EQ(got[i].nextOpen, expected[i].nextOpen) << what << ' ' << i;
    }
}

// Each day's rows the other way round, the days as they were.
std::vector<Row> daysReversed(const std::vector<Row>& rows) {
    // Moves each run of rows with one session as a block: the last block comes first, and the rows
    // inside a block keep their order. Rows d0t0, d0t1, d1t0, d1t1 become d1t0, d1t1, d0t0, d0t1.
    // The rows of a day must be adjacent, or they count as separate blocks.
    std::vector<Row> out;
    for (std::size_t end = rows.size(); end > 0;) {
        // The scan first compares the row before end with itself, so a block holds at least one
        // row and end shrinks in every round. Empty input skips the loop.
        std::size_t start = end;
        while (start > 0 && rows[start - 1].session == rows[end - 1].session) --start;
        out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(start), rows.begin() + static_cast<std::ptrdiff_t>(end));
        end = start;
    }
    return out;
}

// Feeds one history in all four combinations of day order and order within the day, and expects
// the same list each time. The 120 days run from 20 December 2023 to 17 April 2024, so they cross
// a year's end and two quarter starts.
TEST(PeriodGrouping, EveryOrderGivesThePeriodsOldestFirst) {
    const std::vector<Row> rows = history(dayNumberOf({2023, 12, 20}), 120);
    const std::vector<Row> reversed(rows.rbegin(), rows.rend());
    const std::vector<Row> newestDaysOldestBars = daysReversed(rows);
    // Reversing everything and then turning the day blocks back leaves the days oldest first with
    // each day's rows newest first.
    const std::vector<Row> oldestDaysNewestBars = daysReversed(reversed);
    for (const Period period : {Period::Day, Period::Week, Period::Month, Period::Quarter, Period::Year}) {
        const std::vector<Emitted> expected = reckoned(period, rows);
        expectSame(grouped(period, rows), expected, "oldest first");
        expectSame(grouped(period, reversed, Direction::NewestFirst), expected, "newest first");
        expectSame(grouped(period, newestDaysOldestBars, Direction::NewestFirst, Direction::OldestFirst), expected,
                   "days newest first, bars oldest first");
        expectSame(grouped(period, oldestDaysNewestBars, Direction::OldestFirst, Direction::NewestFirst), expected,
                   "days oldest first, bars newest first");
    }
}

TEST(PeriodGrouping, FirstRowOfAPeriodGivesItsLineNumber) {
    const std::vector<Row> rows = history(dayNumberOf({2024, 1, 1}), 3);
    const std::vector<Emitted> forward = grouped(Period::Day, rows);
    ASSERT_EQ(forward.size(), 3u);
    EXPECT_EQ(forward[1].lineNumber, 4u);
    const std::vector<Emitted> backward =
        grouped(Period::Day, std::vector<Row>(rows.rbegin(), rows.rend()), Direction::NewestFirst);
    ASSERT_EQ(backward.size(), 3u);
    EXPECT_EQ(backward[0].lineNumber, 9u);  // the oldest day's first row is read last
    EXPECT_EQ(backward[2].lineNumber, 3u);
}

// Prices kept as plain decimals while a period's rows are written alike
// give the periods their values would: rows as texts, each handed on as
// plain decimals where they are alike, against the same rows as values.
struct PriceRow {
    DayNumber session;
    std::int64_t moment;
    // Views of string literals in this test, which live as long as the program.
    std::string_view high, low, close;
    bool asValues = false;  // as a row whose prices are not plain decimals is
};

// Adds to the bar what could differ between the two price forms without changing a price: the last
// session and the line credited with the high.
struct Grouped {
    DayNumber firstSession, lastSession;
    Bar bar;
    std::uint64_t lineNumber, highLine;
    std::optional<double> nextOpen;
};

std::vector<Grouped> groupedPrices(Period period, const std::vector<PriceRow>& rows, Direction days,
                                   Direction withinDays, bool plainWhereAlike) {
    std::vector<Grouped> out;
    PeriodGrouping grouping(period, days, withinDays, [&](const PeriodBar& p, std::optional<double> nextOpen) {
        out.push_back({p.firstSession, p.lastSession, p.bar, p.lineNumber, p.highLine, nextOpen});
    });
    std::uint64_t line = 0;
    for (const PriceRow& row : rows) {
        // Both runs read the texts into values here, so the doubles they start from are identical.
        PlainDecimal high, low, close;
        EXPECT_TRUE(readPlainDecimal(row.high, high) && readPlainDecimal(row.low, low) &&
                    readPlainDecimal(row.close, close));
        // The members are initialised in order, so the open takes line before ++line raises it:
        // the first row opens at 0 and has line number 1. Every row thus has its own open, and a
        // wrong choice of first row shows.
        DatedRow dated{.session = row.session,
                       .moment = row.moment,
                       .bar = {static_cast<double>(line), valueOf(high), valueOf(low), valueOf(close)},
                       .plain = {},
                       .date = "d",
                       .time = "t",
                       .lineNumber = ++line};
        if (plainWhereAlike && !row.asValues) {
            EXPECT_TRUE(PlainPrices::read(row.high, row.low, row.close, dated.plain, dated.bar));
            // Left out of the bar, so that a read of them shows.
            if (dated.plain.form != PlainPrices::kNone) {
                // NaN equals nothing, not even itself, so any bar built from these fields fails
                // its comparison. The open stays, as it is not among the texts read.
                dated.bar.high = dated.bar.low = dated.bar.close = std::nan("");
            }
        }
        grouping.add(dated);
    }
    grouping.finish();
    return out;
}

// Runs each case twice, with plain decimals where possible and with values throughout, and expects
// equal results. It fixes no prices of its own, so a row need not be a sensible candle: some have
// a high below the low.
TEST(PeriodGrouping, PlainPricesGiveThePeriodsTheirValuesWould) {
    const DayNumber d = dayNumberOf({2024, 1, 3});  // a Wednesday
    // Widens the day number to 64 bits before the multiplication, so the product is worked out in
    // 64 bits.
    const std::int64_t t = std::int64_t{d} * 86400;
    // Rows stand oldest first, as the loop below expects. Several cases part text order from value
    // order: "9" sorts after "10" as text but is smaller, and "1.1005" equals "1.10050". Equal
    // highs matter too, as both runs must credit the same line. Since d is a Wednesday, d + 4 is a
    // Sunday and opens a new week.
    const std::vector<std::pair<const char*, std::vector<PriceRow>>> cases = {
        {"alike all through",
         {{d, t, "1.10010", "1.09990", "1.10000"}, {d, t + 60, "1.10050", "1.09900", "1.10020"},
          {d, t + 120, "1.10030", "1.09950", "1.10010"}, {d + 1, t + 86400, "1.20000", "1.19000", "1.19500"}}},
        {"ties on the high and the low",
         {{d, t, "1.10050", "1.09900", "1.10000"}, {d, t + 60, "1.10050", "1.09900", "1.10050"},
          {d, t + 120, "1.10050", "1.09900", "1.09900"}}},
        {"mixed decimals in one row",
         {{d, t, "1.1001", "1.09990", "1.10000"}, {d, t + 60, "1.10050", "1.09900", "1.10020"}}},
        {"decimals change from one row to the next",
         {{d, t, "1.10010", "1.09990", "1.10000"}, {d, t + 60, "1.1005", "1.0990", "1.1002"},
          {d, t + 120, "1.10070", "1.09800", "1.10010"}, {d + 1, t + 86400, "1.2", "1.1", "1.15"},
          {d + 1, t + 86460, "1.25", "1.05", "1.2"}}},
        {"a row not plain in the middle of a day",
         {{d, t, "1.10010", "1.09990", "1.10000"}, {d, t + 60, "1.10090", "1.09000", "1.10020", true},
          {d, t + 120, "1.10030", "1.09950", "1.10010"}, {d + 1, t + 86400, "1.20000", "1.19000", "1.19500"}}},
        {"the same value written two ways",
         {{d, t, "1.10050", "1.09900", "1.10000"}, {d, t + 60, "1.1005", "1.0990", "1.1000"},
          {d, t + 120, "01.10050", "1.09900", "1.10000"}}},
        {"mantissas at 2^50 and one below",
         {{d, t, "1125899906842623", "1125899906842620", "1125899906842621"},
          {d, t + 60, "1125899906842624", "1125899906842619", "1125899906842622"},
          {d, t + 120, "112589990684262.3", "112589990684262.0", "112589990684262.1"}}},
        {"digits that differ only near the end, where the text's word holds its top bytes",
         {{d, t, "1.19999", "1.20000", "1.19999"}, {d, t + 60, "1.20000", "1.19999", "1.20001"},
          {d, t + 120, "1.20001", "1.19998", "1.20000"}, {d, t + 180, "1.20000", "1.19998", "1.19990"}}},
        {"whole numbers of different lengths",
         {{d, t, "9", "8", "9"}, {d, t + 60, "10", "09", "10"}, {d, t + 120, "100", "7", "99"},
          {d, t + 180, "0100", "07", "12345678"}}},
        {"the point at the end or the start",
         {{d, t, "6", "5.", "5"}, {d, t + 60, "6.", "5", "5."}, {d, t + 120, ".5", "0.4", "0.50"},
          {d, t + 180, "0.5", ".4", ".5"}}},
        {"every place of the point in 8 characters, a day each",
         {{d, t, ".1234567", ".1234566", ".1234568"}, {d + 1, t + 86400, "1.234567", "1.234566", "1.234568"},
          {d + 2, t + 2 * 86400, "12.34567", "12.34566", "12.34568"},
          {d + 3, t + 3 * 86400, "123.4567", "123.4566", "123.4568"},
          {d + 4, t + 4 * 86400, "1234.567", "1234.566", "1234.568"},
          {d + 5, t + 5 * 86400, "12345.67", "12345.66", "12345.68"},
          {d + 6, t + 6 * 86400, "123456.7", "123456.6", "123456.8"},
          {d + 7, t + 7 * 86400, "1234567.", "1234566.", "1234568."},
          {d + 8, t + 8 * 86400, "99999999", "00000000", "12345678"}}},
        {"8 characters and 9 alike in value",
         {{d, t, "01.10050", "01.09900", "01.10000"}, {d, t + 60, "001.10060", "001.09900", "001.10010"},
          {d, t + 120, "01.10060", "01.09800", "01.10020"}, {d, t + 180, "001.10070", "1.09800", "1.10030"}}},
        {"days of a week, alike and not",
         {{d, t, "1.10010", "1.09990", "1.10000"}, {d + 1, t + 86400, "1.10050", "1.09900", "1.10020"},
          {d + 1, t + 86460, "1.1007", "1.0980", "1.1001"}, {d + 2, t + 2 * 86400, "1.10030", "1.09950", "1.10010"},
          {d + 4, t + 4 * 86400, "1.30000", "1.00000", "1.10000"}}},
    };
    for (const auto& [what, rows] : cases) {
        const std::vector<PriceRow> reversed(rows.rbegin(), rows.rend());
        for (const Period period : {Period::Day, Period::Week}) {
            // The pairs hold pointers, so the row lists are not copied; both lists live until the
            // end of this round.
            for (const auto& [order, days] :
                 {std::pair{&rows, Direction::OldestFirst}, std::pair{&reversed, Direction::NewestFirst}}) {
                const std::vector<Grouped> plain = groupedPrices(period, *order, days, days, true);
                const std::vector<Grouped> values = groupedPrices(period, *order, days, days, false);
                ASSERT_EQ(plain.size(), values.size()) << what;
                for (std::size_t i = 0; i < plain.size(); ++i) {
                    EXPECT_EQ(plain[i].bar.open, values[i].bar.open) << what << ' ' << i;
                    EXPECT_EQ(plain[i].bar.high, values[i].bar.high) << what << ' ' << i;
                    EXPECT_EQ(plain[i].bar.low, values[i].bar.low) << what << ' ' << i;
                    EXPECT_EQ(plain[i].bar.close, values[i].bar.close) << what << ' ' << i;
                    EXPECT_EQ(plain[i].highLine, values[i].highLine) << what << ' ' << i;
                    EXPECT_EQ(plain[i].lineNumber, values[i].lineNumber) << what << ' ' << i;
                    EXPECT_EQ(plain[i].firstSession, values[i].firstSession) << what << ' ' << i;
                    EXPECT_EQ(plain[i].lastSession, values[i].lastSession) << what << ' ' << i;
                    EXPECT_EQ(plain[i].nextOpen, values[i].nextOpen) << what << ' ' << i;
                }
            }
        }
    }
}

// With no row added, finish() must not call the callback.
TEST(PeriodGrouping, NothingInNothingOut) { EXPECT_TRUE(grouped(Period::Month, {}).empty()); }

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// A short text keeps every length whole, up to its capacity, and cuts
// there: each of the ways it copies (two words, two halves, byte by byte).
TEST(ShortText, KeepsEachLengthUpToItsCapacity) {
    // At 49 characters it is longer than both capacities, so each text is tried below, at and
    // above its limit.
    const std::string source = "2024-01-02T17:00:00.123456789+05:30 and more text";
    ShortText<28> time;
    ShortText<40> date;
    // Each view ends inside the longer source with no terminator there, so the copy has to go by
    // the size. Both texts are reused, so every assign() must also set the new length.
    for (std::size_t size = 0; size <= source.size(); ++size) {
        const std::string_view text(source.data(), size);
        time.assign(text);
        date.assign(text);
        // substr() stops at the end of the text, so this expects the whole text up to 28
        // characters and the first 28 beyond that.
        EXPECT_EQ(time.view(), text.substr(0, 28)) << size;
        EXPECT_EQ(date.view(), text.substr(0, 40)) << size;
    }
}

}  // namespace
}  // namespace kestrune
