// Writing CSV as RFC 4180 has it: a field quoted where it must be, and a
// record's fields one after another.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kestrune {

// A field that holds a comma, a quote or a line break, quoted, its quotes
// doubled; any other as it is. `Out` takes put(char) and
// put(std::string_view).
template <typename Out>
void writeCsvField(Out& out, std::string_view text) {
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (plain) {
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
