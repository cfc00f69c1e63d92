// The field splitter against a naive one, character by character: the
// first byte picks the delimiter and whether the splitter is lenient, the
// rest is the record. Both must agree on every field and on what is wrong
// with the quotes; and the quote scan the record reader uses must say a
// field is left open exactly when the splitter finds one not closed; and
// the record reader's one-pass scan of a short line must find its end and
// its delimiters as the slower ways do.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "csv/csv_fields.h"
#include "invariant.h"

namespace {

using namespace kestrune;

struct Naive {
    Quoting quoting = Quoting::Sound;
    std::vector<std::string> fields;
};

bool isBlank(char c, char delimiter) { return (c == ' ' || c == '\t') && c != delimiter; }

// One character at a time, as the rules say it.
Naive naiveSplit(std::string_view line, char delimiter, bool lenient) {
    Naive out;
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && isBlank(line[at], delimiter)) ++at;
        const std::size_t fieldStart = at;
        std::string field;
        if (at < line.size() && line[at] == '"') {
            ++at;
            for (;;) {
                if (at >= line.size()) {
                    out.quoting = Quoting::NotClosed;
                    return out;
                }
                if (line[at] == '"') {
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += line[at++];
            }
            while (at < line.size() && isBlank(line[at], delimiter)) ++at;
            if (at < line.size() && line[at] != delimiter) {
                if (!lenient) {
                    out.quoting = Quoting::TextAfterClosing;
                    return out;
                }
                while (at < line.size() && line[at] != delimiter) ++at;
                std::string_view raw = line.substr(fieldStart, at - fieldStart);
                while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
                field = raw;
            }
        } else {
            while (at < line.size() && line[at] != delimiter) field += line[at++];
            while (!field.empty() && isBlank(field.back(), delimiter)) field.pop_back();
            // A field of blanks and a quote at its end only: blanks of
            // either kind go, as for any field the splitter trims.
            std::string_view view = field;
            if (!view.empty() && view.back() == '"') {
                while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
                field = view;
            }
        }
        out.fields.push_back(field);
        if (at >= line.size()) return out;
        ++at;
    }
}

// The line end and what is known of the line found in one pass, against
// memchr and lineBytes; the bytes past those read are LFs, to be ignored.
void checkShortLine(std::string_view text, char delimiter) {
    std::string padded(text);
    padded.append(64, '\n');
    const fields_detail::ShortLine found = fields_detail::findShortLine(padded.data(), text.size(), delimiter);
    const std::size_t lineEnd = text.substr(0, 64).find('\n');
    if (lineEnd == std::string_view::npos) {
        require(found.lineEnd == found.kNone, "no line end found past the bytes read or the first 64");
        return;
    }
    require(found.lineEnd == lineEnd, "the first line end found");
    std::string_view line = text.substr(0, lineEnd);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Plain: no byte at or below the quote but spaces inside fields, none
    // at the line's ends or next to a delimiter.
    bool plain = line.size() >= 16;
    for (std::size_t i = 0; plain && i < line.size(); ++i) {
        const char c = line[i];
        const bool edge = i == 0 || i + 1 == line.size() || line[i - 1] == delimiter || line[i + 1] == delimiter;
        plain = static_cast<unsigned char>(c) > '"' || (c == ' ' && !edge);
    }
    require(found.plain == plain, "a line told plain exactly when no field of it needs trimming or unquoting");
    if (plain) {
        const fields_detail::LineBytes bytes = fields_detail::lineBytes(line, delimiter);
        require(found.delimiters == bytes.delimiters, "a plain line's delimiters as lineBytes finds them");
        require(bytes.blankFree == (line.find(' ') == std::string_view::npos), "lineBytes tells blank free lines");
        std::vector<std::string> split, read;
        forEachPlainField(line, found.delimiters, [&](int, std::string_view field) {
            split.emplace_back(field);
            return true;
        });
        std::string unquoted;
        forEachField(line, delimiter, unquoted, [&](int, std::string_view field) {
            read.emplace_back(field);
            return true;
        });
        require(split == read, "a plain line's fields those the reader gives");
    }
    // Its bytes at or below the quote named as checked by the caller: the
    // line plain at once, for its length alone; any other named, as before.
    std::uint64_t low = 0;
    for (std::size_t i = 0; i < line.size(); ++i) low |= std::uint64_t{static_cast<unsigned char>(line[i]) <= '"'} << i;
    if (low == 0) return;
    for (const std::uint64_t checked : {low, low & (low - 1), low << 1}) {
        if (checked == 0) continue;
        const fields_detail::ShortLine told = fields_detail::findShortLine(padded.data(), text.size(), delimiter, checked);
        require(told.lineEnd == found.lineEnd, "the line end found whatever the caller checks");
        require(told.plain == (checked == low ? line.size() >= 16 : plain),
                "a line plain at once where its only low bytes are those the caller checks");
        if (told.plain) {
            require(told.delimiters == fields_detail::bytePositions(line, delimiter),
                    "a line plain at once has its delimiters found");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    constexpr char kDelimiters[] = {',', ';', '\t'};
    const char delimiter = kDelimiters[data[0] % 3];
    const bool lenient = data[0] & 4;
    const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::string> fields;
    std::string unquoted;
    const Quoting quoting = forEachField(
        line, delimiter, unquoted,
        [&](int index, std::string_view field) {
            require(index == static_cast<int>(fields.size()), "fields in order");
            fields.emplace_back(field);
            return true;
        },
        lenient);
    const Naive naive = naiveSplit(line, delimiter, lenient);
    require(quoting == naive.quoting, "the same quoting problem");
    if (quoting == Quoting::Sound) require(fields == naive.fields, "the same fields");
    if (line.find('"') == std::string_view::npos) {
        std::vector<std::string> quoteFree;
        forEachUnquotedField(line, delimiter, [&](int, std::string_view field) {
            quoteFree.emplace_back(field);
            return true;
        });
        require(quoteFree == fields, "the quote-free lane gives the same fields");
    }
    if (line.size() <= 64) {
        require(fields_detail::bytePositions(line, delimiter) == fields_detail::bytePositionsByWords(line, delimiter),
                "the delimiters found by blocks and by words alike");
        const fields_detail::LineBytes bytes = fields_detail::lineBytes(line, delimiter);
        require(bytes.quoteFree == (line.find('"') == std::string_view::npos), "a line without quotes told");
        const bool blankFree =
            std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
        require(!bytes.blankFree || (blankFree && bytes.quoteFree), "a line told blank-free holds no blank");
        if (bytes.blankFree) {
            require(bytes.delimiters == fields_detail::bytePositions(line, delimiter), "its delimiters found alike");
            std::vector<std::string> plain;
            forEachPlainField(line, bytes.delimiters, [&](int, std::string_view field) {
                plain.emplace_back(field);
                return true;
            });
            require(plain == fields, "the lane for lines without quotes or blanks gives the same fields");
        }
    }
    checkShortLine(line, delimiter);
    if (!lenient) {
        require(scanQuotes(line, delimiter, {}).inQuotes == (quoting == Quoting::NotClosed),
                "an open field exactly when one is not closed");
    }
    return 0;
}
