// The fields of one CSV record. A field may be quoted as RFC 4180 has it,
// and then holds the delimiter, line breaks and doubled quotes, each pair
// standing for one; a quote inside an unquoted field is data. Blanks
// (spaces and tabs that are not the delimiter) around a field are dropped.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "calc/byte_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrune {

// What is wrong with the quotes of a record, if anything.
enum class Quoting { Sound, NotClosed, TextAfterClosing };

// Nothing but spaces and tabs, or an empty quoted field: a line to skip.
inline bool isBlankLine(std::string_view line);

// Comma, semicolon or tab: the one a header or first row holds most of,
// outside quoted fields; a comma on a tie with it.
char guessDelimiter(std::string_view line);

// Where a record stands after `text`, read from a field's start: in a
// quoted field that is still open, or not. The record reader uses it to
// tell whether a line break lies inside a field.
struct QuoteScan {
    std::size_t at = 0;  // how far the text has been read
    bool inQuotes = false;
};
QuoteScan scanQuotes(std::string_view text, char delimiter, QuoteScan from);

namespace fields_detail {

inline bool needsTrimming(std::string_view field) {
    if (field.empty()) return false;
    const auto special = [](char c) { return c == ' ' || c == '\t' || c == '"'; };
    return special(field.front()) || special(field.back());
}

inline std::string_view trimmed(std::string_view field) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
    return field;
}

inline bool opensWithQuote(std::string_view field) {
    const std::size_t first = field.find_first_not_of(" \t");
    return first != std::string_view::npos && field[first] == '"';
}

// Bit i set where line[i] is `wanted`, for a line of up to 64 bytes; eight
// bytes at a time, each word's high bits gathered into one byte by a
// multiplication whose partial products never overlap.
inline std::uint64_t bytePositionsByWords(std::string_view line, char wanted) {
    const std::uint64_t pattern = kEachByte * static_cast<unsigned char>(wanted);
    const auto positionsInWord = [&](std::size_t at) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + at, sizeof word);
        return (((zeroBytes(word ^ pattern) >> 7) * 0x0102040810204080u) >> 56) << at;
    };
    std::uint64_t positions = 0;
    if (std::endian::native == std::endian::little && line.size() >= 8) {
        std::size_t i = 0;
        for (; i + 8 <= line.size(); i += 8) positions |= positionsInWord(i);
        // The last eight bytes, overlapping the words before.
        if (i < line.size()) positions |= positionsInWord(line.size() - 8);
        return positions;
    }
    for (std::size_t i = 0; i < line.size(); ++i) positions |= std::uint64_t{line[i] == wanted} << i;
    return positions;
}

// The same, sixteen bytes at a time where the processor compares that many
// at once (every x86-64 one does), the last sixteen overlapping the blocks
// before.
inline std::uint64_t bytePositions(std::string_view line, char wanted) {
#if defined(__SSE2__)
    if (line.size() >= 16) {
        const __m128i pattern = _mm_set1_epi8(wanted);
        const auto positionsInBlock = [&](std::size_t at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
            return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, pattern)))} << at;
        };
        std::uint64_t positions = 0;
        std::size_t i = 0;
        for (; i + 16 <= line.size(); i += 16) positions |= positionsInBlock(i);
        if (i < line.size()) positions |= positionsInBlock(line.size() - 16);
        return positions;
    }
#endif
    return bytePositionsByWords(line, wanted);
}

