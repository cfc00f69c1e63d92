/*
 * Checks the converters that work through clock times row by row and remember the row before: UTC
 * to a zone's clock, that clock to UTC, and one zone's clock to another's. The tests feed a
 * converter its rows in sequence, since one local time can mean different moments after different
 * rows. Expected answers come from the zone's own single look-ups or from tables written out by
 * hand. The hour repeated in autumn is the hard case: the order of the rows tells its two passes
 * apart.
 */
#include "zones/zone_clock.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "zone_test_support.h"

namespace kestrune {
namespace {

using test::at;
using test::hours;
using test::zoneNamed;

// Every minute of a year, to the zone's clock and back, row by row as a
// file has them in either order, each against the zone's own answer: the
// spans remembered from row to row give what a look-up for each would.
class EveryMinute : public testing::TestWithParam<const char*> {};

TEST_P(EveryMinute, comesBackToTheSameMomentInEitherOrder) {
    const Zone zone = zoneNamed(GetParam());
    std::vector<std::int64_t> moments, locals;
    UtcToLocal toLocal(zone);
    // Starting a day before 2024 and ending a day after it keeps the first and last rows outside a
    // repeated hour, so a walk from either end has a settled row to go by.
    for (std::int64_t moment = at(2023, 12, 31); moment < at(2025, 1, 2); moment += 60) {
        moments.push_back(moment);
        locals.push_back(toLocal.localOf(moment));
        ASSERT_EQ(locals.back(), zone.localOf(moment)) << moment;
    }
    LocalToUtc oldestFirst(zone, RowOrder::OldestFirst);
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const Placement placed = oldestFirst.place(locals[i]);
        ASSERT_EQ(placed.kind, Placement::Kind::Placed) << moments[i];
        ASSERT_EQ(placed.utc, moments[i]) << moments[i];
    }
    LocalToUtc newestFirst(zone, RowOrder::NewestFirst);
    // The index is unsigned, so it is tested before it is lowered: the body sees size - 1 down to
    // 0, and the loop does not wait for a negative value.
    for (std::size_t i = moments.size(); i-- > 0;) {
        const Placement placed = newestFirst.place(locals[i]);
        ASSERT_EQ(placed.kind, Placement::Kind::Placed) << moments[i];
        ASSERT_EQ(placed.utc, moments[i]) << moments[i];
    }
    // And on to a second clock, whose changes come on other days.
    const Zone london = zoneNamed("Europe/London");
    for (const RowOrder order : {RowOrder::OldestFirst, RowOrder::NewestFirst}) {
        // A new converter for each order, so that no row remembered from the other walk decides
        // how the first one is placed.
        ClockToClock toLondon(zone, london, order);
        for (std::size_t row = 0; row < moments.size(); ++row) {
            const std::size_t i = order == RowOrder::OldestFirst ? row : moments.size() - 1 - row;
            std::int64_t utc = 0, local = 0;
            ASSERT_EQ(toLondon.place(locals[i], utc, local), Placement::Kind::Placed) << moments[i];
            ASSERT_EQ(utc, moments[i]);
            ASSERT_EQ(local, london.localOf(moments[i])) << moments[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, EveryMinute,
                         testing::Values("America/New_York", "Europe/London", "Australia/Sydney", "Asia/Tokyo",
                                         "<+02>-2<+03>,M3.2.0/9,M11.1.0/9", "-0500", "UTC"));

struct Rows {
    const char* what;
    RowOrder order;
    std::vector<std::int64_t> locals;
    // The UTC moments placed, or -1 for an unresolved row.
    std::vector<std::int64_t> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Rows;
// without it a failing case would be listed as raw bytes.
void PrintTo(const Rows& rows, std::ostream* out) { *out << rows.what; }

class RepeatedHour : public testing::TestWithParam<Rows> {};

TEST_P(RepeatedHour, isToldApartByTheRowBefore) {
    const Rows rows = GetParam();
    const Zone newYork = zoneNamed("America/New_York");
    LocalToUtc clock(newYork, rows.order);
    // The same, and on to UTC's clock, through the shortcut for rows that
    // keep the offsets of the row before.
    ClockToClock toUtc(newYork, Zone(), rows.order);
    // One counter indexes both lists below, so lists of uneven length must end the test here.
    ASSERT_EQ(rows.locals.size(), rows.expected.size());
    for (std::size_t i = 0; i < rows.locals.size(); ++i) {
        const Placement placed = clock.place(rows.locals[i]);
        std::int64_t utc = 0, local = 0;
        const Placement::Kind kind = toUtc.place(rows.locals[i], utc, local);
        if (rows.expected[i] < 0) {
            EXPECT_EQ(placed.kind, Placement::Kind::Unresolved) << rows.what << " row " << i;
            EXPECT_EQ(kind, Placement::Kind::Unresolved) << rows.what << " row " << i;
        } else {
            EXPECT_EQ(placed.kind, Placement::Kind::Placed) << rows.what << " row " << i;
            EXPECT_EQ(placed.utc, rows.expected[i]) << rows.what << " row " << i;
            EXPECT_EQ(kind, Placement::Kind::Placed) << rows.what << " row " << i;
            EXPECT_EQ(utc, rows.expected[i]) << rows.what << " row " << i;
            // The target zone is UTC, whose clock shows the moment itself, so both results are the
            // same number.
            EXPECT_EQ(local, rows.expected[i]) << rows.what << " row " << i;
        }
    }
}

// New York's clocks went back from 02:00 to 01:00 on 3 November 2024, at
// 06:00 UTC.
std::int64_t local(int h, int m) { return at(2024, 11, 3, h, m); }
// New York is four hours behind before the change and five after it: local(1, 0) is utc(5, 0) on
// the first pass and utc(6, 0) on the second.
std::int64_t utc(int h, int m) { return at(2024, 11, 3, h, m); }

// An order can rule out one moment or both. Oldest first, 01:15 after 01:30 at 05:30 UTC must be
// 06:15, not 05:15; the 01:00 after that could be 05:00 or 06:00, both too early, so it stays
// unresolved. Newest first the comparison turns round.
INSTANTIATE_TEST_SUITE_P(
    NewYork, RepeatedHour,
    testing::Values(
        Rows{"hourly, oldest first", RowOrder::OldestFirst,
             {local(0, 0), local(1, 0), local(1, 0), local(2, 0)},
             {utc(4, 0), utc(5, 0), utc(6, 0), utc(7, 0)}},
        Rows{"hourly, newest first", RowOrder::NewestFirst,
             {local(2, 0), local(1, 0), local(1, 0), local(0, 0)},
             {utc(7, 0), utc(6, 0), utc(5, 0), utc(4, 0)}},
        Rows{"half-hourly, oldest first", RowOrder::OldestFirst,
             {local(0, 30), local(1, 0), local(1, 30), local(1, 0), local(1, 30), local(2, 0)},
             {utc(4, 30), utc(5, 0), utc(5, 30), utc(6, 0), utc(6, 30), utc(7, 0)}},
        Rows{"half-hourly, newest first", RowOrder::NewestFirst,
             {local(2, 0), local(1, 30), local(1, 0), local(1, 30), local(1, 0), local(0, 30)},
             {utc(7, 0), utc(6, 30), utc(6, 0), utc(5, 30), utc(5, 0), utc(4, 30)}},
        Rows{"daily at 01:30", RowOrder::OldestFirst,
             {at(2024, 11, 2, 1, 30), local(1, 30), at(2024, 11, 4, 1, 30)},
             {at(2024, 11, 2, 5, 30), utc(5, 30), at(2024, 11, 4, 6, 30)}},
        Rows{"the file begins in the repeated hour", RowOrder::OldestFirst,
             {local(1, 30), local(1, 45), local(2, 0)},
             {-1, -1, utc(7, 0)}},
        Rows{"a step back within the second pass", RowOrder::OldestFirst,
             {local(0, 30), local(1, 30), local(1, 15), local(1, 0)},
             {utc(4, 30), utc(5, 30), utc(6, 15), -1}},
        Rows{"a step back from after the repeated hour", RowOrder::OldestFirst,
             {local(2, 30), local(1, 30)},
             {utc(7, 30), -1}},
        Rows{"a step forward from before it, newest first", RowOrder::NewestFirst,
             {local(0, 30), local(1, 30)},
             {utc(4, 30), -1}}));

TEST(RepeatedHour, isToldApartWhereTheZoneFileSplitsTheSecondPass) {
    // Back from UTC+1 to UTC at `change`, and half an hour later only the
    // abbreviation changes.
    const std::int64_t change = at(2024, 11, 3, 6);
    test::TzifParts parts;
    // Types 1 and 2 have the same offset, so the second change moves no clock. It falls at 06:30
    // local time, in the middle of the second pass through 06:00 to 07:00.
    parts.changes = {change, change + 1800};
    parts.typeOfChange = {1, 2};
    parts.offsets = {hours(1), 0, 0};
    parts.footer = "";
    const ZoneLookup found = Zone::ofZoneFile("Test/Split", parts.bytes());
    ASSERT_TRUE(found.zone);
    LocalToUtc clock(*found.zone);
    // The clock shows 05:00, 06:30, 06:50, then 06:00, 06:10, 06:40 and 07:00. The drop to 06:00
    // marks the second pass, and 06:40 lies beyond the split.
    for (const std::int64_t moment :
         {change - 7200, change - 1800, change - 600, change, change + 600, change + 2400, change + 3600}) {
        const Placement placed = clock.place(found.zone->localOf(moment));
        EXPECT_EQ(placed.kind, Placement::Kind::Placed) << moment - change;
        EXPECT_EQ(placed.utc, moment) << moment - change;
    }
}

TEST(SkippedHour, isNoPlaceAndLeavesTheRowsAroundIt) {
    LocalToUtc clock(zoneNamed("America/New_York"));
    EXPECT_EQ(clock.place(at(2024, 3, 10, 1, 59)).utc, at(2024, 3, 10, 6, 59));
    // Both ends of the gap are tried. The same converter must then put 03:00 one minute of UTC
    // after 01:59, undisturbed by the skipped rows.
    EXPECT_EQ(clock.place(at(2024, 3, 10, 2, 0)).kind, Placement::Kind::Skipped);
    EXPECT_EQ(clock.place(at(2024, 3, 10, 2, 59)).kind, Placement::Kind::Skipped);
    EXPECT_EQ(clock.place(at(2024, 3, 10, 3, 0)).utc, at(2024, 3, 10, 7, 0));
    // And back across it, in a file that goes back in time.
    EXPECT_EQ(clock.place(at(2024, 3, 10, 1, 0)).utc, at(2024, 3, 10, 6, 0));
}

}  // namespace
}  // namespace kestrune
