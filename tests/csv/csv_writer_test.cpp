#include "csv/csv_writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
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

}  // namespace
}  // namespace kestrune
