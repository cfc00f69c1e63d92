/*
 * Checks how CSV records are cut into fields, how quotes are read and how a delimiter is guessed.
 * The general splitter is tested against written-out results first; the faster ways for records
 * without quotes are then held to whatever it returns. Those work on 64-bit masks in which bit i
 * stands for byte i, so a mask covers at most 64 bytes. Other tests look for a short line's end in
 * a larger buffer and follow an open quote across lines.
 */
#include "csv/csv_fields.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

struct Split {
    Quoting quoting;
    std::vector<std::string> fields;
};

Split split(std::string_view record, char delimiter = ',', bool lenient = false) {
    Split out;
    std::string unquoted;
    out.quoting = forEachField(
        record, delimiter, unquoted,
        [&](int index, std::string_view field) {
            // Checked before the field is added, so indices must start at 0 and go up without
            // gaps.
            EXPECT_EQ(index, static_cast<int>(out.fields.size()));
            // Copied, as a field may be a view of the local buffer unquoted, which is gone once
            // split returns.
            out.fields.emplace_back(field);
            return true;
        },
        lenient);
    return out;
}

TEST(CsvFields, SplitsAsRfc4180WithBlanksAround) {
    struct Case {
        std::string record;
        Quoting quoting;
        std::vector<std::string> fields;
    };
    // The last two cases put the delimiter just past the first 64 bytes, at index 64, and on the
    // last of them, at index 63, where an empty field must still follow.
    const Case cases[] = {
        {"a,b,c", Quoting::Sound, {"a", "b", "c"}},
        {"a,,", Quoting::Sound, {"a", "", ""}},
        {" a , b ", Quoting::Sound, {"a", "b"}},
        {"\"a,b\",c", Quoting::Sound, {"a,b", "c"}},
        {"x, \"a\"\"b\" ,y", Quoting::Sound, {"x", "a\"b", "y"}},
        {"a\"b,c", Quoting::Sound, {"a\"b", "c"}},
        {"\"line\nbreak\",z", Quoting::Sound, {"line\nbreak", "z"}},
        {"\"open,z", Quoting::NotClosed, {}},
        {"\"a\"b,z", Quoting::TextAfterClosing, {}},
        {std::string(64, 'x') + ",y", Quoting::Sound, {std::string(64, 'x'), "y"}},
        {std::string(63, 'x') + ",", Quoting::Sound, {std::string(63, 'x'), ""}},
    };
    for (const Case& c : cases) {
        const Split got = split(c.record);
        EXPECT_EQ(got.quoting, c.quoting) << c.record;
        // For bad quoting the fields are left open, since some may have been handed over before
        // the fault was met.
        if (c.quoting == Quoting::Sound) {
            EXPECT_EQ(got.fields, c.fields) << c.record;
        }
    }
}

