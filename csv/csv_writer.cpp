#include "csv/csv_writer.h"

namespace kestrune {
namespace {

struct StringOut {
    std::string& text;
    void put(char c) { text.push_back(c); }
    void put(std::string_view more) { text.append(more); }
};

}  // namespace

void appendCsvRecord(std::string& out, std::span<const std::string_view> fields, std::size_t width) {
    StringOut to{out};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) to.put(',');
        writeCsvField(to, fields[i]);
    }
    // Past the record's own fields (a record has one at least).
    if (width > fields.size()) out.append(width - std::max<std::size_t>(fields.size(), 1), ',');
}

}  // namespace kestrune
