// The texts of one row of a price history, by what they hold: what the
// history is fed, however the rows were read.
#pragma once

#include <array>
#include <string_view>

#include "calc/prices.h"

namespace kestrune {

struct RowFields {
    std::string_view date, time;
    std::array<std::string_view, kPriceCount> prices;
};

}  // namespace kestrune
