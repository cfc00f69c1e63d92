#include "level_texts.h"

#include "levels.h"

namespace kestrune {

int decimalsFor(Precision precision, double close) {
    switch (precision) {
        case Precision::Two: return 2;
        case Precision::Four: return 4;
        case Precision::Auto: break;
    }
    return displayPrecision(close);
}

std::optional<LevelTexts> levelTexts(Method method, const Bar& bar, Precision precision) {
    const std::optional<MethodLevels> levels = computeMethod(method, bar);
    if (!levels) return std::nullopt;
    const int decimals = decimalsFor(precision, bar.close);
    LevelTexts texts;
    texts.count = levels->count;
    for (std::size_t i = 0; i < levels->count; ++i) {
        texts.lengths[i] = static_cast<std::uint8_t>(writeLevelText(levels->values[i], decimals, texts.texts[i].data()));
    }
    texts.status = statusText(bar.close, levels->pivot);
    return texts;
}

}  // namespace kestrune