// For a line of up to 64 bytes, in one pass: whether it holds no quote;
// whether it holds no byte at or below the space either (no blank, nor any
// other control character), so that no field of it needs trimming; and
// then where its delimiters are, as bytePositions has them.
struct LineBytes {
    bool quoteFree = false;
    bool blankFree = false;
    std::uint64_t delimiters = 0;
};
inline LineBytes lineBytes(std::string_view line, char delimiter) {
#if defined(__SSE2__)
    if (line.size() >= 16) {
        const __m128i quote = _mm_set1_epi8('"'), space = _mm_set1_epi8(' '), wanted = _mm_set1_epi8(delimiter);
        __m128i quotes = _mm_setzero_si128(), blanks = _mm_setzero_si128();
        std::uint64_t delimiters = 0;
        const auto scan = [&](std::size_t at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
            quotes = _mm_or_si128(quotes, _mm_cmpeq_epi8(block, quote));
            blanks = _mm_or_si128(blanks, _mm_cmpeq_epi8(_mm_min_epu8(block, space), block));  // block <= ' '
            delimiters |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)))}
                          << at;
        };
        std::size_t i = 0;
        for (; i + 16 <= line.size(); i += 16) scan(i);
        if (i < line.size()) scan(line.size() - 16);
        const bool quoteFree = _mm_movemask_epi8(quotes) == 0;
        return {quoteFree, quoteFree && _mm_movemask_epi8(blanks) == 0, delimiters};
    }
#endif
    return {bytePositions(line, '"') == 0, false, 0};
}

// The line that starts at `text`, when its LF stands within its first 64
// bytes and within the `available` bytes read, found at once with what
// lineBytes tells of it where that is simple: a line of 16 bytes or more
// (its CR before the LF left out) with no byte at or below the quote, so
// no quote, no blank nor other control character, but for spaces inside
// fields (none next to a delimiter or at the line's ends), which need no
// trimming either. 64 bytes from `text`
// may be read whatever `available` is; those past it are ignored.
// `spacesChecked`: bits of bytes that the caller checks are spaces inside
// a field before it takes the line as plain (the separator of a date and
// time it compares whole): a line whose bytes at or below the quote stand
// there, and nowhere else, is called plain at once.
struct ShortLine {
    static constexpr std::size_t kNone = 64;
    std::size_t lineEnd = kNone;  // where the LF stands
    bool plain = false;            // quote free, and no field to trim
    std::uint64_t delimiters = 0;  // and this
};
inline ShortLine findShortLine(const char* text, std::size_t available, char delimiter,
                               std::uint64_t spacesChecked = 0) {
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n'), quote = _mm_set1_epi8('"'), wanted = _mm_set1_epi8(delimiter);
    std::uint64_t newlines = 0, specials = 0, delimiters = 0;
    const auto scan = [&](std::size_t at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const auto positions = [at](__m128i matches) {
            return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(matches))} << at;
        };
        newlines |= positions(_mm_cmpeq_epi8(block, newline));
        specials |= positions(_mm_cmpeq_epi8(_mm_min_epu8(block, quote), block));  // block <= '"'
        delimiters |= positions(_mm_cmpeq_epi8(block, wanted));
    };
    scan(0);
    scan(16);
    scan(32);
    scan(48);
    if (available < 64) newlines &= (std::uint64_t{1} << available) - 1;
    if (newlines == 0) return {};
    const unsigned lineEnd = static_cast<unsigned>(std::countr_zero(newlines));
    const unsigned length = lineEnd - (lineEnd > 0 && text[lineEnd - 1] == '\r');
    const std::uint64_t inLine = (std::uint64_t{1} << length) - 1;
    bool plain = length >= 16 && ((specials & inLine) == 0 || (specials & inLine) == spacesChecked);
    if (length >= 16 && !plain) {
        // Spaces inside a field ("2024.01.02 17:00") need no trimming: only
        // a quote, another byte at or below it, or a space next to a
        // delimiter or at the line's ends keeps the line from being plain.
        // Such lines hold few of those bytes (a date and time's one space):
        // each is looked at.
        const std::uint64_t edges = (delimiters << 1) | (delimiters >> 1) | 1 | (std::uint64_t{1} << (length - 1));
        const std::uint64_t low = specials & inLine;
        plain = (low & edges) == 0 && text[std::countr_zero(low)] == ' ';
        for (std::uint64_t rest = low & (low - 1); plain && rest != 0; rest &= rest - 1) {
            plain = text[std::countr_zero(rest)] == ' ';
        }
    }
    return {lineEnd, plain, delimiters & inLine};
#else
    (void)text, (void)available, (void)delimiter, (void)spacesChecked;
    return {};
#endif
}

}  // namespace fields_detail

