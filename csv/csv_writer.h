// Writing CSV as RFC 4180 has it: a field quoted where it must be, and a
// record's fields one after another.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace kestrune {

namespace csv_writer_detail {

inline bool needsQuotes(char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }

// Whether a word holds a byte below Limit (at most 0x80).
template <unsigned char Limit, typename Word>
bool anyByteBelow(Word word) {
    constexpr Word kOnes = static_cast<Word>(0x0101010101010101u), kHighs = static_cast<Word>(0x8080808080808080u);
    return static_cast<Word>((word - kOnes * Limit) & ~word & kHighs) != 0;
}

// The text's bytes 4 or 8 at a time, the last load overlapping the one
// before: whether any is below ',' + 1, as ',', '"', CR and LF are (and
// the digits, points, colons and dashes of dates, times and prices not).
template <typename Word>
bool anyBelowCommaByWords(std::string_view text) {
    Word word;
    bool anyLow = false;
    for (std::size_t at = 0; at + sizeof(Word) < text.size(); at += sizeof(Word)) {
        std::memcpy(&word, text.data() + at, sizeof(Word));
        anyLow |= anyByteBelow<',' + 1>(word);
    }
    std::memcpy(&word, text.data() + text.size() - sizeof(Word), sizeof(Word));
    return anyLow || anyByteBelow<',' + 1>(word);
}

}  // namespace csv_writer_detail

// No byte of the text needs the field quoted. Where no byte is below ','
// (dates, times, prices) that is told a word at a time; otherwise byte by
// byte.
[[gnu::always_inline]] inline bool isPlainCsvField(std::string_view text) {
    using namespace csv_writer_detail;
    if (text.size() >= 8 ? !anyBelowCommaByWords<std::uint64_t>(text)
                         : text.size() >= 4 && !anyBelowCommaByWords<std::uint32_t>(text)) {
        return true;
    }
    return std::none_of(text.begin(), text.end(), needsQuotes);
}

// A field that holds a comma, a quote or a line break, quoted, its quotes
// doubled; any other as it is. `Out` takes put(char) and
// put(std::string_view).
template <typename Out>
void writeCsvField(Out& out, std::string_view text) {
    if (isPlainCsvField(text)) {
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

// The fields of a record as CSV, comma between them, each quoted as
// writeCsvField has it, and empty ones after them up to `width` fields.
void appendCsvRecord(std::string& out, std::span<const std::string_view> fields, std::size_t width);

}  // namespace kestrune
