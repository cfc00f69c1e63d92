#include "history/level_writer.h"

namespace kestrune {

bool LevelWriter::write(std::string_view date, std::string_view time, std::string_view label, const Bar& bar,
                        std::uint64_t lineNumber, const PriceDigits* digits, const Candle& candle) {
    if (!computeMethodInto(method_, bar, digits, levels_)) {
        why_.problem = Problem::PricesTooLarge;
        bad(lineNumber);
        return false;
    }
    const int decimals = decimalsFor(precision_, bar.close, digits ? &digits->close : nullptr);
    const std::size_t length = writeLevelTexts(levels_, decimals, bar.close, ',', levelTexts_.data());
    const LevelRow row{.date = date,
                       .time = time,
                       .periodLabel = label,
                       .levels = levels_,
                       .decimals = decimals,
                       .levelTexts = {levelTexts_.data(), length},
                       .candle = candle.bar ? *candle.bar : bar,
                       .openText = candle.openText,
                       .lineNumber = lineNumber,
                       .firstLine = candle.firstLine.value_or(lineNumber)};
    if (!sink_.levelRow(row)) {
        why_.problem = Problem::RowTooLong;
        bad(lineNumber);
        return false;
    }
    ++rowsWritten_;
    return true;
}

bool LevelWriter::writeBar(const BarRow& row) {
    if (!sink_.barRow(row)) {
        why_.problem = Problem::RowTooLong;
        bad(row.lineNumber);
        return false;
    }
    ++rowsWritten_;
    return true;
}

}  // namespace kestrune
