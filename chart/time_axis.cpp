/*
 * Chooses which slots of the chart's time axis get a label and what each one says. timeLabels()
 * reads the stamps into day numbers and seconds, then picks one of three ways: calendar units,
 * times of day with a second line of dates, or texts thinned evenly when the dates, or the times
 * they need, do not read. The calendar and time ways build the labels for one step, measure them
 * with apart(), and go on to a coarser step when they are too tight. moments[i] and stamps[i] both
 * belong to slot i, so the two lists must keep the same length and order.
 */
#include "chart/time_axis.h"

#include <algorithm>
#include <array>
#include <optional>

#include "chart/chart_axes.h"
#include "chart/svg_writer.h"
#include "history/bar_dates.h"

namespace kestrune {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::size_t kLongestLabel = 12;

// seconds counts from midnight and is 0 for a time that did not read; timeLabels() turns away from
// times of day before such a 0 could pass for midnight.
struct Moment {
    DayNumber day;
    int seconds;
};

// Labels on one line stay apart when each one's half plus the next one's
// half plus the gap fit between their centres.
bool apart(const std::vector<TimeLabel>& labels, double slotWidth, double advance, double gap) {
    // Slots must ascend, since their difference is unsigned. Labels of 4 and 6 columns with an
    // advance of 6 have halves of 30 together; with a gap of 8 they need 38, so 5 slots of width
    // 10 are enough and 3 are not. An empty list or a single label counts as apart.
    for (std::size_t i = 1; i < labels.size(); ++i) {
        const double distance = static_cast<double>(labels[i].slot - labels[i - 1].slot) * slotWidth;
        const double halves =
            static_cast<double>(labelColumns(labels[i].text) + labelColumns(labels[i - 1].text)) * advance / 2;
        if (distance < halves + gap) return false;
    }
    return true;
}

// A date's bucket by a calendar unit: 0 day, 1 week (from Monday), 2
// month, 3 quarter, 4 year, 5 and on every 2, 5, 10... years.
long bucketOf(DayNumber day, int unit) {
    const CivilDate date = civilDateOf(day);
    switch (unit) {
        case 0: return day;
        // weekdayOf() gives Sunday as 0, so adding 6 makes Monday 0 and Sunday 6: the days to step
        // back. Day 0, a Thursday, gives (4 + 6) % 7 = 3 and the bucket -3, its Monday.
        case 1: return (day - (weekdayOf(day) + 6) % 7);
        // Counted on across the years, so that the same month of two years differs: May 2023 is
        // 24280, May 2024 is 24292.
        case 2: return date.year * 12L + date.month - 1;
        case 3: return date.year * 4L + (date.month - 1) / 3;
        case 4: return date.year;
        default: {
            constexpr std::array<int, 5> kYears = {2, 5, 10, 20, 50};
            // Units 5 to 9 pick the five entries in turn: unit 7 divides by 10, so 2020 to 2029
            // share bucket 202. The min keeps a larger unit inside the table.
            return date.year / kYears[std::min<std::size_t>(static_cast<std::size_t>(unit - 5), kYears.size() - 1)];
        }
    }
}

std::string nameOf(const SessionStamp& stamp, DayNumber day, int unit) {
    const CivilDate date = civilDateOf(day);
    switch (unit) {
        case 0:
        // Days and weeks are named by the session's own text, so a week whose first session is a
        // Tuesday shows that Tuesday.
        case 1: return shortLabel(shownText(stamp.periodLabel.empty() ? stamp.date : stamp.periodLabel), kLongestLabel);
        case 2: return std::string(kMonthNames[static_cast<std::size_t>(date.month - 1)]) + " " + std::to_string(date.year);
        case 3: {
            // Appended piece by piece: "Q" + a string trips a false -Wrestrict in GCC 12.
            std::string quarter("Q");
            return quarter.append(std::to_string((date.month - 1) / 3 + 1)).append(" ").append(std::to_string(date.year));
        }
        default: return std::to_string(date.year);
    }
}

// The first session of each bucket, where it starts one: a whole step.
std::vector<TimeLabel> calendarLabels(const std::vector<SessionStamp>& stamps, const std::vector<Moment>& moments,
                                      int unit, int line) {
    std::vector<TimeLabel> labels;
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const long bucket = bucketOf(moments[i].day, unit);
        // Comparing with the row before is enough while the days run in order. Slot 0 has no row
        // before it and is labelled even in the middle of a bucket.
        if (i > 0 && bucket == bucketOf(moments[i - 1].day, unit)) continue;
        labels.push_back({i, nameOf(stamps[i], moments[i].day, unit), line});
    }
    return labels;
}

