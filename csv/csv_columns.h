// Which field of a record holds which value: from the header's names, or
// the trading terminal's export layout date,time,open,high,low,close,volume
// when the first record is a row.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <span>
#include <utility>
#include <vector>

#include "calc/prices.h"
#include "csv/csv_fields.h"

namespace kestrune {


struct Columns {
    int date = -1;
    int time = -1;
    std::array<int, kPriceCount> prices{-1, -1, -1, -1};
    int count = 0;  // fields a row needs
};

// The terminal's export layout.
Columns terminalColumns();

// What a field of a line without a header holds, as the history reads
// it: a date alone, a time of day, a date with its time in one field (or
// unix time), a price (digits with one point at most), a whole number.
enum class FieldKind : std::uint8_t { Empty, Text, Date, Time, DateTime, Price, Whole };

// How the history tells dates and times from other text.
struct DateTimeKinds {
    bool (*isDate)(std::string_view);  // a date alone
    bool (*isTime)(std::string_view);  // a time of day
    bool (*isDateTime)(std::string_view);  // a date with or without its time, or unix time
};

// A layout of rows without a header: its columns' names (as --every-bar
// writes them) and the kind of each field.
struct Layout {
    std::string_view words;  // its fields, as a report names them (empty: named with the one before)
    std::string_view names;
    std::string_view sample;  // one line of it
    std::span<const FieldKind> kinds;
    Columns columns;
};
// The layouts a line without a header is read in, when it matches one
// field for field: how many fields, and each field's kind.
std::span<const Layout> headerlessLayouts();

// What the first record of a file is: a header, when one of its fields
// names a column (date, time, open, high, low or close) however odd the
// others; else a row, when it matches a layout without a header field for
// field; else neither: then `held` tells the kind of each of its fields
// (empty where its quotes are wrong).
struct FirstRecord {
    enum class Kind { Header, Row, Neither } kind;
    Columns columns;
    const Layout* layout = nullptr;  // of a row
    std::vector<FieldKind> held;
};
FirstRecord readFirstRecord(std::string_view record, char delimiter, const DateTimeKinds& kinds);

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

    // Every wanted field of a record of up to 64 bytes at once, its
    // delimiters at the set bits of `delimiters`: false, with some taken,
    // where it has fewer than `needed` fields, or than the last wanted
    // one needs.
    bool takeAt(std::string_view record, std::uint64_t delimiters, int needed) const {
        // Copied, so that the stores through the targets are not taken to
        // change them.
        const Slots slots = slots_;
        const std::uint32_t size = size_;
        if (size == 0) return false;
        const auto last = static_cast<std::uint32_t>(slots[size - 1].first);
        const std::uint32_t fields = std::max(last + 1, static_cast<std::uint32_t>(needed));
        if (leading_) return takeLeadingAt(slots, size, fields, record, delimiters);
        std::uint32_t taken = 0, start = 0;
        for (std::uint32_t index = 0; index < fields; ++index) {
            std::uint32_t end = static_cast<std::uint32_t>(record.size());
            if (delimiters != 0) {
                end = static_cast<std::uint32_t>(std::countr_zero(delimiters));
            } else if (index + 1 < fields) {
                return false;
            }
            if (taken < size && static_cast<int>(index) == slots[taken].first) {
                *slots[taken].second = std::string_view(record.data() + start, end - start);
                ++taken;
            }
            delimiters &= delimiters - 1;
            start = end + 1;
        }
        return true;
    }

private:
    using Slots = std::array<std::pair<int, std::string_view*>, kPriceCount + 2>;
    // takeAt where the fields wanted are the first `size`.
    static bool takeLeadingAt(const Slots& slots, std::uint32_t size, std::uint32_t fields, std::string_view record,
                              std::uint64_t delimiters) {
        return splitLeadingFields(record, delimiters, size, fields,
                                  [&](std::size_t index, std::string_view field) { *slots[index].second = field; });
    }

    Slots slots_{};
    std::uint32_t size_ = 0;
    std::uint32_t next_ = 0;
    bool leading_ = false;
};

}  // namespace kestrune
