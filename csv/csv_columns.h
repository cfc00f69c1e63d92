// Which field of a record holds which value: from the header's names, or
// the trading terminal's export layout date,time,open,high,low,close,volume
// when the first record is a row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "calc/prices.h"

namespace kestrune {


struct Columns {
    int date = -1;
    int time = -1;
    std::array<int, kPriceCount> prices{-1, -1, -1, -1};
    int count = 0;  // fields a row needs
};

// The terminal's export layout.
Columns terminalColumns();

// What the first record of a file is: a header, when one of its fields
// names a column (date, time, open, high, low or close) however odd the
// others; else a row in the terminal's layout, when it has a date or a
// price where that layout has them, or a field whose quotes are wrong (a
// bad row); else neither. `isDate` tells a date from other text.
struct FirstRecord {
    enum class Kind { Header, Row, Neither } kind;
    Columns columns;
};
FirstRecord readFirstRecord(std::string_view record, char delimiter, bool (*isDate)(std::string_view));

// Where the texts of a row go, by what they hold.
struct FieldTargets {
    std::string_view* date;
    std::string_view* time;
    std::array<std::string_view*, kPriceCount> prices;
};

// Where the fields a row needs go, in field order; the rest are passed by.
class FieldSlots {
public:
    FieldSlots() = default;
    FieldSlots(const Columns& columns, const FieldTargets& targets);

    // Takes the field at `index` if it is wanted; false once every wanted
    // field is taken. Fields come in order, from the start of each row.
    bool take(int index, std::string_view field) { return take(next_, index, field); }
    void startRow() { next_ = 0; }
    // The same with the caller's count of fields taken (from 0 at each
    // row), which can stay in a register.
    bool take(std::uint32_t& taken, int index, std::string_view field) const {
        if (index == slots_[taken].first) {
            *slots_[taken].second = field;
            ++taken;
        }
        return taken < size_;
    }
    // Whether the fields wanted are a row's first ones, in order, as in the
    // terminal's layout: then the field at `index` is always taken.
    bool leading() const { return leading_; }
    bool takeLeading(int index, std::string_view field) const {
        *slots_[static_cast<std::size_t>(index)].second = field;
        return static_cast<std::uint32_t>(index) + 1 < size_;
    }

private:
    std::array<std::pair<int, std::string_view*>, kPriceCount + 2> slots_{};
    std::uint32_t size_ = 0;
    std::uint32_t next_ = 0;
    bool leading_ = false;
};

}  // namespace kestrune