inline bool isBlankLine(std::string_view line) {
    using namespace fields_detail;
    if (line.empty()) return true;
    if (!needsTrimming(line)) return false;
    line = trimmed(line);
    return line.empty() || line == "\"\"";
}

namespace fields_detail {

// Splits the rest of a record from the field at `index`, which starts at
// `at`, quotes and all. A quoted field's text is copied to `unquoted`,
// which is given room for the whole record first, so that every field's
// view stays valid until the next record. With `lenient` (for a header), a
// field with text after its closing quote is taken as written, up to the
// next delimiter. `visit(index, written, value)` gets each field's value
// and, for an unquoted one, its text with the blanks around it as written.
template <typename Visit>
Quoting forEachQuotedField(std::string_view line, char delimiter, std::string& unquoted, Visit&& visit,
                           std::size_t index, std::size_t at, bool lenient) {
    unquoted.clear();
    unquoted.reserve(line.size());
    const auto blank = [delimiter](char c) { return (c == ' ' || c == '\t') && c != delimiter; };
    const auto skipBlanks = [&](std::size_t from) {
        while (from < line.size() && blank(line[from])) ++from;
        return from;
    };
    for (;; ++index) {
        const std::size_t writtenStart = at;
        at = skipBlanks(at);
        const std::size_t fieldStart = at;
        std::string_view field, written;
        if (at < line.size() && line[at] == '"') {
            const std::size_t start = unquoted.size();
            for (++at;; at += 2) {
                const std::size_t quote = line.find('"', at);
                if (quote == std::string_view::npos) return Quoting::NotClosed;
                unquoted.append(line.substr(at, quote - at));
                at = quote;
                if (at + 1 >= line.size() || line[at + 1] != '"') break;
                unquoted.push_back('"');
            }
            field = std::string_view(unquoted).substr(start);
            at = skipBlanks(at + 1);
            if (at < line.size() && line[at] != delimiter) {
                if (!lenient) return Quoting::TextAfterClosing;
                at = std::min(line.find(delimiter, at), line.size());
                field = trimmed(line.substr(fieldStart, at - fieldStart));
            }
            written = field;
        } else {
            const std::size_t end = std::min(line.find(delimiter, at), line.size());
            field = line.substr(at, end - at);
            while (!field.empty() && blank(field.back())) field.remove_suffix(1);
            written = line.substr(writtenStart, end - writtenStart);
            at = end;
        }
        if (!visit(static_cast<int>(index), written, field) || at >= line.size()) return Quoting::Sound;
        ++at;  // past the delimiter
    }
}

// Calls `visitField(index, start, end)` for each stretch of `line` between
// delimiters until it returns false.
// The same for a line of up to 64 bytes whose delimiters are at the set
// bits of `delimiters`.
template <typename VisitField>
void splitAtPositions(std::string_view line, std::uint64_t delimiters, VisitField&& visitField) {
    for (int index = 0, start = 0;; ++index) {
        const int end = delimiters != 0 ? std::countr_zero(delimiters) : static_cast<int>(line.size());
        if (!visitField(index, static_cast<std::size_t>(start), static_cast<std::size_t>(end)) || delimiters == 0) {
            return;
        }
        delimiters &= delimiters - 1;
        start = end + 1;
    }
}

template <typename VisitField>
void splitAtDelimiters(std::string_view line, char delimiter, VisitField&& visitField) {
    if (line.size() <= 64) {
        splitAtPositions(line, bytePositions(line, delimiter), visitField);
        return;
    }
    for (std::size_t index = 0, start = 0;; ++index) {
        const std::size_t found = line.find(delimiter, start);
        const std::size_t end = found == std::string_view::npos ? line.size() : found;
        if (!visitField(static_cast<int>(index), start, end) || found == std::string_view::npos) return;
        start = end + 1;
    }
}

}  // namespace fields_detail

