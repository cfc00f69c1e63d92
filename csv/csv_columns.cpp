/*
 * Decides from a file's first record which field holds the date, the time and each price, then
 * maps those fields to where a row's texts go. readFirstRecord() looks for column names first, and
 * only without any does it try the fixed layouts field by field. The Columns it gives, with -1 for
 * what is absent, are what FieldSlots turns into a list sorted by column.
 */
#include "csv/csv_columns.h"

#include <algorithm>
#include <array>
#include <vector>

#include "csv/column_names.h"
#include "csv/csv_fields.h"

namespace kestrune {
namespace {

// The count is the highest wanted index plus one: 6 for a date, time and prices at 0 to 5, but 5
// with the date at 0, no time and prices at 1 to 4. A volume after them does not raise it.
void finishColumns(Columns& columns) {
    columns.count = std::max(columns.date, columns.time) + 1;
    for (const int price : columns.prices) columns.count = std::max(columns.count, price + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isWholeText(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), isDigit); }

// Fewer points than characters means at least one digit: "." has 1 against 1 and fails, an empty
// text 0 against 0, while ".5" passes with 1 against 2.
bool isPriceText(std::string_view text) {
    const auto points = std::count(text.begin(), text.end(), '.');
    return points <= 1 && static_cast<std::size_t>(points) < text.size() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || isDigit(c); });
}

bool fits(std::string_view text, FieldKind kind, const DateTimeKinds& kinds) {
    switch (kind) {
        case FieldKind::Date: return kinds.isDate(text);
        case FieldKind::Time: return kinds.isTime(text);
        case FieldKind::DateTime: return kinds.isDateTime(text);
        case FieldKind::Price: return isPriceText(text);
        case FieldKind::Whole: return isWholeText(text);
        case FieldKind::Empty: return text.empty();
        case FieldKind::Text: return true;
    }
    return false;
}

// What a field holds, as a refusal names it.
FieldKind kindOf(std::string_view text, const DateTimeKinds& kinds) {
    // Narrower kinds are tried first: digits alone would also fit Price, and a date alone would
    // also fit DateTime.
    for (const FieldKind kind : {FieldKind::Empty, FieldKind::Date, FieldKind::Whole, FieldKind::Price,
                                 FieldKind::DateTime, FieldKind::Time}) {
        if (fits(text, kind, kinds)) return kind;
    }
    return FieldKind::Text;
}

Columns layoutColumns(int date, int time, int open) {
    Columns columns;
    columns.date = date;
    columns.time = time;
    columns.prices = {open, open + 1, open + 2, open + 3};
    finishColumns(columns);
    return columns;
}

using K = FieldKind;
// Three layouts share this array, taking its first 6, 7 or 9 kinds, so a change here reaches them
// all.
constexpr K kTerminal[] = {K::Date, K::Time, K::Price, K::Price, K::Price, K::Price, K::Whole, K::Whole, K::Whole};
constexpr K kOneField[] = {K::DateTime, K::Price, K::Price, K::Price, K::Price, K::Whole};

// Order counts: terminalColumns() takes the first entry, and readFirstRecord() stops at the first
// that matches.
const std::array<Layout, 4> kLayouts = {{
    {"date,time,open,high,low,close[,volume]", "date,time,open,high,low,close,volume",
     "2024.01.02,00:00,1.1038,1.1046,1.0923,1.0941,82135",
     std::span<const FieldKind>(kTerminal, 7), layoutColumns(0, 1, 2)},
    {"", "date,time,open,high,low,close,volume", "2024.01.02,00:00,1.1038,1.1046,1.0923,1.0941",
     std::span<const FieldKind>(kTerminal, 6), layoutColumns(0, 1, 2)},
    {"date,time,open,high,low,close,tickvol,vol,spread", "date,time,open,high,low,close,tickvol,vol,spread",
     "2024.01.02\t00:00:00\t1.1038\t1.1046\t1.0923\t1.0941\t82135\t0\t5",
     std::span<const FieldKind>(kTerminal, 9), layoutColumns(0, 1, 2)},
    {"datetime,open,high,low,close,volume", "datetime,open,high,low,close,volume", "20240102 170000;1.10000;1.10100;1.09900;1.10050;0",
     std::span<const FieldKind>(kOneField, 6), layoutColumns(0, -1, 1)},
}};

