#include "csv/column_names.h"

#include <array>
#include <cstddef>
#include <utility>

namespace kestrune {
namespace {

// Longer than any name known, once its marks are gone.
constexpr std::size_t kLongestName = 16;

std::string_view withoutMarks(std::string_view name) {
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>') name = name.substr(1, name.size() - 2);
    while (!name.empty() && name.back() == '*') name.remove_suffix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    // A note in brackets after the name: "Date (UTC)".
    if (!name.empty() && name.back() == ')') {
        const std::size_t open = name.rfind('(');
        if (open != std::string_view::npos && open > 0) name = name.substr(0, open);
    }
    return name;
}

// The name in lower case without blanks, underscores, points, slashes and
// dashes; false where it is longer than any known name.
bool folded(std::string_view name, std::array<char, kLongestName>& text, std::size_t& size) {
    size = 0;
    for (const char c : name) {
        if (c == ' ' || c == '\t' || c == '_' || c == '.' || c == '/' || c == '-') continue;
        if (size == text.size()) return false;
        text[size++] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return true;
}

}  // namespace

Column columnNamed(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Column>, 13> kNames = {{
        {"date", Column::Date},
        {"time", Column::Time},
        {"datetime", Column::DateTime},
        {"dateandtime", Column::DateTime},
        {"timestamp", Column::DateTime},
        {"gmttime", Column::DateTime},
        {"utctime", Column::DateTime},
        {"localtime", Column::DateTime},
        {"opentime", Column::DateTime},
        {"open", Column::Open},
        {"high", Column::High},
        {"low", Column::Low},
        {"close", Column::Close},
    }};
    std::array<char, kLongestName> text{};
    std::size_t size = 0;
    if (!folded(withoutMarks(name), text, size)) return Column::Other;
    const std::string_view bare(text.data(), size);
    for (const auto& [known, column] : kNames) {
        if (bare == known) return column;
    }
    return Column::Other;
}

}  // namespace kestrune
