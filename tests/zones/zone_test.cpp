/*
 * Checks how a zone is found from a text and what it then answers: the span of constant offset
 * around a moment, the local time shown, and the moment or moments a local time stands for. The
 * text may be a database name, a POSIX TZ rule or a plain offset, and the tables mix them so that
 * all three meet the same checks. Most tests use the standard database; the fixture writes zone
 * files to a temporary folder and looks names up there.
 */
#include "zones/zone.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "zone_test_support.h"

namespace kestrune {
namespace {

using test::at;
using test::hours;
using test::zoneNamed;

// The 2024 changes: the offset up to the change and from it on.
struct Change {
    const char* zone;
    std::int64_t moment;  // UTC
    std::int32_t before, after;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.zone << " at " << change.moment; }

class ZoneChanges : public testing::TestWithParam<Change> {};

TEST_P(ZoneChanges, spansEndAndBeginAtTheChange) {
    const Change change = GetParam();
    const Zone zone = zoneNamed(change.zone);
    // A span holds its begin but not its end, so the two meet exactly at the change. In New York
    // in March the second before shows 01:59:59 and the change itself 03:00:00.
    const OffsetSpan before = zone.spanAt(change.moment - 1), after = zone.spanAt(change.moment);
    EXPECT_EQ(before.offset, change.before);
    EXPECT_EQ(after.offset, change.after);
    EXPECT_EQ(before.end, change.moment);
    EXPECT_EQ(after.begin, change.moment);
    EXPECT_EQ(zone.localOf(change.moment - 1), change.moment - 1 + change.before);
    EXPECT_EQ(zone.localOf(change.moment), change.moment + change.after);
    // Each span runs to the next change of the year, months away.
    EXPECT_GT(after.end - after.begin, 24 * 86400);
    EXPECT_GT(before.end - before.begin, 24 * 86400);
}

// POSIX rules count offsets west of UTC, so "-2" means UTC+2, and their change times are read on
// the clock in force before the change: 09:00 at UTC+2 is 07:00 UTC in March, 09:00 at UTC+3 is
// 06:00 UTC in November. Sydney's dates look a day early because 03:00 on 7 April at UTC+11 is
// 16:00 UTC on the 6th.
INSTANTIATE_TEST_SUITE_P(
    In2024, ZoneChanges,
    testing::Values(Change{"America/New_York", at(2024, 3, 10, 7), hours(-5), hours(-4)},
                    Change{"America/New_York", at(2024, 11, 3, 6), hours(-4), hours(-5)},
                    Change{"Europe/London", at(2024, 3, 31, 1), 0, hours(1)},
                    Change{"Europe/London", at(2024, 10, 27, 1), hours(1), 0},
                    Change{"Europe/Berlin", at(2024, 3, 31, 1), hours(1), hours(2)},
                    Change{"Europe/Berlin", at(2024, 10, 27, 1), hours(2), hours(1)},
                    Change{"Australia/Sydney", at(2024, 4, 6, 16), hours(11), hours(10)},
                    Change{"Australia/Sydney", at(2024, 10, 5, 16), hours(10), hours(11)},
                    // A server clock that keeps New York's changes at UTC+2 and +3,
                    // midnight there being 17:00 in New York.
                    Change{"<+02>-2<+03>,M3.2.0/9,M11.1.0/9", at(2024, 3, 10, 7), hours(2), hours(3)},
                    Change{"<+02>-2<+03>,M3.2.0/9,M11.1.0/9", at(2024, 11, 3, 6), hours(3), hours(2)},
                    Change{"EST5EDT,M3.2.0,M11.1.0", at(2024, 3, 10, 7), hours(-5), hours(-4)},
                    Change{"AEST-10AEDT,M10.1.0,M4.1.0/3", at(2024, 4, 6, 16), hours(11), hours(10)}));

TEST(Zone, keepsOneOffsetWhereTheClocksDoNotChange) {
    struct Case {
        const char* text;
        std::int32_t offset;
    };
    // The sign depends on the form: a plain offset counts east, so "-0500" is five hours behind
    // UTC, while a POSIX rule counts west, so "JST-9" is nine hours ahead.
    for (const Case c : {Case{"UTC", 0}, Case{"+02:00", hours(2)}, Case{"-0500", hours(-5)}, Case{"+02", hours(2)},
                         Case{"+05:45", hours(5) + 45 * 60}, Case{"-00:00", 0}, Case{"-23:59", -(hours(23) + 59 * 60)},
                         Case{"Asia/Tokyo", hours(9)}, Case{"Etc/UTC", 0}, Case{"<+04>-4", hours(4)}, Case{"JST-9", hours(9)}}) {
        const Zone zone = zoneNamed(c.text);
        // The name stays as it was asked for, with no tidying of "+02" or "-00:00".
        EXPECT_EQ(zone.name(), c.text);
        for (const std::int64_t moment : {at(2024, 1, 1), at(2024, 3, 10, 7), at(2024, 7, 1), at(2024, 10, 27, 1)}) {
            EXPECT_EQ(zone.spanAt(moment).offset, c.offset) << c.text;
            EXPECT_TRUE(zone.spanAt(moment).holds(moment)) << c.text;
        }
    }
    EXPECT_TRUE(Zone::find("+02:00").zone->isFixed());
    EXPECT_FALSE(Zone::find("America/New_York").zone->isFixed());
    EXPECT_EQ(Zone().name(), "UTC");
}

TEST(Zone, theServerClocksMidnightIsFiveInTheAfternoonInNewYork) {
    const Zone server = zoneNamed("<+02>-2<+03>,M3.2.0/9,M11.1.0/9");
    const Zone newYork = zoneNamed("America/New_York");
    // Every day of 2024 and 2025, winter and summer and the days between.
    for (std::int64_t day = at(2024, 1, 1); day < at(2026, 1, 1); day += 86400) {
        // Here `day` is midnight on New York's clock, not in UTC. For 1 January 2024, 17:00 there
        // is 22:00 UTC, which the server's clock at UTC+2 shows as 00:00 on the 2nd, hence `day +
        // 86400`. No change comes near 17:00, so `earlier` is the one moment.
        const std::int64_t fiveInNewYork = newYork.placeOf(day + hours(17)).earlier;
        EXPECT_EQ(server.localOf(fiveInNewYork), day + 86400) << day / 86400;
    }
}

TEST(Zone, tellsSkippedAndRepeatedLocalTimes) {
    struct Case {
        const char* zone;
        std::int64_t local;
        LocalPlace::Kind kind;
        std::int64_t earlier, later;
    };
    using Kind = LocalPlace::Kind;
    // The rows sit on the edges: the gap takes in 02:00 but not 03:00, and the repeated hour takes
    // in 01:00 but not 02:00. A time that comes once has equal `earlier` and `later`; the zeros of
    // skipped times are fillers that the loop does not compare.
    const Case cases[] = {
        {"America/New_York", at(2024, 3, 10, 1, 59, 59), Kind::Once, at(2024, 3, 10, 6, 59, 59), at(2024, 3, 10, 6, 59, 59)},
        {"America/New_York", at(2024, 3, 10, 2), Kind::Skipped, 0, 0},
        {"America/New_York", at(2024, 3, 10, 2, 59, 59), Kind::Skipped, 0, 0},
        {"America/New_York", at(2024, 3, 10, 3), Kind::Once, at(2024, 3, 10, 7), at(2024, 3, 10, 7)},
        {"America/New_York", at(2024, 11, 3, 0, 59, 59), Kind::Once, at(2024, 11, 3, 4, 59, 59), at(2024, 11, 3, 4, 59, 59)},
        {"America/New_York", at(2024, 11, 3, 1), Kind::Repeated, at(2024, 11, 3, 5), at(2024, 11, 3, 6)},
        {"America/New_York", at(2024, 11, 3, 1, 59, 59), Kind::Repeated, at(2024, 11, 3, 5, 59, 59), at(2024, 11, 3, 6, 59, 59)},
        {"America/New_York", at(2024, 11, 3, 2), Kind::Once, at(2024, 11, 3, 7), at(2024, 11, 3, 7)},
        {"Europe/London", at(2024, 3, 31, 1, 30), Kind::Skipped, 0, 0},
        {"Europe/London", at(2024, 10, 27, 1, 30), Kind::Repeated, at(2024, 10, 27, 0, 30), at(2024, 10, 27, 1, 30)},
        {"<+02>-2<+03>,M3.2.0/9,M11.1.0/9", at(2024, 3, 10, 9, 30), Kind::Skipped, 0, 0},
        {"<+02>-2<+03>,M3.2.0/9,M11.1.0/9", at(2024, 11, 3, 8, 30), Kind::Repeated, at(2024, 11, 3, 5, 30), at(2024, 11, 3, 6, 30)},
        {"+02:00", at(2024, 3, 10, 2, 30), Kind::Once, at(2024, 3, 10, 0, 30), at(2024, 3, 10, 0, 30)},
    };
    for (const Case& c : cases) {
        const LocalPlace place = zoneNamed(c.zone).placeOf(c.local);
        EXPECT_EQ(place.kind, c.kind) << c.zone << " " << c.local;
        if (place.kind == Kind::Skipped) continue;
        EXPECT_EQ(place.earlier, c.earlier) << c.zone << " " << c.local;
        EXPECT_EQ(place.later, c.later) << c.zone << " " << c.local;
    }
}

TEST(Zone, findsNoZoneForUnknownNamesOrMalformedTexts) {
    // Among these are a wrong case, a folder, paths that climb out of the database, and tables
    // that lie beside the zone files. Others break a limit by one: month 13, week 6, weekday 7, J0
    // where J days start at 1, day 366 where the last is 365, and 168 hours where 167 is the most.
    for (const char* text : {"Mars/Olympus", "America/New_Yrok", "", "utc", "America", "America/", "/America/New_York",
                             "../zoneinfo/UTC", "America/../UTC", "zone.tab", "tzdata.zi", "+24:00", "+0260", "02:00",
                             "+2:00", "+02:0", "+02:00:00", "ABC3DEF", "ABC3DEF2", "AB3", "EST5EDT,M3.2.0",
                             "EST5EDT,M13.2.0,M11.1.0", "EST5EDT,M3.6.0,M11.1.0", "EST5EDT,M3.2.7,M11.1.0",
                             "EST5EDT,J0,J365", "EST5EDT,366,1", "EST25", "EST5EDT,M3.2.0/168,M11.1.0",
                             "EST5EDT,M3.2.0,M11.1.0x", "New York", "America/New_York\n"}) {
        const ZoneLookup found = Zone::find(text);
        EXPECT_FALSE(found.zone) << '"' << text << '"';
        EXPECT_EQ(found.problem, ZoneProblem::Unknown) << text;
    }
}

// A folder of zone files of the test's own, as TZDIR names one.
class ZoneFolder : public testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so the fixture's tests can run side by side without
        // clearing each other's files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("kestrune-zones-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        // Opening a file for writing does not create its folder, so "Test" must exist before
        // write() is called.
        std::filesystem::create_directories(folder_ / "Test");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream out(folder_ / name, std::ios::binary);
        out << bytes;
        ASSERT_TRUE(out.good());
    }
    ZoneLookup find(std::string_view name) { return Zone::find(name, ZoneDatabase::inFolder(folder_)); }