// The header's columns; a date and its time in one field stand for both
// where no date is named, and so does a time named alone.
Columns headerColumns(Columns named, int dateTime) {
    // For "time,open,high,low,close" the date becomes field 0 and the time -1. Where a date is
    // named, dateTime is ignored.
    if (named.date < 0) {
        named.date = dateTime >= 0 ? dateTime : named.time;
        named.time = -1;
    }
    finishColumns(named);
    return named;
}

}  // namespace

Columns terminalColumns() { return kLayouts[0].columns; }

std::span<const Layout> headerlessLayouts() { return kLayouts; }

FirstRecord readFirstRecord(std::string_view record, char delimiter, const DateTimeKinds& kinds) {
    Columns named;
    int dateTime = -1;
    bool anyNamed = false;
    std::string unquoted;
    forEachField(
        record, delimiter, unquoted,
        [&](int index, std::string_view field) {
            // A name that appears twice keeps its last index.
            switch (columnNamed(field)) {
                case Column::Date: named.date = index; break;
                case Column::Time: named.time = index; break;
                case Column::DateTime: dateTime = index; break;
                case Column::Open: named.prices[Open] = index; break;
                case Column::High: named.prices[High] = index; break;
                case Column::Low: named.prices[Low] = index; break;
                case Column::Close: named.prices[Close] = index; break;
                case Column::Other: return true;
            }
            anyNamed = true;
            return true;
        },
        true);
    // One known name is enough for a header, so prices it does not name stay at -1.
    if (anyNamed) return {.kind = FirstRecord::Kind::Header, .columns = headerColumns(named, dateTime), .held = {}};
    std::vector<std::string_view> fields;
    const Quoting quoting = forEachField(record, delimiter, unquoted, [&](int, std::string_view field) {
        fields.push_back(field);
        return true;
    });
    FirstRecord first{.kind = FirstRecord::Kind::Neither, .columns = terminalColumns(), .held = {}};
    if (quoting != Quoting::Sound) return first;
    for (const Layout& layout : kLayouts) {
        // The number of fields has to match exactly. Two layouts have six, and there the kinds
        // tell them apart.
        if (layout.kinds.size() != fields.size()) continue;
        bool all = true;
        for (std::size_t i = 0; i < fields.size() && all; ++i) all = fits(fields[i], layout.kinds[i], kinds);
        if (all) return {.kind = FirstRecord::Kind::Row, .columns = layout.columns, .layout = &layout, .held = {}};
    }
    for (const std::string_view field : fields) first.held.push_back(kindOf(field, kinds));
    return first;
}

FieldSlots::FieldSlots(const Columns& columns, const FieldTargets& targets) {
    const auto place = [&](int column, std::string_view* slot) {
        if (column >= 0) slots_[size_++] = {column, slot};
    };
    place(columns.date, targets.date);
    place(columns.time, targets.time);
    for (std::size_t price = 0; price < kPriceCount; ++price) place(columns.prices[price], targets.prices[price]);
    // take() compares a field with the next slot only, and takeAt() reads the last slot as the
    // highest column, so slots have to rise by column.
    std::sort(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(size_));
    // A column no field matches, past the end of every row.
    if (size_ < slots_.size()) slots_[size_] = {-1, nullptr};
    // True when the columns are 0, 1, 2 and so on without a gap, whichever value each holds, since
    // every slot carries its own target. An unwanted first field puts 1 in the first slot and
    // makes it false.
    leading_ = size_ > 0;
    for (std::uint32_t i = 0; i < size_; ++i) leading_ = leading_ && slots_[i].first == static_cast<int>(i);
}

}  // namespace kestrune
