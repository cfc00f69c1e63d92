// Groups the rows of a price history into periods: the open of its first
// row in time, the highest high, the lowest low and the close of its last
// row in time. The rows come in the history's order, already checked: days
// oldest first or newest first, and within a day in one order of their
// own (a web export may list days newest first but each day's bars oldest
// first). Periods come out oldest first, each with the open of the one
// after it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "calc/byte_words.h"
#include "calc/pivot_methods.h"
#include "calc/plain_decimals.h"
#include "history/bar_dates.h"
#include "history/date_times.h"
#include "history/periods.h"

namespace kestrune {

// A short text kept by value.
template <std::size_t Capacity>
class ShortText {
public:
    void assign(std::string_view text) {
        const std::size_t size = text.size() < Capacity ? text.size() : Capacity;
        size_ = static_cast<std::uint8_t>(size);
        // Most texts (dates, times) at once, as two pieces that may overlap.
        if constexpr (Capacity >= 16) {
            if (size >= 8 && size <= 16) {
                std::memcpy(chars_.data(), text.data(), 8);
                std::memcpy(chars_.data() + size - 8, text.data() + size - 8, 8);
                return;
            }
        }
        if constexpr (Capacity >= 8) {
            if (size >= 4 && size < 8) {
                std::memcpy(chars_.data(), text.data(), 4);
                std::memcpy(chars_.data() + size - 4, text.data() + size - 4, 4);
                return;
            }
        }
        for (std::size_t i = 0; i < size; ++i) chars_[i] = text[i];
    }
    std::string_view view() const { return {chars_.data(), size_}; }

private:
    std::array<char, Capacity> chars_{};
    std::uint8_t size_ = 0;
};

enum class Direction { OldestFirst, NewestFirst };

// A bar's high, low and close as whole numbers that order as their values
// do, all three held in one form: for texts of at most 8 characters with
// the point in the same place, their digits' words with the bytes
// reversed (form kWords + the point's byte, or + 8 for none), as
// readShortDigitsAlike lays them out; else mantissas below 2^50 of the same
// decimals (form: the decimals); kNone where they are neither.
struct PlainPrices {
    static constexpr int kNone = -1;
    static constexpr int kWords = 32;
    static constexpr int kMantissaBits = 50;

    std::uint64_t high = 0, low = 0, close = 0;
    int form = kNone;

    // The three texts' prices into `plain`; form kNone where they are not
    // written alike, and then their values in `bar`'s high, low and close.
    // False, with nothing read, where one is not a plain decimal.
    static bool read(std::string_view high, std::string_view low, std::string_view close, PlainPrices& plain,
                     Bar& bar) {
        plain = readWords(high, low, close);
        return plain.form != kNone || readMantissas(high, low, close, plain, bar);
    }
    // read, for texts that are not words alike.
    static bool readMantissas(std::string_view high, std::string_view low, std::string_view close,
                              PlainPrices& plain, Bar& bar) {
        PlainDecimal h, l, c;
        if (!readPlainDecimal(high, h) || !readPlainDecimal(low, l) || !readPlainDecimal(close, c)) return false;
        plain = ofAlike(h, l, c);
        if (plain.form != kNone) return true;
        bar.high = kestrune::valueOf(h);
        bar.low = kestrune::valueOf(l);
        bar.close = kestrune::valueOf(c);
        return true;
    }
    // The same as words, or form kNone.
    [[gnu::always_inline]] static PlainPrices readWords(std::string_view high, std::string_view low,
                                                        std::string_view close) {
        std::array<ShortDigits, 3> digits;
        if (!readShortDigitsAlike({high, low, close}, digits)) return {};
        return {reversedBytes(digits[0].values), reversedBytes(digits[1].values), reversedBytes(digits[2].values),
                kWords + static_cast<int>(digits[0].pointAt / 8)};
    }
    // The three, or form kNone where they are not written alike.
    static PlainPrices ofAlike(PlainDecimal high, PlainDecimal low, PlainDecimal close) {
        const bool alike = high.decimals == low.decimals && high.decimals == close.decimals &&
                           ((high.mantissa | low.mantissa | close.mantissa) >> kMantissaBits) == 0;
        return alike ? PlainPrices{high.mantissa, low.mantissa, close.mantissa, high.decimals} : PlainPrices{};
    }
    // The value of one of the three (or of a period's, held alike).
    double valueOf(std::uint64_t price) const {
        if (form < kWords) return kestrune::valueOf({price, form});
        return kestrune::valueOf(decimalOf({reversedBytes(price), 8 * static_cast<unsigned>(form - kWords)}));
    }
};

struct DatedRow {
    DayNumber session = 0;  // the day the row counts toward
    std::int64_t moment = 0;  // seconds since 1970-01-01 00:00, by its date and time
    // With `plain` set, the bar's high, low and close are those, not in `bar`.
    Bar bar;
    PlainPrices plain;
    std::string_view date, time;  // as written
    std::uint64_t lineNumber = 0;
};

struct PeriodBar {
    DayNumber firstSession = 0;
    DayNumber lastSession = 0;
    Bar bar;
    // Of the period's first row in time.
    ShortText<kMaxDateTimeTextLength> date;
    ShortText<kMaxTimeTextLength> time;
    std::uint64_t lineNumber = 0;
    std::uint64_t highLine = 0;  // the row with the highest high
    std::int64_t openMoment = 0, closeMoment = 0;
};

class PeriodGrouping {
public:
    // Called for each period, oldest first, with the open of the next
    // period (none for the last).
    using Sink = std::function<void(const PeriodBar& period, std::optional<double> nextOpen)>;

