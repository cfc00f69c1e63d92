#include "zones/posix_rule.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace kestrune {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// A reader of the string from its start, each step false where the text
// does not go on as the grammar says.
class TzText {
public:
    explicit TzText(std::string_view text) : text_(text) {}
    bool atEnd() const { return at_ == text_.size(); }
    bool take(char wanted) {
        if (atEnd() || text_[at_] != wanted) return false;
        ++at_;
        return true;
    }
    bool peekDigit() const { return !atEnd() && isDigit(text_[at_]); }

    // A zone abbreviation: three or more letters, or within < > three or
    // more letters, digits, + and -.
    bool name() {
        std::size_t length = 0;
        if (take('<')) {
            while (!atEnd() && (isLetter(text_[at_]) || isDigit(text_[at_]) || text_[at_] == '+' || text_[at_] == '-')) {
                ++at_;
                ++length;
            }
            return take('>') && length >= 3;
        }
        while (!atEnd() && isLetter(text_[at_])) {
            ++at_;
            ++length;
        }
        return length >= 3;
    }
    // [+-]hh[:mm[:ss]] with hh at most maxHours, into seconds.
    bool signedTime(int maxHours, std::int32_t& seconds) {
        const bool negative = take('-');
        if (!negative) take('+');
        if (!unsignedTime(maxHours, seconds)) return false;
        if (negative) seconds = -seconds;
        return true;
    }
    bool unsignedTime(int maxHours, std::int32_t& seconds) {
        int hours = 0, minutes = 0, secs = 0;
        if (!number(3, hours) || hours > maxHours) return false;
        if (take(':')) {
            if (!twoDigits(minutes) || minutes > 59) return false;
            if (take(':') && (!twoDigits(secs) || secs > 59)) return false;
        }
        seconds = (hours * 60 + minutes) * 60 + secs;
        return true;
    }
    // One to maxDigits digits.
    bool number(std::size_t maxDigits, int& value) {
        std::size_t digits = 0;
        value = 0;
        while (digits < maxDigits && peekDigit()) {
            value = value * 10 + (text_[at_++] - '0');
            ++digits;
        }
        return digits > 0 && !peekDigit();
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    bool twoDigits(int& value) {
        if (text_.size() - at_ < 2 || !isDigit(text_[at_]) || !isDigit(text_[at_ + 1])) return false;
        value = (text_[at_] - '0') * 10 + (text_[at_ + 1] - '0');
        at_ += 2;
        return !peekDigit();
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The offset of a POSIX string: hours 0 to 24, west positive.
bool readOffset(TzText& text, std::int32_t& eastOffset) {
    std::int32_t westOffset = 0;
    if (!text.signedTime(24, westOffset)) return false;
    eastOffset = -westOffset;
    return true;
}

std::int64_t daysOf(std::chrono::year_month_day date) {
    return std::chrono::sys_days{date}.time_since_epoch().count();
}

// The year of a moment, limited to the years 1 to 9999.
int yearOf(std::int64_t seconds) {
    using namespace std::chrono;
    const std::int64_t lowest = daysOf(year{1} / 1 / 1) * kSecondsPerDay;
    const std::int64_t highest = daysOf(year{9999} / 12 / 31) * kSecondsPerDay;
    const sys_seconds moment{std::chrono::seconds{std::clamp(seconds, lowest, highest)}};
    return static_cast<int>(year_month_day{floor<days>(moment)}.year());
}

}  // namespace

std::optional<PosixRule> PosixRule::read(std::string_view text) {
    TzText tz(text);
    PosixRule rule;
    if (!tz.name() || !readOffset(tz, rule.standardOffset_)) return std::nullopt;
    rule.daylightOffset_ = rule.standardOffset_;
    if (tz.atEnd()) return rule;
    if (!tz.name()) return std::nullopt;
    rule.hasDaylightSaving_ = true;
    rule.daylightOffset_ = rule.standardOffset_ + 3600;
    if (!tz.atEnd() && !tz.take(',') && (!readOffset(tz, rule.daylightOffset_) || !tz.take(','))) return std::nullopt;
    const auto dayRule = [&tz](DayRule& day) {
        if (tz.take('J')) {
            day.form = DayRule::Form::JulianNoLeap;
            if (!tz.number(3, day.number) || day.number < 1 || day.number > 365) return false;
        } else if (tz.take('M')) {
            day.form = DayRule::Form::MonthWeekDay;
            if (!tz.number(2, day.number) || day.number < 1 || day.number > 12 || !tz.take('.') ||
                !tz.number(1, day.week) || day.week < 1 || day.week > 5 || !tz.take('.') ||
                !tz.number(1, day.dayOfWeek) || day.dayOfWeek > 6)
                return false;
        } else {
            day.form = DayRule::Form::ZeroBased;
            if (!tz.number(3, day.number) || day.number > 365) return false;
        }
        return !tz.take('/') || tz.signedTime(167, day.time);
    };
    if (!dayRule(rule.start_) || !tz.take(',') || !dayRule(rule.end_) || !tz.atEnd()) return std::nullopt;
    return rule;
}

std::int64_t PosixRule::DayRule::localMomentIn(int year) const {
    using namespace std::chrono;
    const std::chrono::year y{year};
    std::int64_t day = 0;
    switch (form) {
        case Form::JulianNoLeap:
            // Day 60 is 1 March whether or not February has a 29th.
            day = daysOf(y / January / 1) + number - 1 + (y.is_leap() && number >= 60 ? 1 : 0);
            break;
        case Form::ZeroBased:
            day = daysOf(y / January / 1) + number;
            break;
        case Form::MonthWeekDay: {
            const month m{static_cast<unsigned>(number)};
            const weekday wd{static_cast<unsigned>(dayOfWeek)};
            day = week == 5 ? sys_days{y / m / wd[last]}.time_since_epoch().count()
                            : sys_days{y / m / wd[static_cast<unsigned>(week)]}.time_since_epoch().count();
            break;
        }
    }
    return day * kSecondsPerDay + time;
}

PosixRule::Changes PosixRule::changesIn(int year) const {
    // The start is written in standard time, the end in daylight-saving time.
    return {start_.localMomentIn(year) - standardOffset_, end_.localMomentIn(year) - daylightOffset_};
}

OffsetSpan PosixRule::spanAt(std::int64_t utc) const {
    if (!hasDaylightSaving_) return {kNoBegin, kNoEnd, standardOffset_};
    // The changes of the years about `utc`, in time order as zic would
    // list them, an end before a start at the same moment (so a rule of
    // daylight saving all year keeps it). Each change sets the offset
    // until the next.
    struct Change {
        std::int64_t moment;
        bool toDaylight;
        bool operator<(const Change& other) const {
            return moment != other.moment ? moment < other.moment : toDaylight < other.toDaylight;
        }
    };
    const int year = yearOf(utc + standardOffset_);
    std::array<Change, 10> changes{};
    for (int i = 0; i < 5; ++i) {
        const Changes ofYear = changesIn(std::clamp(year - 2 + i, 1, 9999));
        changes[2 * i] = {ofYear.start, true};
        changes[2 * i + 1] = {ofYear.end, false};
    }
    std::sort(changes.begin(), changes.end());
    const auto offsetOf = [this](bool daylight) { return daylight ? daylightOffset_ : standardOffset_; };
    // Before the first of them (only before the year 1), the offset of the
    // first change's other side.
    if (utc < changes.front().moment)
        return {kNoBegin, changes.front().moment, offsetOf(!changes.front().toDaylight)};
    std::size_t last = 0;  // the last change at or before utc
    while (last + 1 < changes.size() && changes[last + 1].moment <= utc) ++last;
    const bool daylight = changes[last].toDaylight;
    std::size_t first = last;
    while (first > 0 && changes[first - 1].toDaylight == daylight) --first;
    std::size_t next = last + 1;
    while (next < changes.size() && changes[next].toDaylight == daylight) ++next;
    // Where these years hold no other change, the offset is known to last
    // only as far as they reach (after the year 9999, for ever).
    const std::int64_t end = next < changes.size() ? changes[next].moment
                             : year + 2 > 9999  ? kNoEnd
                                                : changes.back().moment + 1;
    return {changes[first].moment, end, offsetOf(daylight)};
}

}  // namespace kestrune
