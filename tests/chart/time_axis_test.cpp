/*
 * Checks which sessions get a label on a chart's time axis as the room for a session shrinks.
 * Stamps keeps made-up dates and times side by side and turns them into the input of timeLabels,
 * which also gets the pixels a session, 6.7 px a character and a gap of 8 px. The labels come back
 * in one list, from which textsOf picks one line: 0 for the main labels, 1 for the dates that go
 * with clock times.
 */
#include "chart/time_axis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

struct Stamps {
    std::vector<std::string> dates, times;
    // Dates and times are paired by index, so a date must be pushed together with its time.
    std::vector<SessionStamp> stamps() const {
        std::vector<SessionStamp> all;
        for (std::size_t i = 0; i < dates.size(); ++i) all.push_back({dates[i], times[i], {}});
        return all;
    }
};

// Weekdays from Monday 2024-01-01 on.
Stamps weekdays(int count) {
    Stamps stamps;
    const char* months[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
    const int lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int weekday = 0;
    // Walks the calendar of 2024, so count may be at most 262, the weekdays of that year. The
    // weekday runs on across month ends: Wednesday 31 January is followed by Thursday 1 February.
    for (int month = 0, day = 1; static_cast<int>(stamps.dates.size()) < count;) {
        if (weekday < 5) {
            stamps.dates.push_back(std::string("2024.") + months[month] + "." + (day < 10 ? "0" : "") + std::to_string(day));
            stamps.times.push_back("00:00");
        }
        weekday = (weekday + 1) % 7;
        if (++day > lengths[month]) day = 1, ++month;
    }
    return stamps;
}

std::vector<std::string> textsOf(const std::vector<TimeLabel>& labels, int line) {
    std::vector<std::string> texts;
    for (const TimeLabel& label : labels) {
        if (label.line == line) texts.push_back(label.text);
    }
    return texts;
}

TEST(TimeAxis, DaysThenMondaysThenMonthsAsRoomAllows) {
    // Twelve full weeks, 1 January to 22 March. At 3 px February's 21 sessions span 63 px, just
    // enough for a month label of 53.6 px and the gap.
    const Stamps days = weekdays(60);
    // Wide slots: every day.
    EXPECT_EQ(timeLabels(days.stamps(), 80, 6.7, 8).size(), 60u);
    // 16 px a session: a date is 67 px, five sessions a week are 80: Mondays.
    const std::vector<std::string> mondays = textsOf(timeLabels(days.stamps(), 16, 6.7, 8), 0);
    ASSERT_EQ(mondays.size(), 12u);
    EXPECT_EQ(mondays[0], "2024.01.01");
    EXPECT_EQ(mondays[1], "2024.01.08");
    // 3 px a session: months by their names, at the first session of each.
    EXPECT_EQ(textsOf(timeLabels(days.stamps(), 3, 6.7, 8), 0),
              (std::vector<std::string>{"Jan 2024", "Feb 2024", "Mar 2024"}));
}

TEST(TimeAxis, TimesAtWholeStepsAndTheDateAtEachDayChange) {
    Stamps minutes;
    // 22:00 to 01:59 across midnight, one bar a minute.
    for (int i = 0; i < 240; ++i) {
        // Wraps at midnight: i = 120 gives 1320 + 120 = 1440, so 00:00, on the same bar where the
        // date changes.
        const int minute = (22 * 60 + i) % (24 * 60);
        minutes.dates.push_back(i < 120 ? "2024.03.04" : "2024.03.05");
        char time[6];
        std::snprintf(time, sizeof time, "%02d:%02d", minute / 60, minute % 60);
        minutes.times.push_back(time);
    }
    const std::vector<TimeLabel> labels = timeLabels(minutes.stamps(), 4, 6.7, 8);
    // 4 px a minute: five labels of 33.5 px need 41.5 between centres; ten minutes are 40, fifteen 60.
    EXPECT_EQ(textsOf(labels, 0), (std::vector<std::string>{"22:00", "22:15", "22:30", "22:45", "23:00", "23:15", "23:30",
                                                            "23:45", "00:00", "00:15", "00:30", "00:45", "01:00",
                                                            "01:15", "01:30", "01:45"}));
    EXPECT_EQ(textsOf(labels, 1), (std::vector<std::string>{"2024.03.04", "2024.03.05"}));
    EXPECT_EQ(labels.back().slot, 120u);  // the first bar of the new day
}

TEST(TimeAxis, TextsThatAreNoDatesThinnedEvenlyFromTheNewest) {
    std::vector<SessionStamp> stamps;
    std::vector<std::string> texts;
    for (int i = 0; i < 10; ++i) texts.push_back("row" + std::to_string(i));
    for (const std::string& text : texts) stamps.push_back({text, "", ""});
    // A text of four characters takes 26.8 px, 34.8 with the gap, so labels need four slots of 10
    // px. Counted back from row9, that leaves rows 9, 5 and 1.
    const std::vector<TimeLabel> labels = timeLabels(stamps, 10, 6.7, 8);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back().text, "row9");
    for (std::size_t i = 1; i < labels.size(); ++i) EXPECT_EQ(labels[i].slot - labels[i - 1].slot, 4u);
}

}  // namespace
}  // namespace kestrune
