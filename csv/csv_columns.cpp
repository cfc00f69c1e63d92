#include "csv/csv_columns.h"

#include <algorithm>

#include "csv/column_names.h"
#include "csv/csv_fields.h"

namespace kestrune {
namespace {

void finishColumns(Columns& columns) {
    columns.count = std::max(columns.date, columns.time) + 1;
    for (const int price : columns.prices) columns.count = std::max(columns.count, price + 1);
}

bool isPriceText(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

}  // namespace

Columns terminalColumns() {
    Columns columns;
    columns.date = 0;
    columns.time = 1;
    columns.prices = {2, 3, 4, 5};
    finishColumns(columns);
    return columns;
}

FirstRecord readFirstRecord(std::string_view record, char delimiter, bool (*isDate)(std::string_view)) {
    Columns named;
    bool anyNamed = false;
    std::string unquoted;
    forEachField(
        record, delimiter, unquoted,
        [&](int index, std::string_view field) {
            switch (columnNamed(field)) {
                case Column::Date: named.date = index; break;
                case Column::Time: named.time = index; break;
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
    if (anyNamed) {
        finishColumns(named);
        return {FirstRecord::Kind::Header, named};
    }
    const Columns layout = terminalColumns();
    bool looksLikeRow = false;
    const Quoting quoting = forEachField(record, delimiter, unquoted, [&](int index, std::string_view field) {
        if (index == layout.date && isDate(field)) looksLikeRow = true;
        if (index >= layout.prices[Open] && index <= layout.prices[Close] && isPriceText(field)) looksLikeRow = true;
        return index < layout.count;
    });
    if (quoting != Quoting::Sound) looksLikeRow = true;
    return {looksLikeRow ? FirstRecord::Kind::Row : FirstRecord::Kind::Neither, layout};
}

FieldSlots::FieldSlots(const Columns& columns, const FieldTargets& targets) {
    const auto place = [&](int column, std::string_view* slot) {
        if (column >= 0) slots_[size_++] = {column, slot};
    };
    place(columns.date, targets.date);
    place(columns.time, targets.time);
    for (std::size_t price = 0; price < kPriceCount; ++price) place(columns.prices[price], targets.prices[price]);
    std::sort(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(size_));
    // A column no field matches, past the end of every row.
    if (size_ < slots_.size()) slots_[size_] = {-1, nullptr};
    leading_ = size_ > 0;
    for (std::uint32_t i = 0; i < size_; ++i) leading_ = leading_ && slots_[i].first == static_cast<int>(i);
}

}  // namespace kestrune
