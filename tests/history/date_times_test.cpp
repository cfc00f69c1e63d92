/*
 * Checks how a date and its time are read when they share one field, in three tests that keep no
 * state between them. The first runs a table of texts through readDateTime and compares the day,
 * seconds, zone and offset that come back. The others test readUnixTime at the digit counts where
 * its unit changes, and splitDateTime at its separators.
 */
#include "history/date_times.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kestrune {
namespace {

// A date and its time in one field, as the exports write them: the local
// clock as written, the zone kept apart; unix time told apart by its size.
TEST(DateTimes, ReadsADateAndItsTimeInOneField) {
    // A date of nullopt marks a text that must be refused; the other members are then not
    // compared.
    struct Case {
        std::string_view text;
        std::optional<CivilDate> date;
        int seconds = 0;
        bool hasZone = false;
        int offset = 0;
        bool unixTime = false;
    };
    // Seconds since midnight, 61200. Rows with an offset expect it too: 17:00 at -05:00 stays
    // 61200, with -300 minutes kept beside it.
    const int five = 17 * 3600;
    const Case cases[] = {
        {"20240102 170000", CivilDate{2024, 1, 2}, five},
        {"2024-01-02 17:00:00", CivilDate{2024, 1, 2}, five},
        {"2024.01.02 17:00", CivilDate{2024, 1, 2}, five},
        {"02.01.2024 17:00:00.000", CivilDate{2024, 1, 2}, five},
        {"2024-01-02T17:00:00", CivilDate{2024, 1, 2}, five},
        {"2024-01-02T17:00:00.123456Z", CivilDate{2024, 1, 2}, five, true, 0},
        {"2024-01-02T17:00:00-05:00", CivilDate{2024, 1, 2}, five, true, -300},
        {"2024-01-02  17:00", CivilDate{2024, 1, 2}, five},
        {"02-OCT-2024 17:00", CivilDate{2024, 10, 2}, five},
        {"02-OCT-2024", CivilDate{2024, 10, 2}, 0},
        {"2024-01-02", CivilDate{2024, 1, 2}, 0},
        {"1704214800", CivilDate{2024, 1, 2}, five, true, 0, true},
        {"1704214800123", CivilDate{2024, 1, 2}, five, true, 0, true},
        {"253402300799", CivilDate{1978, 1, 11}, 21 * 3600 + 31 * 60 + 40, true, 0, true},  // twelve digits: ms
        {"25340230079", CivilDate{2772, 12, 31}, 16 * 3600 + 47 * 60 + 59, true, 0, true},  // eleven: seconds
        {"2024-01-02T", std::nullopt},
        {"2024-01-02 25:00", std::nullopt},
        {"2024-01-02 17:00 x", std::nullopt},
        {"12345678", std::nullopt},
        {"1234567890123456", std::nullopt},
        {"2534023008000000", std::nullopt},
        {"01/02/2024 17:00", std::nullopt},  // the order not known
    };
    for (const Case& c : cases) {
        const std::optional<BarDateTime> read = readDateTime(c.text);
        // ASSERT ends the whole test on a mismatch, so below the next line both optionals hold a
        // value and may be dereferenced.
        ASSERT_EQ(read.has_value(), c.date.has_value()) << c.text;
        if (!read) continue;
        const CivilDate date = civilDateOf(read->day);
        EXPECT_TRUE(date.year == c.date->year && date.month == c.date->month && date.day == c.date->day) << c.text;
        EXPECT_EQ(read->seconds, c.seconds) << c.text;
        EXPECT_EQ(read->hasZone, c.hasZone) << c.text;
        EXPECT_EQ(read->offsetMinutes, c.offset) << c.text;
        EXPECT_EQ(read->unixTime, c.unixTime) << c.text;
    }
}

TEST(DateTimes, UnixTimeIsSecondsUpToElevenDigitsThenMilliseconds) {
    EXPECT_EQ(readUnixTime("99999999999")->seconds, 99999999999);
    EXPECT_FALSE(readUnixTime("99999999999")->milliseconds);
    // One more than the eleven-digit value above, yet an earlier time: 100000000000 ms / 1000 =
    // 100000000 s.
    EXPECT_EQ(readUnixTime("100000000000")->seconds, 100000000);
    EXPECT_TRUE(readUnixTime("100000000000")->milliseconds);
    // The 999 ms are cut off; rounding up would give 253402300800, already in year 10000, which
    // the next line expects refused.
    EXPECT_EQ(readUnixTime("253402300799999")->seconds, 253402300799);  // 9999-12-31 23:59:59.999
    EXPECT_FALSE(readUnixTime("253402300800000"));
    EXPECT_FALSE(readUnixTime("12345678"));  // a date's length: 20240102
    EXPECT_FALSE(readUnixTime("1704214800.5"));
}

TEST(DateTimes, SplitsAtTheBlankOrTheTBetweenDigits) {
    const auto split = [](std::string_view text) {
        const DateTimeText parts = splitDateTime(text);
        // The bar makes an empty time show in the result.
        return std::string(parts.date) + "|" + std::string(parts.time);
    };
    EXPECT_EQ(split("2024-01-02T17:00"), "2024-01-02|17:00");
    EXPECT_EQ(split("2024-01-02 \t17:00"), "2024-01-02|17:00");
    EXPECT_EQ(split("2024-01-02 "), "2024-01-02|");
    // The T of OCT has no digit on either side, so it doesn't split.
    EXPECT_EQ(split("02-OCT-2024"), "02-OCT-2024|");
    // A digit after the T is not enough without one before it.
    EXPECT_EQ(split("T1"), "T1|");
}

}  // namespace
}  // namespace kestrune
