// Groups the rows of a price history into periods: the first row's open,
// the highest high, the lowest low and the last row's close. A history may
// run oldest first or newest first; its first two distinct days tell which.
// Periods come out oldest first, each with the open of the one after it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "bar_dates.h"
#include "periods.h"
#include "pivot_methods.h"

namespace kestrune {

// A short text kept by value.
template <std::size_t Capacity>
class ShortText {
public:
    void assign(std::string_view text) {
        size_ = static_cast<std::uint8_t>(text.size() < Capacity ? text.size() : Capacity);
        for (std::size_t i = 0; i < size_; ++i) chars_[i] = text[i];
    }
    std::string_view view() const { return {chars_.data(), size_}; }

private:
    std::array<char, Capacity> chars_{};
    std::uint8_t size_ = 0;
};

struct DatedRow {
    DayNumber session = 0;  // the day the row counts toward
    Bar bar;
    std::string_view date, time;  // as written
    std::uint64_t lineNumber = 0;
};

struct PeriodBar {
    DayNumber firstSession = 0;
    Bar bar;
    // Of the period's first row.
    ShortText<kMaxDateTextLength> date;
    ShortText<kMaxTimeTextLength> time;
    std::uint64_t lineNumber = 0;
};

class PeriodGrouping {
public:
    enum class Direction { Unknown, OldestFirst, NewestFirst };
    // Called for each period, oldest first, with the open of the next
    // period (none for the last).
    using Sink = std::function<void(const PeriodBar& period, std::optional<double> nextOpen)>;

    PeriodGrouping(Period period, Sink sink) : period_(period), sink_(std::move(sink)) {}

    // False, taking nothing, when the row's day goes against the order of
    // the rows before it.
    bool add(const DatedRow& row) {
        if (open_ && row.session == lastSession_ && direction_ == Direction::OldestFirst) {
            // Most rows: one more of the same day, in order.
            widen(row.bar);
            current_.bar.close = row.bar.close;
            return true;
        }
        return addOther(row);
    }
    // Hands out what is still held.
    void finish();

    Direction direction() const { return direction_; }

private:
    bool addOther(const DatedRow& row);
    void widen(const Bar& bar) {
        current_.bar.high = std::max(current_.bar.high, bar.high);
        current_.bar.low = std::min(current_.bar.low, bar.low);
    }
    void start(const DatedRow& row, std::int32_t key);
    void extend(const DatedRow& row);
    static void takeAsFirst(const DatedRow& row, PeriodBar& period);
    void close(std::optional<double> nextOpen);

    Period period_;
    Sink sink_;
    Direction direction_ = Direction::Unknown;
    bool open_ = false;  // a period is being gathered
    std::int32_t key_ = 0;
    DayNumber lastSession_ = 0;
    PeriodBar current_;
    PeriodBar asNewestFirst_;  // the first day's rows, should the history run newest first
    // A newest-first history's periods, newest first, until the end.
    std::vector<PeriodBar> held_;
};

}  // namespace kestrune
