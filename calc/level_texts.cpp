#include "level_texts.h"

#include <cstring>

#include "levels.h"

namespace kestrune {

int decimalsFor(Precision precision, double close, const PlainDecimal* closeDigits) {
    if (!precision.isAuto()) return precision.decimals();
    if (closeDigits) {
        if (const std::optional<int> fromDigits = displayPrecisionFromDigits(*closeDigits)) return *fromDigits;
    }
    return displayPrecision(close);
}

std::optional<std::size_t> writeLevelRow(Method method, const Bar& bar, Precision precision, char separator,
                                         char* out, const PriceDigits* digits) {
    const std::optional<MethodLevels> levels = computeMethod(method, bar, digits);
    if (!levels) return std::nullopt;
    return writeLevelTexts(*levels, decimalsFor(precision, bar.close, digits ? &digits->close : nullptr), bar.close,
                           separator, out);
}

std::size_t writeLevelTexts(const MethodLevels& levels, int decimals, double close, char separator, char* out) {
    char* end = out;
    for (std::size_t i = 0; i < levels.count; ++i) {
        end += writeLevelText(levels.values[i], decimals, end);
        *end++ = separator;
    }
    // The three status texts are alike in length: one copy of fixed size.
    constexpr std::size_t kStatusLength = kCloseAbovePivot.size();
    static_assert(kCloseBelowPivot.size() == kStatusLength && kCloseOnPivot.size() == kStatusLength);
    std::memcpy(end, statusText(close, levels.pivot).data(), kStatusLength);
    return static_cast<std::size_t>(end + kStatusLength - out);
}

std::optional<LevelTexts> levelTexts(Method method, const Bar& bar, Precision precision) {
    LevelTexts texts;
    constexpr char kSeparator = '\n';  // no level or status text holds one
    const std::optional<std::size_t> length = writeLevelRow(method, bar, precision, kSeparator, texts.row.data());
    if (!length) return std::nullopt;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= *length; ++i) {
        if (i == *length || texts.row[i] == kSeparator) {
            texts.spans[texts.count++] = {static_cast<std::uint16_t>(begin), static_cast<std::uint16_t>(i - begin)};
            begin = i + 1;
        }
    }
    --texts.count;  // the last text is the status
    return texts;
}

}  // namespace kestrune
