#include "level_texts.h"

#include <array>
#include <cstring>

#include "fixed_decimals.h"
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

namespace {

// The texts of the levels at a count of places known here, so that the
// loop holds no choice of it.
template <int Places>
char* writeFixedLevelTexts(const MethodLevels& levels, char separator, char* out) {
    for (std::size_t i = 0; i < levels.count; ++i) {
        out = writeFixedDecimals<Places>(levels.values[i], out);
        *out++ = separator;
    }
    return out;
}

char* writeAnyLevelTexts(const MethodLevels& levels, int decimals, char separator, char* out) {
    for (std::size_t i = 0; i < levels.count; ++i) {
        out += writeLevelText(levels.values[i], decimals, out);
        *out++ = separator;
    }
    return out;
}

}  // namespace

std::size_t writeLevelTexts(const MethodLevels& levels, int decimals, double close, char separator, char* out) {
    char* const end = decimals == 4   ? writeFixedLevelTexts<4>(levels, separator, out)
                      : decimals == 2 ? writeFixedLevelTexts<2>(levels, separator, out)
                                      : writeAnyLevelTexts(levels, decimals, separator, out);
    // The three status texts are alike in length: one copy of fixed size,
    // from a choice made without a branch (the close falls either side of
    // the pivot as the prices go, past any guessing).
    constexpr std::size_t kStatusLength = kCloseAbovePivot.size();
    static_assert(kCloseBelowPivot.size() == kStatusLength && kCloseOnPivot.size() == kStatusLength);
    static constexpr std::array<const char*, 3> kStatuses = {kCloseOnPivot.data(), kCloseAbovePivot.data(),
                                                             kCloseBelowPivot.data()};
    const std::size_t status = static_cast<std::size_t>(close > levels.pivot) + 2 * (close < levels.pivot);
    std::memcpy(end, kStatuses[status], kStatusLength);
    return static_cast<std::size_t>(end + kStatusLength - out);
}

std::optional<LevelTexts> levelTexts(Method method, const Bar& bar, Precision precision) {
    LevelTexts texts;
    constexpr char kSeparator = '\n';  // no level or status text holds one
    const std::optional<std::size_t> length = writeLevelRow(method, bar, precision, kSeparator, texts.row.data());
    if (!length) return std::nullopt;
    std::size_t begin = 0;
    // Runs one step past the last character, because no separator follows the status and the end
    // of the row has to close it.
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
