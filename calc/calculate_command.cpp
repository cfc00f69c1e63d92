#include "calculate_command.h"

#include <optional>

#include "level_texts.h"
#include "number_rules.h"

namespace kestrune {

bool CalculateCommand::SendV() {
    const std::optional<double> high = textToNumber(view_.fieldText(Field::High));
    const std::optional<double> low = textToNumber(view_.fieldText(Field::Low));
    const std::optional<double> close = textToNumber(view_.fieldText(Field::Close));
    if (!high || !low || !close) return false;
    high_ = *high;
    low_ = *low;
    close_ = *close;
    return true;
}

bool CalculateCommand::anyPriceMissing() const {
    return view_.fieldText(Field::High).empty() || view_.fieldText(Field::Low).empty() ||
           view_.fieldText(Field::Close).empty();
}

void CalculateCommand::run() {
    // The prices are read before the emptiness test, so an overflowing price
    // is reported even when another field is empty.
    if (!SendV()) {
        view_.showMessage(kTooLargeMessage, MessageStyle::Warning);
        return;
    }
    if (anyPriceMissing()) {
        view_.showMessage(kMissingPriceMessage, MessageStyle::Warning);
        return;
    }

    // Everything is computed before the first field is written, so a
    // failure leaves every field as it was.
    const std::optional<LevelTexts> texts =
        levelTexts(Method::Classic, Bar{.high = high_, .low = low_, .close = close_}, Precision::Auto);
    if (!texts) {
        view_.showMessage(kTooLargeMessage, MessageStyle::Warning);
        return;
    }
    for (const Level level : kAllLevels) {
        view_.setFieldText(levelField(level), (*texts)[static_cast<std::size_t>(level)]);
    }
    view_.setFieldText(Field::Status, texts->status());
}

}  // namespace kestrune
