// The zones against two other readers of the same rules: Howard Hinnant's
// tz library over the system's zone files, and the C library's POSIX TZ
// rules (Linux only).
#include <date/tz.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zone_test_support.h"
#include "zones/zone.h"
#include "zones/zone_clock.h"

namespace kestrune {
namespace {

using test::at;

const std::filesystem::path kZoneFolder = "/usr/share/zoneinfo";

// Every zone file's name but those counting leap seconds.
std::vector<std::string> zoneNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kZoneFolder)) {
        const std::string name = entry.path().lexically_relative(kZoneFolder).string();
        if (!entry.is_regular_file() || name.rfind("right/", 0) == 0 || name.rfind("posix", 0) == 0 ||
            name == "localtime")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        char magic[4] = {};
        if (in.read(magic, 4) && std::string(magic, 4) == "TZif") names.push_back(name);
    }
    return names;
}

date::sys_info hinnantAt(const date::time_zone& zone, std::int64_t utc) {
    return zone.get_info(date::sys_seconds{std::chrono::seconds{utc}});
}

TEST(ZoneOracle, everyZoneFileAgreesWithHinnantsTzOverEveryChange) {
    const std::vector<std::string> names = zoneNames();
    ASSERT_GT(names.size(), 300u);
    // Debian's files hold every change up to 2037; Hinnant's reader stops there.
    const std::int64_t first = at(1900, 1, 1), last = at(2037, 1, 1);
    std::size_t changes = 0;
    for (const std::string& name : names) {
        const date::time_zone* theirs = nullptr;
        try {
            theirs = date::locate_zone(name);
        } catch (const std::exception&) {
            continue;  // not in its list of zones (tzdata's own "Factory" and the like)
        }
        const ZoneLookup ours = Zone::find(name);
        ASSERT_TRUE(ours.zone) << name;
        // Each span, at its first second, its last, and every few days
        // between, at every hour of the day in turn.
        for (std::int64_t moment = first; moment < last;) {
            const OffsetSpan span = ours.zone->spanAt(moment);
            ASSERT_TRUE(span.holds(moment)) << name << " at " << moment;
            const std::int64_t end = std::min(span.end, last);
            for (std::int64_t inside = moment; inside < end; inside += 5 * 86400 + 3607)
                ASSERT_EQ(span.offset, hinnantAt(*theirs, inside).offset.count()) << name << " at " << inside;
            ASSERT_EQ(span.offset, hinnantAt(*theirs, end - 1).offset.count()) << name << " at " << end - 1;
            moment = end;
            ++changes;
        }
    }
    EXPECT_GT(changes, 10000u);
}

