// Any bytes as the date, time, price and header texts of a price history,
// and as a run of rows to group: no crash, no sanitizer report, every date
// read writes back in each form to the same day, prices read three at once
// as one by one, and periods come out in order, the same from prices kept
// as plain decimals as from their values.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/plain_decimals.h"
#include "csv/column_names.h"
#include "history/bar_dates.h"
#include "history/date_times.h"
#include "history/period_grouping.h"
#include "history/periods.h"
#include "invariant.h"

namespace {

using namespace kestrune;

std::string twoDigits(int value) { return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)}; }

std::string fourDigits(int value) { return twoDigits(value / 100) + twoDigits(value % 100); }

void checkDate(std::string_view text) {
    const std::optional<DayNumber> day = readDate(text);
    if (!day) return;
    const CivilDate date = civilDateOf(*day);
    require(date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
                date.day <= daysInMonth(date.year, date.month),
            "a date read is a calendar date");
    require(dayNumberOf(date) == *day, "day numbers and dates agree");
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string y = fourDigits(date.year), m = twoDigits(date.month), d = twoDigits(date.day);
    const std::string month = kMonths[static_cast<std::size_t>(date.month - 1)];
    for (const std::string& form : {y + "." + m + "." + d, y + "-" + m + "-" + d, y + "/" + m + "/" + d, y + m + d,
                                    d + "-" + month + "-" + y}) {
        require(readDate(form) == day, "each form reads back to the same day");
    }
    // Day first where dotted, in the order given where slashed; told by a
    // number above 12 alone.
    require(readDate(d + "." + m + "." + y) == day, "dotted dates read back day first");
    require(readDate(d + "/" + m + "/" + y, DateOrder::DayFirst) == day, "slash dates read back day first");
    require(readDate(m + "/" + d + "/" + y, DateOrder::MonthFirst) == day, "slash dates read back month first");
    const std::optional<DateOrder> told = slashDateOrder(d + "/" + m + "/" + y);
    require(told == (date.day > 12 ? DateOrder::DayFirst : DateOrder::Unknown),
            "a slash date tells its order by a day above 12 alone");
    require(readDate(d + "/" + m + "/" + y).has_value() == (date.day > 12), "an unknown order reads only what tells it");
    if (date.year >= 1969 && date.year <= 2068) {
        require(readDate(d + "-" + month + "-" + twoDigits(date.year % 100)) == day, "two-digit years read back");
    }
    for (const Period period : {Period::Day, Period::Week, Period::Month, Period::Quarter, Period::Year}) {
        const std::int32_t step = periodKey(period, *day + 1) - periodKey(period, *day);
        require(step == 0 || step == 1, "period keys step by one");
        std::array<char, kMaxPeriodLabelLength> label{};
        require(writePeriodLabel(period, *day, label.data()) <= label.size(), "labels fit");
    }
}

// A clock time: within the day, its zone within 14 hours, the same read
// with and without its fraction, and as HHMMSS.
void checkClock(std::string_view text) {
    const std::optional<ClockTime> clock = readClockTime(text);
    if (!clock) return;
    require(clock->seconds >= 0 && clock->seconds < 86400, "a clock time within the day");
    require(!clock->hasZone || (clock->offsetMinutes >= -14 * 60 - 59 && clock->offsetMinutes <= 14 * 60 + 59),
            "a zone within 14 hours");
    require(readTimeOfDay(text) == clock->seconds, "readTimeOfDay reads what readClockTime does");
    int seconds = -1, offset = 0;
    require(readTimeOfDay(text, seconds, offset) && seconds == clock->seconds &&
                offset == (clock->hasZone ? clock->offsetMinutes * 60 : kNoOffset),
            "the zone read beside the time is readClockTime's");
    const int h = clock->seconds / 3600, m = clock->seconds / 60 % 60, s = clock->seconds % 60;
    require(readClockTime(twoDigits(h) + twoDigits(m) + twoDigits(s))->seconds == clock->seconds, "HHMMSS reads back");
    require(readClockTime(twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s) + ".000")->seconds == clock->seconds,
            "fractions are dropped");
}