// Calls `visit(index, written, value)` for each field of `record` until it
// returns false: the field's value, and its text as written (an unquoted
// field's blanks kept; a quoted field's value, without the blanks around
// its quotes).
template <typename Visit>
Quoting forEachFieldAsWritten(std::string_view line, char delimiter, std::string& unquoted, Visit&& visit,
                              bool lenient = false) {
    using namespace fields_detail;
    std::optional<std::pair<int, std::size_t>> quotedFrom;  // index and start
    splitAtDelimiters(line, delimiter, [&](int index, std::size_t start, std::size_t end) {
        const std::string_view written(line.data() + start, end - start);
        std::string_view field = written;
        if (needsTrimming(field)) {
            if (opensWithQuote(field)) {
                quotedFrom.emplace(index, start);
                return false;
            }
            field = trimmed(field);
        }
        return visit(index, written, field);
    });
    if (!quotedFrom) return Quoting::Sound;
    return forEachQuotedField(line, delimiter, unquoted, visit, static_cast<std::size_t>(quotedFrom->first),
                              quotedFrom->second, lenient);
}

// Calls `visit(index, field)` for each field of `record` until it returns
// false. Up to the first field that opens with a quote, the fields are the
// text between the delimiters; from there on, the quotes decide (through
// `unquoted`, whose text the views point into).
template <typename Visit>
Quoting forEachField(std::string_view line, char delimiter, std::string& unquoted, Visit&& visit,
                     bool lenient = false) {
    return forEachFieldAsWritten(
        line, delimiter, unquoted,
        [&](int index, std::string_view, std::string_view field) { return visit(index, field); }, lenient);
}

// forEachField for a record of up to 64 bytes that holds no quote, and no
// blank or other control character, with its delimiters where lineBytes
// found them: the text between the delimiters.
template <typename Visit>
void forEachPlainField(std::string_view line, std::uint64_t delimiters, Visit&& visit) {
    fields_detail::splitAtPositions(line, delimiters, [&](int index, std::size_t start, std::size_t end) {
        return visit(index, std::string_view(line.data() + start, end - start));
    });
}

// The first `count` fields of a record of up to 64 bytes whose delimiters
// are at the set bits of `delimiters`, each given to `store(index, field)`,
// at once: false where it has fewer than `needed` fields (at least
// `count`).
template <typename Store>
[[gnu::always_inline]] inline bool splitLeadingFields(std::string_view record, std::uint64_t delimiters,
                                                      std::size_t count, std::size_t needed, Store&& store) {
    std::size_t start = 0;
#pragma GCC unroll 8
    for (std::size_t index = 0; index < count; ++index) {
        std::size_t end = record.size();
        if (delimiters != 0) {
            end = static_cast<std::size_t>(std::countr_zero(delimiters));
        } else if (index + 1 < needed) {
            return false;
        }
        store(index, std::string_view(record.data() + start, end - start));
        delimiters &= delimiters - 1;
        start = end + 1;
    }
    for (std::size_t index = count; index + 1 < needed; ++index) {
        if (delimiters == 0) return false;
        delimiters &= delimiters - 1;
    }
    return true;
}

// splitLeadingFields into `fields`.
template <std::size_t N>
[[gnu::always_inline]] inline bool splitFirstFields(std::string_view record, std::uint64_t delimiters,
                                                    std::size_t needed, std::array<std::string_view, N>& fields) {
    std::string_view* const out = fields.data();
    return splitLeadingFields(record, delimiters, N, needed,
                              [out](std::size_t index, std::string_view field) { out[index] = field; });
}

// forEachField for a record that holds no quote at all, as most do: the
// same fields, the text between the delimiters with the blanks around it
// dropped, without looking for quotes. A field whose first or last byte is
// a blank or any other control character is handed to the trimming, which
// drops only the blanks.
template <typename Visit>
void forEachUnquotedField(std::string_view line, char delimiter, Visit&& visit) {
    using namespace fields_detail;
    const auto mayHaveBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    splitAtDelimiters(line, delimiter, [&](int index, std::size_t start, std::size_t end) {
        std::string_view field(line.data() + start, end - start);
        if (!field.empty() && (mayHaveBlank(field.front()) || mayHaveBlank(field.back()))) field = trimmed(field);
        return visit(index, field);
    });
}

}  // namespace kestrune
