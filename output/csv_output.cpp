#include "output/csv_output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "calc/short_copy.h"

namespace kestrune {
namespace {

// The most a field can take in the output: quoted, every character doubled.
std::size_t quotedLengthBound(std::string_view text) { return 2 * text.size() + 2; }

// A field as CSV has it, into an OutputBuffer or a StringOut.
bool needsQuotes(char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }

// Whether a word holds a byte below Limit (at most 0x80).
template <unsigned char Limit, typename Word>
bool anyByteBelow(Word word) {
    constexpr Word kOnes = static_cast<Word>(0x0101010101010101u), kHighs = static_cast<Word>(0x8080808080808080u);
    return static_cast<Word>((word - kOnes * Limit) & ~word & kHighs) != 0;
}

// Below ',' + 1 are ',', '"', CR and LF, and not the digits, points, colons
// and dashes of dates, times and prices.
template <typename Word>
bool anyByteBelowComma(Word word) {
    return anyByteBelow<',' + 1>(word);
}

// The text's bytes from `at` on, 4 or 8 bytes at a time, the last load
// overlapping the one before: whether any is below ','.
template <typename Word>
bool anyBelowCommaByWords(std::string_view text) {
    Word word;
    bool anyLow = false;
    for (std::size_t at = 0; at + sizeof(Word) < text.size(); at += sizeof(Word)) {
        std::memcpy(&word, text.data() + at, sizeof(Word));
        anyLow |= anyByteBelowComma(word);
    }
    std::memcpy(&word, text.data() + text.size() - sizeof(Word), sizeof(Word));
    return anyLow || anyByteBelowComma(word);
}

// No byte of the text needs the field quoted. Where no byte is below ','
// (dates, times, prices) that is told a word at a time; otherwise byte by
// byte.
[[gnu::always_inline]] inline bool plainField(std::string_view text) {
    if (text.size() >= 8 ? !anyBelowCommaByWords<std::uint64_t>(text)
                         : text.size() >= 4 && !anyBelowCommaByWords<std::uint32_t>(text)) {
        return true;
    }
    return std::none_of(text.begin(), text.end(), needsQuotes);
}

template <typename Out>
void putField(Out& out, std::string_view text) {
    if (plainField(text)) {
        out.put(text);
        return;
    }
    out.put('"');
    for (const char c : text) {
        if (c == '"') out.put('"');
        out.put(c);
    }
    out.put('"');
}

struct StringOut {
    std::string& text;
    void put(char c) { text.push_back(c); }
    void put(std::string_view more) { text.append(more); }
};

}  // namespace

std::size_t outputCapacityFor(std::size_t maxRecordLength) {
    // Date and time are two fields of one record: together, quoted, at
    // most twice its length and four quotes.
    return 2 * maxRecordLength + kMaxHeaderLength + 8;
}

std::size_t everyBarOutputCapacityFor(std::size_t maxRecordLength) {
    return 3 * maxRecordLength + kMaxHeaderLength + 8;
}

void putCsvField(OutputBuffer& out, std::string_view text) { putField(out, text); }

namespace {

// The commas in `text`; SIZE_MAX where it holds a quote, CR or LF (all
// below ','). Eight bytes at a time: the high bit of each byte of `zero`
// is set exactly where the byte is 0, and a multiply adds those bits up.
std::size_t commasUnlessQuoting(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kLows = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t kCommas = kOnes * ',';
    std::size_t commas = 0;
    bool quoting = false;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        quoting |= anyByteBelow<','>(word);
        const std::uint64_t comma = word ^ kCommas;
        const std::uint64_t zero = ~(((comma & kLows) + kLows) | comma | kLows);
        commas += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);
    }
    for (; at < text.size(); ++at) {
        quoting |= text[at] == '"' || text[at] == '\r' || text[at] == '\n';
        commas += text[at] == ',';
    }
    return quoting ? SIZE_MAX : commas;
}