// A date with its time in one field: split into parts of the text, each
// read on its own as the whole is; unix time within the calendar.
void checkDateTime(std::string_view text) {
    const DateTimeText parts = splitDateTime(text);
    require(parts.date.data() == text.data() && parts.date.size() <= text.size(), "the date part starts the text");
    require(parts.time.empty() || (parts.time.data() > parts.date.data() + parts.date.size() &&
                                   parts.time.data() + parts.time.size() == text.data() + text.size()),
            "the time part ends the text, after the date part");
    for (const DateOrder order : {DateOrder::Unknown, DateOrder::DayFirst, DateOrder::MonthFirst}) {
        const std::optional<BarDateTime> read = readDateTime(text, order);
        if (!read) continue;
        require(read->day >= dayNumberOf({1, 1, 1}) && read->day <= kLastDay, "a date and time within the calendar");
        require(read->seconds >= 0 && read->seconds < 86400, "a date and time's seconds within the day");
        if (read->unixTime) {
            const std::optional<UnixTime> epoch = readUnixTime(text);
            require(epoch && std::int64_t{read->day} * 86400 + read->seconds == epoch->seconds, "unix time as a date");
            continue;
        }
        require(readDate(parts.date, order) == read->day, "the date part read as the whole reads it");
        require(parts.time.empty() ? read->seconds == 0 : readTimeOfDay(parts.time) == read->seconds,
                "the time part read as the whole reads it");
    }
}

void checkTime(std::string_view text) {
    const std::optional<int> seconds = readTimeOfDay(text);
    require(seconds == readOtherTimeOfDay(text), "HH:MM read at once as digit by digit");
    int zonedSeconds = -1, offset = 0;
    require(readTimeOfDay(text, zonedSeconds, offset) == seconds.has_value() && (!seconds || zonedSeconds == *seconds),
            "a time read with its zone as without");
    if (!seconds) return;
    require(*seconds >= 0 && *seconds < 86400, "a time is within the day");
    const int h = *seconds / 3600, m = *seconds / 60 % 60, s = *seconds % 60;
    require(readTimeOfDay(twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s)) == seconds, "times read back");
    if (s == 0) require(readTimeOfDay(twoDigits(h) + ":" + twoDigits(m)) == seconds, "HH:MM reads back");
}

// How many characters follow a text's point; npos where it has none.
std::size_t afterPoint(std::string_view text) {
    const std::size_t point = text.find('.');
    return point == std::string_view::npos ? point : text.size() - point - 1;
}

// Three texts read together as ShortDigits exactly when each is a plain
// decimal of 1 to 8 characters and all have as many after the point, each
// then to its own value.
void checkPricesAlike(const std::array<std::string_view, 3>& texts) {
    std::array<ShortDigits, 3> digits;
    const bool alike = readShortDigitsAlike(texts, digits);
    std::array<PlainDecimal, 3> decimals;
    bool plain = true;
    for (std::size_t i = 0; i < 3; ++i) {
        plain = plain && texts[i].size() <= 8 && readPlainDecimal(texts[i], decimals[i]) &&
                afterPoint(texts[i]) == afterPoint(texts[0]);
    }
    require(alike == plain, "three prices read together as one by one");
    for (std::size_t i = 0; alike && i < 3; ++i) {
        const PlainDecimal decimal = decimalOf(digits[i]);
        require(decimal.mantissa == decimals[i].mantissa && decimal.decimals == decimals[i].decimals,
                "a price read together as one by one");
    }
}

// mantissa / 10^decimals written in one of four ways: plainly ("0.05",
// "12"), with a leading zero ("00.05"), without integer digits or with a
// point at the end (".05", "12."), or with zeros enough in front to be
// longer than 8 characters.
std::string textOf(std::uint64_t mantissa, int decimals, unsigned way) {
    const auto fraction = static_cast<std::size_t>(decimals);
    std::string digits = std::to_string(mantissa);
    if (digits.size() <= fraction) digits.insert(0, fraction + 1 - digits.size(), '0');
    std::string text = digits.substr(0, digits.size() - fraction);
    if (fraction > 0) text.append(".").append(digits.substr(digits.size() - fraction));
    switch (way) {
        case 1: text.insert(0, "0"); break;
        case 2:
            if (fraction == 0) {
                text.append(".");
            } else if (text[0] == '0') {
                text.erase(0, 1);
            }
            break;
        case 3: text.insert(0, 8, '0'); break;
        default: break;
    }
    PlainDecimal read;
    require(readPlainDecimal(text, read) && read.mantissa == mantissa && read.decimals == decimals,
            "a price's text reads back to its mantissa and decimals");
    return text;
}

