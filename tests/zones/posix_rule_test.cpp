/*
 * Reads POSIX TZ texts into rules and checks the offset each rule gives at chosen UTC moments,
 * then checks that malformed texts give no rule at all. A text goes through PosixRule::read, whose
 * optional result must hold a rule before spanAt is asked for the span around a moment. The tests
 * share no state, so a new form needs only another entry in a table.
 */
#include "zones/posix_rule.h"

#include <gtest/gtest.h>

#include "zone_test_support.h"

namespace kestrune {
namespace {

using test::at;
using test::hours;

TEST(PosixRule, readsTheFormsOfTheGrammar) {
    struct Case {
        const char* text;
        std::int64_t moment;  // UTC
        std::int32_t offset;
    };
    // Offsets in the text count westward, so EST5 is expected as -5 hours. J60 is 1 March in every
    // year, while a plain 59 counts from zero and includes 29 February. In the case with
    // M3.5.0/-1, the last Sunday of March 2024 is the 31st; one hour before its midnight is 23:00
    // on the 30th at -2, which is 01:00 UTC on the 31st, hence the moments on either side.
    const Case cases[] = {
        {"EST5", at(2024, 7, 1), hours(-5)},
        {"<-03>3", at(2024, 7, 1), hours(-3)},
        {"<+0545>-5:45", at(2024, 7, 1), hours(5) + 45 * 60},
        {"XXX-5:30:15", at(2024, 7, 1), hours(5) + 30 * 60 + 15},
        {"EST+5EDT,M3.2.0/2,M11.1.0/2", at(2024, 7, 1), hours(-4)},
        {"EST5EDT4,M3.2.0,M11.1.0", at(2024, 1, 1), hours(-5)},
        // Daylight saving two hours ahead of standard time.
        {"AAA3BBB1,M3.2.0,M11.1.0", at(2024, 7, 1), hours(-1)},
        // The day of the year, with and without 29 February.
        {"AAA0BBB,J60/0,J300/0", at(2024, 2, 29, 23, 59), 0},
        {"AAA0BBB,J60/0,J300/0", at(2024, 3, 1), hours(1)},
        {"AAA0BBB,59/0,300/0", at(2024, 2, 29), hours(1)},
        {"AAA0BBB,59/0,300/0", at(2024, 2, 28, 23, 59), 0},
        // Rule times past midnight and before it, as zone files write them.
        {"IST-2IDT,M3.4.4/26,M10.5.0", at(2024, 3, 28, 23, 59), hours(2)},
        {"IST-2IDT,M3.4.4/26,M10.5.0", at(2024, 3, 29), hours(3)},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", at(2024, 3, 31, 0, 59), hours(-2)},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", at(2024, 3, 31, 1), hours(-1)},
        // South of the equator.
        {"<-04>4<-03>,M9.1.6/24,M4.1.6/24", at(2024, 1, 1), hours(-3)},
        {"<-04>4<-03>,M9.1.6/24,M4.1.6/24", at(2024, 7, 1), hours(-4)},
    };
    for (const Case& c : cases) {
        const std::optional<PosixRule> rule = PosixRule::read(c.text);
        // Stops the whole test at a refused text, since the next line dereferences the optional.
        ASSERT_TRUE(rule) << c.text;
        const OffsetSpan span = rule->spanAt(c.moment);
        EXPECT_EQ(span.offset, c.offset) << c.text << " at " << c.moment;
        // A right offset is not enough: the span returned must also contain the moment asked
        // about.
        EXPECT_TRUE(span.holds(c.moment)) << c.text;
    }
}

TEST(PosixRule, keepsDaylightSavingAllYearWhereTheRuleSaysSo) {
    // RFC 8536's example: daylight saving from the start of the year to its end.
    const std::optional<PosixRule> rule = PosixRule::read("EST5EDT4,0/0,J365/25");
    ASSERT_TRUE(rule);
    // Daylight saving starts at 00:00 standard time, 05:00 UTC, and ends 25 hours into 31 December
    // at -4, which is 05:00 UTC on 1 January. The end meets the next start, so 04:59 must still be
    // at -4.
    for (const std::int64_t moment : {at(2024, 1, 1, 5), at(2024, 6, 1), at(2024, 12, 31, 23), at(2025, 1, 1, 4, 59)})
        EXPECT_EQ(rule->spanAt(moment).offset, hours(-4)) << moment;
}

TEST(PosixRule, refusesWhatTheGrammarDoesNotHave) {
    // A daylight name without its two dates is refused too. The literal with \xe9 is split because
    // the hex escape would otherwise take in the 5.
    for (const char* text : {"", "EST", "ES5", "<E5>5", "<EST5", "EST5EDT", "EST5EDT,", "EST5EDT,M3.2.0",
                             "EST5EDT,M3.2.0,", "EST5EDT,M0.2.0,M11.1.0", "EST5EDT,M3.0.0,M11.1.0",
                             "EST5EDT,M3.2.0,M11.1.9", "EST5EDT,M3.2,M11.1.0", "EST5EDT,J366,J1", "EST5EDT,M3.2.0/2:60,M11.1.0",
                             "EST5:60", "EST5:5", "EST5EDT,M3.2.0,M11.1.0,", "EST5 EDT", "EST\xe9" "5", "EST-25",
                             "EST5EDT,M3.2.0/-168,M11.1.0", "EST5EDT,M03.2.0,M11.1.0x"}) {
        EXPECT_FALSE(PosixRule::read(text)) << text;
    }
}

}  // namespace
}  // namespace kestrune
