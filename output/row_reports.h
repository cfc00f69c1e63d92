// The words of every report about a history's rows: what a bad row's
// reason, a row not made, and the history as a whole come to in English.
#pragma once

#include <string>
#include <string_view>

#include "history/row_sink.h"

namespace kestrune {

// The reason of `row` in words, put after what `out` holds.
void appendBadRowWords(std::string& out, const BadRow& row);
std::string_view noRowWords(NoRow why);
std::string everyBarRefusedWords(Direction days);
std::string lastPeriodIncompleteWords(std::string_view label);

}  // namespace kestrune