// Every change of every zone file from 1970 to 2037, rows every five
// minutes from two hours before to two hours after, and one a week before
// the first and after the last (so that either order starts outside a
// repeated hour): their local times placed row by row, oldest first and
// newest first, come back to the moments they were shown at, and to New
// York's clock through ClockToClock.
TEST(EveryZoneFile, rowsAcrossEachChangeComeBackToTheirMoments) {
    std::size_t rows = 0;
    const Zone newYork = *Zone::find("America/New_York").zone;
    for (const std::string& name : zoneNames()) {
        const ZoneLookup found = Zone::find(name);
        ASSERT_TRUE(found.zone) << name;
        const Zone& zone = *found.zone;
        std::vector<std::int64_t> moments;
        for (std::int64_t change = zone.spanAt(at(1970, 1, 1)).end; change < at(2037, 1, 1);
             change = zone.spanAt(change).end) {
            const std::int64_t from = moments.empty() ? change - 7200 : std::max(moments.back() + 300, change - 7200);
            for (std::int64_t moment = from; moment < change + 7200; moment += 300) moments.push_back(moment);
        }
        if (moments.empty()) continue;
        moments.insert(moments.begin(), moments.front() - 7 * 86400);
        moments.push_back(moments.back() + 7 * 86400);
        std::vector<std::int64_t> locals;
        for (const std::int64_t moment : moments) locals.push_back(zone.localOf(moment));
        LocalToUtc oldestFirst(zone, RowOrder::OldestFirst);
        for (std::size_t i = 0; i < moments.size(); ++i) {
            const Placement placed = oldestFirst.place(locals[i]);
            ASSERT_EQ(placed.kind, Placement::Kind::Placed) << name << " at " << moments[i];
            ASSERT_EQ(placed.utc, moments[i]) << name;
        }
        LocalToUtc newestFirst(zone, RowOrder::NewestFirst);
        for (std::size_t i = moments.size(); i-- > 0;) {
            const Placement placed = newestFirst.place(locals[i]);
            ASSERT_EQ(placed.kind, Placement::Kind::Placed) << name << " at " << moments[i];
            ASSERT_EQ(placed.utc, moments[i]) << name;
        }
        // And on to New York's clock, row by row through the shortcut.
        for (const RowOrder order : {RowOrder::OldestFirst, RowOrder::NewestFirst}) {
            ClockToClock toNewYork(zone, newYork, order);
            for (std::size_t row = 0; row < moments.size(); ++row) {
                const std::size_t i = order == RowOrder::OldestFirst ? row : moments.size() - 1 - row;
                std::int64_t utc = 0, local = 0;
                ASSERT_EQ(toNewYork.place(locals[i], utc, local), Placement::Kind::Placed) << name << " at " << moments[i];
                ASSERT_EQ(utc, moments[i]) << name;
                ASSERT_EQ(local, newYork.localOf(moments[i])) << name << " at " << moments[i];
            }
        }
        rows += moments.size();
    }
    EXPECT_GT(rows, 1000000u);
}

// The offset the C library gives at `utc` under the TZ rule set last.
void useRule(const std::string& rule) {
    setenv("TZ", rule.c_str(), 1);
    tzset();
}
long libcOffset(std::int64_t utc) {
    const std::time_t moment = static_cast<std::time_t>(utc);
    std::tm local{};
    localtime_r(&moment, &local);
    return local.tm_gmtoff;
}

TEST(ZoneOracle, posixRulesAgreeWithTheCLibrary) {
    std::vector<std::string> rules = {"EST5EDT,M3.2.0,M11.1.0", "<+02>-2<+03>,M3.2.0/9,M11.1.0/9",
                                      "AEST-10AEDT,M10.1.0,M4.1.0/3", "AAA0BBB,J60/0,J300/0", "AAA0BBB,59/0,300/0",
                                      "AAA3BBB1,M3.5.0/-1,M10.5.0/25", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0"};
    // And every zone file's footer.
    for (const std::string& name : zoneNames()) {
        std::ifstream in(kZoneFolder / name, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t start = bytes.rfind('\n', bytes.size() - 2);
        if (start != std::string::npos) rules.push_back(bytes.substr(start + 1, bytes.size() - start - 2));
    }
    const char* saved = std::getenv("TZ");
    const std::string savedTz = saved ? saved : "";
    for (const std::string& rule : rules) {
        if (rule.empty()) continue;
        const ZoneLookup ours = Zone::find(rule, ZoneDatabase::inFolder("/nonexistent"));
        ASSERT_TRUE(ours.zone) << rule;
        useRule(rule);
        // Each span from 2000 to 2100, as above.
        const std::int64_t last = at(2100, 1, 1);
        for (std::int64_t moment = at(2000, 1, 1); moment < last;) {
            const OffsetSpan span = ours.zone->spanAt(moment);
            ASSERT_TRUE(span.holds(moment)) << rule << " at " << moment;
            const std::int64_t end = std::min(span.end, last);
            for (std::int64_t inside = moment; inside < end; inside += 86400 + 3607)
                ASSERT_EQ(span.offset, libcOffset(inside)) << rule << " at " << inside;
            ASSERT_EQ(span.offset, libcOffset(end - 1)) << rule << " at " << end - 1;
            moment = end;
        }
    }
    if (saved) setenv("TZ", savedTz.c_str(), 1); else unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace kestrune
