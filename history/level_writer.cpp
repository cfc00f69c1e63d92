/*
 * Turns a bar into a row of levels, or passes on a ready bar row, and counts each as written or
 * bad. The levels and their texts live in members or the sink's own room, and the row only points
 * at them, so the sink gets it before the next write reuses them.
 */
#include "history/level_writer.h"

namespace kestrune {

bool LevelWriter::write(std::string_view date, std::string_view time, std::string_view label, const Bar& bar,
                        std::uint64_t lineNumber, const PriceDigits* digits, const Candle& candle) {
    if (!computeMethodInto(method_, bar, digits, levels_)) {
        // Set before bad(), which hands why_ to the sink at once.
        why_.problem = Problem::PricesTooLarge;
        bad(lineNumber);
        return false;
    }
    const int decimals = decimalsFor(precision_, bar.close, digits ? &digits->close : nullptr);
    LevelRow row{.date = date,
                 .time = time,
                 .periodLabel = label,
                 .levels = levels_,
                 .decimals = decimals,
                 .levelTexts = {},
                 .candle = candle.bar ? *candle.bar : bar,
                 .openText = candle.openText,
                 .lineNumber = lineNumber,
                 .firstLine = candle.firstLine.value_or(lineNumber)};
    // Straight into the sink's output where it has room for them: a copy
    // would load whole words of texts just stored a few bytes at a time.
    char* const room = sink_.levelTextsRoom(row);
    char* const texts = room ? room : levelTexts_.data();
    // The sink was asked for room while levelTexts was still empty; only now does the row get its
    // texts, wherever they were written. They follow the close of `bar`, even where the row shows
    // another candle.
    row.levelTexts = {texts, writeLevelTexts(levels_, decimals, bar.close, ',', texts)};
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