    PeriodGrouping(Period period, Direction days, Direction withinDays, Sink sink)
        : period_(period),
          days_(days),
          withinDays_(withinDays),
          inReadingOrder_(days == Direction::OldestFirst && withinDays == Direction::OldestFirst),
          sink_(std::move(sink)) {}

    void add(const DatedRow& row) {
        if (open_ && row.session == lastSession_ && inReadingOrder_ && row.plain.form == plain_.form) {
            // Most rows: one more of the same day, in order, written like
            // the rows before.
            widenAndClose(row);
            return;
        }
        addOther(row);
    }
    // Hands out what is still held.
    void finish();
    // The form the period's high, low and close are held in, where a row of
    // its last session in that form is only widened into it (else kNone).
    int plainForm() const { return open_ && inReadingOrder_ ? plain_.form : PlainPrices::kNone; }

    // How many periods were begun so far: it grows by one on the first row
    // of each.
    std::uint64_t periodsBegun() const { return periodsBegun_; }
    // Oldest first: the period before the one being gathered, complete.
    const std::optional<PeriodBar>& periodBefore() const { return waiting_; }

private:
    void addOther(const DatedRow& row);
    void widen(const DatedRow& row) {
        if (row.bar.high > current_.bar.high) current_.highLine = row.lineNumber;
        current_.bar.high = std::max(current_.bar.high, row.bar.high);
        current_.bar.low = std::min(current_.bar.low, row.bar.low);
    }
    // A row in reading order, its prices held as the period's are (both in
    // doubles, or both PlainPrices of one form).
    // Words of one form have their point, if any, in the same byte, the
    // same in all, and reversed, their digits' values (0 to 9) a byte each
    // from the most significant down, leading zeros as zero bytes: so they
    // order as their texts' numbers do, which are mantissas (below 10^8) of
    // the same decimals.
    // With equal decimals d, a mantissa's value is the nearest double to m / 10^d,
    // and the rounding keeps the order: m1 < m2 gives value(m1) <=
    // value(m2). Below 2^50 it even keeps it strict: two values rounded to
    // the same double r lie within one unit in r's last place, at most
    // 2^-52 r, and r is at most 2^50 / 10^d (give or take its rounding), so
    // they lie less than 1 / (2 * 10^d) apart, while distinct mantissas
    // stand 1 / 10^d apart.
    // So the largest mantissa gives the largest value, the smallest the
    // smallest, a strictly larger one a strictly larger value: the period's
    // high (and the row it comes from), low and close are the same as the
    // rows' values would give, each made a double only once, at the end.
    void widenAndClose(const DatedRow& row) {
        if (plain_.form != PlainPrices::kNone) {
            if (row.plain.high > plain_.high) {
                current_.highLine = row.lineNumber;
                plain_.high = row.plain.high;
            }
            plain_.low = std::min(plain_.low, row.plain.low);
            plain_.close = row.plain.close;
        } else {
            widen(row);
            current_.bar.close = row.bar.close;
        }
        current_.closeMoment = row.moment;
    }
    // The period's high, low and close in its bar, from here on.
    void toValues();
    void start(const DatedRow& row, std::int32_t key);
    void extend(const DatedRow& row);
    void takeAsOpen(const DatedRow& row);
    void closePeriod();

    Period period_;
    Direction days_;
    Direction withinDays_;
    bool inReadingOrder_;  // both oldest first: the first row opens, the last closes
    Sink sink_;
    bool open_ = false;  // a period is being gathered
    std::int32_t key_ = 0;
    DayNumber lastSession_ = 0;
    PeriodBar current_;
    // While set, the period's high, low and close, not in current_.bar.
    PlainPrices plain_;
    std::uint64_t periodsBegun_ = 0;
    // Oldest first: the period before, until this one's open is known.
    std::optional<PeriodBar> waiting_;
    // Newest first: the periods, newest first, until the end.
    std::vector<PeriodBar> held_;
};

}  // namespace kestrune
