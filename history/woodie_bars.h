// Woodie's levels one row a bar: they are for the session that opens
// next, so each bar's row takes the following bar's open. Oldest first,
// a bar waits for the next one; newest first, that open was read just
// before. A line that cannot be read still stands for a session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calc/pivot_methods.h"
#include "history/level_writer.h"
#include "history/period_grouping.h"

namespace kestrune {

class WoodieBars {
public:
    explicit WoodieBars(LevelWriter& writer) : writer_(writer) {}

    // `days`: the way the history runs (oldest first where it is not known).
    void take(Direction days, std::uint64_t lineNumber, std::string_view date, std::string_view time, const Bar& bar);
    // A line that gave no bar: the bar before it in time gets no row rather
    // than the open of a later one.
    void gap();
    void finish();

private:
    struct Pending {
        std::uint64_t lineNumber = 0;
        std::string date, time;
        Bar bar;
    };

    LevelWriter& writer_;
    std::optional<Pending> pending_;  // oldest first: the bar waiting
    std::optional<double> followingOpen_;  // newest first: the open read before
    bool anyTaken_ = false;
};

}  // namespace kestrune
