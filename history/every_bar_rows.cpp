#include "history/every_bar_rows.h"

#include <array>

namespace kestrune {

EveryBarRows::EveryBarRows(Period period, LevelWriter& writer)
    : period_(period),
      writer_(writer),
      grouping_(period, Direction::OldestFirst, Direction::OldestFirst, [](const PeriodBar&, std::optional<double>) {}),
      levelsInForce_(levelNames(writer.method()).size() + 1, ','),
      noLevels_(levelsInForce_),
      notes_(period) {}

// The levels the period before gives, as its --period row has them: for
// Woodie with the open of this period, whose first bar `bar` is.
void EveryBarRows::levelsFromPeriodBefore(DayNumber session, const Bar& bar) {
    const std::optional<PeriodBar>& before = grouping_.periodBefore();
    if (!before) return;
    notes_.firstPeriod(before->firstSession, writer_.sink());
    Bar levelsBar = before->bar;
    if (writer_.method() == Method::Woodie) levelsBar.open = bar.open;
    valuesInForce_ = computeMethod(writer_.method(), levelsBar);
    if (valuesInForce_) {
        decimals_ = decimalsFor(writer_.precision(), levelsBar.close);
        status_ = statusText(levelsBar.close, valuesInForce_->pivot);
        // A comma before the first level, as before each one after it.
        std::array<char, kMaxLevelRowLength + 1> text{','};
        const std::size_t length = writeLevelTexts(*valuesInForce_, decimals_, levelsBar.close, ',', text.data() + 1);
        levelsInForce_.assign(text.data(), length + 1);
        return;
    }
    levelsInForce_ = noLevels_;
    std::array<char, kMaxPeriodLabelLength> label{};
    const std::size_t labelLength = writePeriodLabel(period_, session, label.data());
    writer_.why().problem = Problem::PeriodTooLarge;
    writer_.why().text = {label.data(), labelLength};
    writer_.bad(before->highLine);
}

}  // namespace kestrune
