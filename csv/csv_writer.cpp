#include "csv/csv_writer.h"

#include <cstdint>
#include <optional>

namespace kestrune {
namespace {

struct StringOut {
    std::string& text;
    void put(char c) { text.push_back(c); }
    void put(std::string_view more) { text.append(more); }
};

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
        quoting |= csv_writer_detail::anyByteBelow<','>(word);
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
        writeCsvField(to, fields[i]);
    }
    // Past the record's own fields (a record has one at least).
    if (width > fields.size()) out.append(width - std::max<std::size_t>(fields.size(), 1), ',');
}

}  // namespace kestrune