    std::filesystem::path folder_;
};

TEST_F(ZoneFolder, tellsADamagedZoneFileFromAnUnknownName) {
    // The signature and version are right, but the header's counts come out as 4294967295 each,
    // far more than 45 bytes can hold. The next file lacks the signature, so it counts as no zone
    // at all.
    write("Test/Damaged", std::string("TZif2") + std::string(40, '\xff'));
    write("Test/NotAZone", "Just a text");
    EXPECT_EQ(find("Test/Damaged").problem, ZoneProblem::Damaged);
    EXPECT_EQ(find("Test/NotAZone").problem, ZoneProblem::Unknown);
    EXPECT_EQ(find("Test/Missing").problem, ZoneProblem::Unknown);
    // Its own folder, not the standard one.
    EXPECT_EQ(find("America/New_York").problem, ZoneProblem::Unknown);
    // UTC and plain offsets are found without a file, as this folder has none for them.
    EXPECT_TRUE(find("UTC").zone);
    EXPECT_TRUE(find("+01:00").zone);
}

TEST_F(ZoneFolder, readsAZoneFileOfItsOwn) {
    // A newer rule set as zic writes it: here one change, to UTC+3 at the
    // start of 2030, then a POSIX rule.
    test::TzifParts parts;
    parts.changes = {at(2030, 1, 1)};
    // Each entry is an index into `offsets`: type 0 holds until the change, type 1 from it on. The
    // footer's rule goes on with the same UTC+3, so the last span has no end.
    parts.typeOfChange = {1};
    parts.offsets = {0, hours(3)};
    parts.footer = "<+03>-3";
    const std::string file = parts.bytes();
    write("Test/Newer", file);

    const ZoneLookup found = find("Test/Newer");
    ASSERT_TRUE(found.zone);
    EXPECT_EQ(found.zone->spanAt(at(2029, 12, 31, 23, 59, 59)).offset, 0);
    EXPECT_EQ(found.zone->spanAt(at(2030, 1, 1)), (OffsetSpan{at(2030, 1, 1), kNoEnd, hours(3)}));
}

TEST(ZoneDatabase, saysWhereItsRulesComeFrom) {
    const std::string described = ZoneDatabase::standard().description();
    // Just the start of the release's year is compared, so newer zone data does not break the
    // test.
    EXPECT_NE(described.find("release 20"), std::string::npos) << described;
    EXPECT_EQ(ZoneDatabase::inFolder("no-such-folder").description(), "no-such-folder");
}

}  // namespace
}  // namespace kestrune