// Rows of three bytes in the history's order: a step of the day (0 to 3)
// with the prices' decimals (0 to 2, the close's sometimes one more) and
// the way they are written, a high and a low. Read from their texts
// (PlainPrices) where they are written alike, or else as values: the
// periods that come out.
struct Grouped {
    Bar bar;
    std::uint64_t lineNumber, highLine;
    DayNumber firstSession, lastSession;
    std::optional<double> nextOpen;
};

std::vector<Grouped> checkGrouping(std::string_view bytes, Period period, Direction direction, bool plainWhereAlike) {
    std::optional<std::int32_t> lastKey;
    std::size_t taken = 0;
    std::vector<Grouped> periods;
    PeriodGrouping grouping(period, direction, direction, [&](const PeriodBar& bar, std::optional<double> nextOpen) {
        const std::int32_t key = periodKey(period, bar.firstSession);
        require(!lastKey || key > *lastKey, "periods come out oldest first, once each");
        require(bar.bar.high >= bar.bar.low, "a period's high is not below its low");
        lastKey = key;
        periods.push_back({bar.bar, bar.lineNumber, bar.highLine, bar.firstSession, bar.lastSession, nextOpen});
    });
    DayNumber day = dayNumberOf({2024, 1, 1});
    for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
        const unsigned head = static_cast<unsigned char>(bytes[i]);
        const int step = static_cast<int>(head % 4);
        day += direction == Direction::OldestFirst ? step : -step;
        const std::int64_t moment =
            std::int64_t{day} * 86400 + (direction == Direction::OldestFirst ? 1 : -1) * static_cast<std::int64_t>(i);
        const int decimals = static_cast<int>(head / 4 % 3);
        const int closeDecimals = decimals + (head / 16 % 4 == 0);
        const std::uint64_t a = static_cast<unsigned char>(bytes[i + 1]), b = static_cast<unsigned char>(bytes[i + 2]);
        const PlainDecimal high{a > b ? a : b, decimals}, low{a > b ? b : a, decimals}, close{b, closeDecimals};
        const unsigned way = head / 64;
        DatedRow row{.session = day,
                     .moment = moment,
                     .bar = {valueOf({a, decimals}), valueOf(high), valueOf(low), valueOf(close)},
                     .plain = {},
                     .date = "d",
                     .time = "",
                     .lineNumber = i};
        if (plainWhereAlike) {
            require(PlainPrices::read(textOf(high.mantissa, decimals, way), textOf(low.mantissa, decimals, way),
                                      textOf(close.mantissa, closeDecimals, way), row.plain, row.bar),
                    "plain decimals read as such");
        }
        // Left out of the bar, so that a read of them shows.
        if (row.plain.form != PlainPrices::kNone) row.bar.high = row.bar.low = row.bar.close = std::nan("");
        grouping.add(row);
        ++taken;
    }
    grouping.finish();
    require(periods.size() <= taken && (taken == 0) == periods.empty(), "every row taken is in one period");
    return periods;
}

// The same periods whether the prices come as plain decimals or as values.
void checkGrouping(std::string_view bytes, Period period, Direction direction) {
    const std::vector<Grouped> plain = checkGrouping(bytes, period, direction, true);
    const std::vector<Grouped> values = checkGrouping(bytes, period, direction, false);
    require(plain.size() == values.size(), "as many periods from plain decimals as from values");
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const Grouped &p = plain[i], &v = values[i];
        require(p.bar.open == v.bar.open && p.bar.high == v.bar.high && p.bar.low == v.bar.low &&
                    p.bar.close == v.bar.close && p.highLine == v.highLine && p.lineNumber == v.lineNumber &&
                    p.firstSession == v.firstSession && p.lastSession == v.lastSession && p.nextOpen == v.nextOpen,
                "plain decimals give the periods their values give");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkDate(bytes);
    checkTime(bytes);
    checkClock(bytes);
    checkDateTime(bytes);
    (void)columnNamed(bytes);
    // Each field of a tab- or comma-separated line on its own, as a row's,
    // and each three in a row as a bar's prices.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == ',' || bytes[i] == '\t') {
            const std::string_view field = bytes.substr(start, i - start);
            checkDate(field);
            checkTime(field);
            (void)columnNamed(field);
            fields.push_back(field);
            if (fields.size() >= 3) checkPricesAlike({fields[fields.size() - 3], fields[fields.size() - 2], field});
            start = i + 1;
        }
    }
    checkGrouping(bytes, static_cast<Period>(1 + (size % 5)), Direction::OldestFirst);
    checkGrouping(bytes, static_cast<Period>(1 + (size % 5)), Direction::NewestFirst);
    return 0;
}
