/*
 * Gives each bar a row with the open of the bar after it in time. Oldest first, take() holds a bar
 * in pending_ until the next brings that open; newest first, followingOpen_ already has it.
 * finish() must come last, to report a bar still waiting.
 */
#include "history/woodie_bars.h"

namespace kestrune {

void WoodieBars::gap() {
    if (pending_) {
        writer_.sink().noRow(pending_->lineNumber, NoRow::FollowingBarHasNoOpen);
        pending_.reset();
    }
    followingOpen_.reset();
    // Newest first, the next bar is then reported as lacking a following open, not as the
    // history's latest bar.
    anyTaken_ = true;
}

void WoodieBars::take(Direction days, std::uint64_t lineNumber, std::string_view date, std::string_view time,
                      const Bar& bar) {
    if (days == Direction::NewestFirst) {
        if (followingOpen_) {
            Bar levelsBar = bar;
            levelsBar.open = *followingOpen_;
            writer_.write(date, time, {}, levelsBar, lineNumber, nullptr, {.bar = &bar, .openText = std::nullopt, .firstLine = std::nullopt});
        } else {
            writer_.sink().noRow(lineNumber, anyTaken_ ? NoRow::FollowingBarHasNoOpen : NoRow::NeedsFollowingBar);
        }
        followingOpen_ = bar.open;
        anyTaken_ = true;
        return;
    }
    if (pending_) {
        Bar levelsBar = pending_->bar;
        levelsBar.open = bar.open;
        // Written before the slot is refilled below: with opens 10 then 12, the first bar's levels
        // use 12 and its candle keeps 10.
        writer_.write(pending_->date, pending_->time, {}, levelsBar, pending_->lineNumber, nullptr,
                      {.bar = &pending_->bar, .openText = std::nullopt, .firstLine = std::nullopt});
    } else {
        pending_ = Pending{};
    }
    pending_->lineNumber = lineNumber;
    pending_->date.assign(date);
    pending_->time.assign(time);
    pending_->bar = bar;
}

void WoodieBars::finish() {
    if (pending_) {
        writer_.sink().noRow(pending_->lineNumber, NoRow::NeedsFollowingBar);
        pending_.reset();
    }
}

}  // namespace kestrune
