#include "csv/column_names.h"

#include <array>
#include <utility>

namespace kestrune {
namespace {

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerCase[i]) return false;
    }
    return true;
}

std::string_view withoutMarks(std::string_view name) {
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>') name = name.substr(1, name.size() - 2);
    while (!name.empty() && name.back() == '*') name.remove_suffix(1);
    return name;
}

}  // namespace

Column columnNamed(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Column>, 6> kNames = {{
        {"date", Column::Date},
        {"time", Column::Time},
        {"open", Column::Open},
        {"high", Column::High},
        {"low", Column::Low},
        {"close", Column::Close},
    }};
    const std::string_view bare = withoutMarks(name);
    for (const auto& [known, column] : kNames) {
        if (equalsIgnoringCase(bare, known)) return column;
    }
    return Column::Other;
}

}  // namespace kestrune