// The fields as one text, where they lie one after another with a comma
// between each and the next, none needing quotes (as the fields of an
// unquoted record read with commas do): they are then written as they
// lie, at once. Null where they are not.
std::optional<std::string_view> asOneText(std::span<const std::string_view> fields) {
    if (fields.empty()) return std::nullopt;
    const char* const begin = fields.front().data();
    const char* end = begin + fields.front().size();
    for (std::size_t i = 1; i < fields.size(); ++i) {
        // The byte between is looked at only once the next field is known
        // to begin right after it.
        if (fields[i].data() != end + 1 || *end != ',') return std::nullopt;
        end = fields[i].data() + fields[i].size();
    }
    // With a comma between each two, no field holds one of its own.
    const std::string_view text(begin, static_cast<std::size_t>(end - begin));
    if (commasUnlessQuoting(text) != fields.size() - 1) return std::nullopt;
    return text;
}

}  // namespace

void appendCsvRecord(std::string& out, std::span<const std::string_view> fields, std::size_t width) {
    if (const std::optional<std::string_view> whole = asOneText(fields)) {
        out.append(*whole);
        if (width > fields.size()) out.append(width - fields.size(), ',');
        return;
    }
    StringOut to{out};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) to.put(',');
        putField(to, fields[i]);
    }
    // Past the record's own fields (a record has one at least).
    if (width > fields.size()) out.append(width - std::max<std::size_t>(fields.size(), 1), ',');
}

void CsvOutput::writeHeader() {
    if (!out_.reserveRow(kMaxHeaderLength)) return;  // never: every buffer holds a header
    bool first = true;
    auto column = [&](std::string_view name) {
        if (!first) out_.put(',');
        out_.put(name);
        first = false;
    };
    if (layout_.hasDate) column("date");
    if (layout_.hasTime) column("time");
    if (periodHasLabel(layout_.period)) column("period");
    for (const std::string_view name : levelNames(layout_.method)) column(name);
    column("Status");
    out_.endRow();
}

void CsvOutput::writeBarHeader(std::string_view columnNames) {
    if (!out_.reserveRow(columnNames.size() + kMaxHeaderLength)) return;  // never: the buffer holds a record's
    out_.put(columnNames);
    for (const std::string_view name : levelNames(layout_.method)) {
        out_.put(',');
        out_.put(name);
    }
    out_.put(",Status");
    out_.endRow();
}

CsvOutput::Row CsvOutput::writeBarRow(std::string_view barFields, std::string_view levels) {
    if (!out_.reserveRow(barFields.size() + levels.size() + 1)) return Row::TooLong;
    out_.put(barFields);
    out_.put(levels);
    out_.endRow();
    return Row::Written;
}

CsvOutput::Row CsvOutput::writeRow(const LevelRow& row) {
    char* const texts = startRow(row);
    if (!texts) return Row::TooLong;
    copyShort(texts, row.levelTexts.data(), row.levelTexts.size());
    endRow(row.levelTexts.size());
    return Row::Written;
}

char* CsvOutput::startRow(const LevelRow& row) {
    // With the commas after date, time and period label, and the line end;
    // room for the longest level texts, so that where a block of rows ends
    // does not hang on the texts.
    if (!out_.reserveRow(quotedLengthBound(row.date) + quotedLengthBound(row.time) + row.periodLabel.size() + 3 +
                         kMaxLevelRowLength + 1)) {
        return nullptr;
    }
    if (layout_.hasDate) {
        putCsvField(out_, row.date);
        out_.put(',');
    }
    if (layout_.hasTime) {
        putCsvField(out_, row.time);
        out_.put(',');
    }
    if (!row.periodLabel.empty()) {
        out_.put(row.periodLabel);
        out_.put(',');
    }
    return out_.next();
}

void CsvOutput::endRow(std::size_t levelTextsSize) {
    out_.putWritten(levelTextsSize);
    out_.endRow();
}

}  // namespace kestrune
