#include "csv/csv_writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

// A record's fields as they came, quoted where CSV needs it, and empty
// ones up to the header's width.
TEST(CsvWriter, RecordsAreWrittenFieldByFieldUpToTheirWidth) {
    const struct {
        std::vector<std::string_view> fields;
        std::size_t width;
        std::string_view expected;
    } cases[] = {
        {{"2024.01.02", "00:00", "1.1"}, 3, "2024.01.02,00:00,1.1"},
        {{"a,b", "say \"hi\"", "two\nlines", "cr\r"}, 4, "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\""},
        {{"a", "b"}, 5, "a,b,,,"},
        {{""}, 3, ",,"},
        {{"a;b", "  x", "<DATE>"}, 2, "a;b,  x,<DATE>"},
    };
    for (const auto& c : cases) {
        std::string out = "kept:";
        appendCsvRecord(out, c.fields, c.width);
        EXPECT_EQ(out, "kept:" + std::string(c.expected));
    }
}

// Fields are looked at several bytes at a time: each character that needs
// quotes, alone among digits at every place of fields of every length up
// to three words, is found; and a field of bytes that need none (some
// below ',', some above) stays as it is.
TEST(CsvWriter, EveryPlaceOfAQuotedCharacterIsFound) {
    for (std::size_t length = 1; length <= 24; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const char special : {',', '"', '\r', '\n'}) {
                std::string text(length, '7');
                text[at] = special;
                std::string expected = "\"";
                for (const char c : text) expected += c == '"' ? std::string("\"\"") : std::string(1, c);
                expected += '"';
                std::string quoted;
                appendCsvRecord(quoted, std::vector<std::string_view>{text}, 1);
                ASSERT_EQ(quoted, expected) << length << " at " << at;
            }
        }
        std::string plain(length, '.');
        for (std::size_t i = 0; i < length; ++i) plain[i] = "0:- +!#\x7f\x80\xff"[i % 10];
        std::string written;
        appendCsvRecord(written, std::vector<std::string_view>{plain}, 1);
        ASSERT_EQ(written, plain) << length;
    }
}

// Fields that lie in one text, as a record's do, are written at once only
// where that is what field by field gives: a comma between each two and
// none inside one, no quote, CR or LF anywhere.
TEST(CsvWriter, FieldsOfOneTextAreWrittenAsFieldByField) {
    // Each field given by where it starts and how long it is in `text`.
    const struct {
        std::string_view text;
        std::vector<std::pair<std::size_t, std::size_t>> fields;
        std::size_t width;
        std::string_view expected;
    } cases[] = {
        {"2024.01.02,00:00,1.09215,1.09620,1.08870,1.09500,1234", {{0, 10}, {11, 5}, {17, 7}, {25, 7}, {33, 7},
                                                                    {41, 7}, {49, 4}},
         9, "2024.01.02,00:00,1.09215,1.09620,1.08870,1.09500,1234,,"},
        {"a,b,c", {{0, 3}, {4, 1}}, 2, "\"a,b\",c"},
        {"a;b;c,d", {{0, 1}, {2, 1}, {4, 3}}, 3, "a,b,\"c,d\""},
        {"a,b;c", {{0, 1}, {2, 3}}, 2, "a,b;c"},
        {"x,say \"hi\" twice over,y", {{0, 1}, {2, 19}, {22, 1}}, 3, "x,\"say \"\"hi\"\" twice over\",y"},
        {"a longer field,with\r\nline ends,z", {{0, 14}, {15, 15}, {31, 1}}, 3,
         "a longer field,\"with\r\nline ends\",z"},
        {"one,,three", {{0, 3}, {4, 0}, {5, 5}}, 3, "one,,three"},
        {"a,,b", {{0, 1}, {3, 1}}, 2, "a,b"},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> fields;
        for (const auto& [begin, size] : c.fields) fields.push_back(c.text.substr(begin, size));
        std::string out = "kept:";
        appendCsvRecord(out, fields, c.width);
        EXPECT_EQ(out, "kept:" + std::string(c.expected)) << c.text;
    }
}

}  // namespace
}  // namespace kestrune