// The finest unit whose labels stay apart; the last one tried otherwise.
std::vector<TimeLabel> calendarAxis(const std::vector<SessionStamp>& stamps, const std::vector<Moment>& moments,
                                    int firstUnit, int line, double slotWidth, double advance, double gap) {
    std::vector<TimeLabel> labels;
    // The bound matches the last entry of kYears in bucketOf(); a longer table there is used only
    // if this grows too.
    for (int unit = firstUnit; unit <= 9; ++unit) {
        labels = calendarLabels(stamps, moments, unit, line);
        if (apart(labels, slotWidth, advance, gap)) return labels;
    }
    return labels;
}

// Times of day at whole steps of minutes: those sessions that begin one.
std::vector<TimeLabel> timesOfDay(const std::vector<SessionStamp>& stamps, const std::vector<Moment>& moments,
                                  double slotWidth, double advance, double gap) {
    constexpr std::array<int, 13> kMinutes = {1, 2, 5, 10, 15, 30, 60, 120, 180, 240, 360, 720, 1440};
    std::vector<TimeLabel> labels;
    for (const int minutes : kMinutes) {
        const int step = minutes * 60;
        labels.clear();
        for (std::size_t i = 0; i < moments.size(); ++i) {
            // At a step of 30 minutes, 1800 seconds, 09:30 is 34200 and divides evenly, while
            // 09:45 leaves 900 and gets no label.
            if (moments[i].seconds % step != 0) continue;
            // Rows that repeat a time within one day get one label, at the first of them. The day
            // is compared as well, because the same time on the next day begins a new step.
            if (i > 0 && moments[i - 1].day == moments[i].day && moments[i - 1].seconds / step == moments[i].seconds / step) {
                continue;
            }
            labels.push_back({i, shortLabel(shownText(stamps[i].time.substr(0, 5)), kLongestLabel), 0});
        }
        if (apart(labels, slotWidth, advance, gap)) return labels;
    }
    return {};  // not even one a day fits: the dates below tell the days
}

std::vector<TimeLabel> evenlyThinned(const std::vector<SessionStamp>& stamps, double slotWidth, double advance,
                                     double gap) {
    std::vector<std::string> texts;
    double widest = 0;
    for (const SessionStamp& stamp : stamps) {
        std::string text = !stamp.periodLabel.empty() ? std::string(stamp.periodLabel)
                           : stamp.time.empty()       ? std::string(stamp.date)
                                                      : std::string(stamp.date) + " " + std::string(stamp.time);
        texts.push_back(shortLabel(shownText(text), kLongestLabel));
        widest = std::max(widest, static_cast<double>(labelColumns(texts.back())) * advance);
    }
    const std::size_t stride = labelStride(slotWidth, widest, gap);
    std::vector<TimeLabel> labels;
    // From the newest back, so that the last session is always named.
    for (std::size_t i = texts.size(); i-- > 0;) {
        // With 10 texts and a stride of 4, slots 9, 5 and 1 are taken.
        if ((texts.size() - 1 - i) % stride == 0) labels.push_back({i, texts[i], 0});
    }
    std::reverse(labels.begin(), labels.end());
    return labels;
}

}  // namespace

std::vector<TimeLabel> timeLabels(const std::vector<SessionStamp>& stamps, double slotWidth, double advance,
                                  double gap) {
    std::vector<Moment> moments;
    bool daysRepeat = false;
    bool timesRead = true;
    for (const SessionStamp& stamp : stamps) {
        const std::optional<DayNumber> day = readDate(stamp.date);
        // One date that does not read gives up the calendar for the whole axis, as the buckets
        // need a day for every slot.
        if (!day) return evenlyThinned(stamps, slotWidth, advance, gap);
        const std::optional<int> seconds = readTimeOfDay(stamp.time);
        timesRead = timesRead && seconds.has_value();
        daysRepeat = daysRepeat || (!moments.empty() && moments.back().day == *day);
        moments.push_back({*day, seconds.value_or(0)});
    }
    // With no stamps daysRepeat is still false, so front() is not reached on an empty list. Rows
    // with period labels are named by those, even where days repeat.
    if (!daysRepeat || !stamps.front().periodLabel.empty()) {
        return calendarAxis(stamps, moments, 0, 0, slotWidth, advance, gap);
    }
    if (!timesRead) return evenlyThinned(stamps, slotWidth, advance, gap);
    std::vector<TimeLabel> labels = timesOfDay(stamps, moments, slotWidth, advance, gap);
    // The dates have a line of their own, so each list is measured alone. In the joined result
    // slots ascend only within a line.
    std::vector<TimeLabel> days = calendarAxis(stamps, moments, 0, 1, slotWidth, advance, gap);
    labels.insert(labels.end(), days.begin(), days.end());
    return labels;
}

}  // namespace kestrune