// The lanes for records without a quote (and without blanks), and the
// splitter's ways of finding the delimiters, against the general splitter:
// at the lengths where the blocks and words change (16, 64) and past them,
// and with blanks and control bytes at the fields' edges.
TEST(CsvFields, QuoteFreeLaneSplitsAsTheGeneralOne) {
    // The literal is broken before the c because c is a hex digit: in one piece the escape would
    // take it in and give the single byte 0x1c.
    std::vector<std::string> records = {"", ",", "a", " a\t, b ,,\x01" "c\x01, \t", "\x7f\x80,\xff ,\x1f"};
    for (const std::size_t length : {7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100}) {
        std::string record;
        for (std::size_t i = 0; i < length; ++i) record += "1.2, ;\t"[i % 7];
        records.push_back(record);
        // Without blanks, and with one only at the end (the last block,
        // which overlaps the one before).
        std::string plain;
        // Bytes from 0x80 up are negative where char is signed, yet they must not pass for blanks
        // or control characters.
        for (std::size_t i = 0; i < length; ++i) plain += "1.2,;\x80\xff"[i % 7];
        records.push_back(plain);
        records.push_back(plain.substr(1) + "\x1f");
        // Nothing but delimiters: 64 commas split by comma fill the whole mask and make 65 empty
        // fields.
        records.push_back(std::string(length, ','));
        records.push_back(" " + record.substr(1));
    }
    for (const std::string& record : records) {
        for (const char delimiter : {',', ';', '\t'}) {
            const Split general = split(record, delimiter);
            std::vector<std::string> fields;
            forEachUnquotedField(record, delimiter, [&](int index, std::string_view field) {
                EXPECT_EQ(index, static_cast<int>(fields.size()));
                fields.emplace_back(field);
                return true;
            });
            EXPECT_EQ(fields, general.fields) << '"' << record << "\" by " << static_cast<int>(delimiter);
            // Longer records do not fit the 64 bits of a mask.
            if (record.size() <= 64) {
                EXPECT_EQ(fields_detail::bytePositions(record, delimiter),
                          fields_detail::bytePositionsByWords(record, delimiter))
                    << record;
                const fields_detail::LineBytes bytes = fields_detail::lineBytes(record, delimiter);
                // Reckoned byte by byte: at least 16 bytes, no quote and nothing up to the space.
                // A tab is below the space, so a record with tabs is not blank-free even when the
                // tab is its delimiter.
                const bool blankFree =
                    record.size() >= 16 && record.find('"') == std::string::npos &&
                    std::all_of(record.begin(), record.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
                EXPECT_EQ(bytes.blankFree, blankFree) << record;
                if (!bytes.blankFree) continue;
                std::vector<std::string> plain;
                forEachPlainField(record, bytes.delimiters, [&](int, std::string_view field) {
                    plain.emplace_back(field);
                    return true;
                });
                EXPECT_EQ(plain, general.fields) << record;
            }
        }
    }
    // A quote: neither lane, blanks or not.
    const fields_detail::LineBytes quoted = fields_detail::lineBytes("\"1.2\",\"3\",4567890123", ',');
    EXPECT_FALSE(quoted.quoteFree);
    EXPECT_FALSE(quoted.blankFree);
}

// The line end within the first 64 bytes read, and no further; what is
// past the bytes read does not count.
TEST(CsvFields, AShortLineIsFoundWithinWhatWasRead) {
    struct Case {
        std::size_t lineEnd, available;
        bool cr;
        std::size_t found;  // ShortLine::kNone for none
        bool plain;
    };
    constexpr std::size_t kNone = fields_detail::ShortLine::kNone;
    // The line end must lie among the bytes read: at index 20 it is found with 21 bytes available
    // but not with 20. A plain line needs 16 bytes without its carriage return, so 17 with one is
    // plain and 16 with one is not.
    const Case cases[] = {
        {63, 200, false, 63, true}, {64, 200, false, kNone, false}, {20, 20, false, kNone, false},
        {20, 21, false, 20, true},  {16, 17, false, 16, true},      {15, 16, false, 15, false},
        {17, 18, true, 17, true},   {16, 17, true, 16, false},       {0, 1, false, 0, false},
    };
    for (const Case& c : cases) {
        std::string text(c.lineEnd, '7');
        for (std::size_t i = 3; i < c.lineEnd; i += 4) text[i] = ';';
        // Set after the delimiters, because in a line of 16 the loop puts one at index 15, where
        // the carriage return belongs.
        if (c.cr) text.back() = '\r';
        // Line ends go on past the available bytes, so a search that looked too far would find one
        // there.
        text += std::string(128, '\n');
        const fields_detail::ShortLine got = fields_detail::findShortLine(text.data(), c.available, ';');
        EXPECT_EQ(got.lineEnd, c.found) << c.lineEnd << " of " << c.available;
        EXPECT_EQ(got.plain, c.plain) << c.lineEnd << " of " << c.available;
        if (got.plain) {
            // cr counts as 0 or 1 here and takes the carriage return off the text compared.
            EXPECT_EQ(got.delimiters, fields_detail::bytePositions(text.substr(0, c.lineEnd - c.cr), ';'));
        }
    }
    // A quote, a tab, a control character or '!' anywhere in the line; a
    // space at its ends or next to a delimiter, not inside a field.
    for (const char special : {'"', ' ', '\t', '\x01', '!'}) {
        // Both ends of the line, both neighbours of the comma at 20, and bytes at the edges of
        // 16-byte blocks.
        for (std::size_t at : {0, 15, 19, 21, 31, 32, 47}) {
            std::string text(48, '5');
            text[20] = ',';
            text[at] = special;
            text += std::string(64, '\n');
            const fields_detail::ShortLine got = fields_detail::findShortLine(text.data(), text.size(), ',');
            EXPECT_EQ(got.lineEnd, 48u);
            const bool interiorSpace = special == ' ' && at != 0 && at != 47 && at != 19 && at != 21;
            EXPECT_EQ(got.plain, interiorSpace) << static_cast<int>(special) << " at " << at;
            if (got.plain) {
                EXPECT_EQ(got.delimiters, std::uint64_t{1} << 20);
            }
        }
    }
}

TEST(CsvFields, LenientTakesAFieldWithTextAfterItsQuoteAsWritten) {
    // The same shape is TextAfterClosing in the strict reading. Here the field keeps its quotes,
    // and the fields after it are still found.
    const Split got = split("date,\"x\"y,close", ',', true);
    EXPECT_EQ(got.quoting, Quoting::Sound);
    EXPECT_EQ(got.fields, (std::vector<std::string>{"date", "\"x\"y", "close"}));
}

TEST(CsvFields, DelimiterIsGuessedOutsideQuotes) {
    EXPECT_EQ(guessDelimiter("date,time,close"), ',');
    EXPECT_EQ(guessDelimiter("date;time;close;\"Note, a, b, c, d, e, f\""), ';');
    EXPECT_EQ(guessDelimiter("date\ttime\tclose\t\"Note, a, b, c, d, e, f\""), '\t');
    // Without the quotes the six commas count and outnumber the three semicolons.
    EXPECT_EQ(guessDelimiter("date;time;close;Note, a, b, c, d, e, f"), ',');
    EXPECT_EQ(guessDelimiter("a;b\"c,d,e"), ',');  // an odd quote: every character counts
    EXPECT_EQ(guessDelimiter("a;b"), ';');
}

TEST(CsvFields, QuoteScanTellsAnOpenFieldAcrossLines) {
    EXPECT_FALSE(scanQuotes("a,b,c", ',', {}).inQuotes);
    EXPECT_TRUE(scanQuotes("a,\"b", ',', {}).inQuotes);
    EXPECT_FALSE(scanQuotes("a,\"b\"\"\"", ',', {}).inQuotes);
    // The doubled quote is an escaped one, so the field is still open; the third quote in the line
    // before closes it.
    EXPECT_TRUE(scanQuotes("a,\"b\"\"", ',', {}).inQuotes);
    EXPECT_FALSE(scanQuotes("a,b\"c", ',', {}).inQuotes);      // a quote inside a field is data
    EXPECT_FALSE(scanQuotes("\"a\"x,\"b", ',', {}).inQuotes);  // bad from the first field on: ends here
    const std::string joined = "x,\"one\ntwo\",y";
    // The first six characters end before the line break, inside the quoted field. The second scan
    // gets the joined text and this result, and finds the closing quote on the next line.
    const QuoteScan first = scanQuotes(std::string_view(joined).substr(0, 6), ',', {});
    ASSERT_TRUE(first.inQuotes);
    EXPECT_FALSE(scanQuotes(joined, ',', first).inQuotes);
}

TEST(CsvFields, BlankLines) {
    for (const char* blank : {"", " ", "\t \t", "\"\"", "  \"\" "}) EXPECT_TRUE(isBlankLine(blank)) << blank;
    // A lone quote, a quoted quote and a bare delimiter all count as content; a pair of quotes
    // around nothing does not.
    for (const char* text : {"a", " \" ", "\"\"\"\"", ","}) EXPECT_FALSE(isBlankLine(text)) << text;
}

}  // namespace
}  // namespace kestrune
