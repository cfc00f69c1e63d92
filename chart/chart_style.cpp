/*
 * Reads the words for the chart's levels and canvas size, and makes its default title from a path.
 * The two readers accept a text whole or give nullopt: one bad word or number refuses all of it.
 */
#include "chart/chart_style.h"

#include <charconv>

namespace kestrune {
namespace {

bool isCamarilla(LevelKind kind) { return kind == LevelKind::CamarillaHigh || kind == LevelKind::CamarillaLow; }

// Five characters at most keep the value within 99999, far from overflow. The parse must also
// reach the end of the text, so "600px" is refused.
std::optional<int> wholeNumber(std::string_view text, int least, int most) {
    if (text.empty() || text.size() > 5 || text.front() == '+' || text.front() == '-') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
    return value;
}

}  // namespace

// Each word adds to the choice, so repeated or overlapping words do no harm. The comma in "R1,"
// leaves an empty last word, which names nothing and refuses the whole text.
std::optional<LevelChoice> chooseLevels(Method method, std::string_view words) {
    const auto names = levelNames(method);
    const auto kinds = levelKinds(method);
    LevelChoice chosen;
    while (true) {
        const std::size_t comma = words.find(',');
        const std::string_view word = words.substr(0, comma);
        LevelChoice named;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool camarilla = isCamarilla(kinds[i]);
            if (word == "all" || word == names[i] || (word == "main" && !camarilla) ||
                (word == "camarilla" && camarilla)) {
                named.set(i);
            }
        }
        if (named.none()) return std::nullopt;
        chosen |= named;
        if (comma == std::string_view::npos) return chosen;
        words.remove_prefix(comma + 1);
    }
}

std::optional<ChartSize> chartSizeFromText(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const std::optional<int> width = wholeNumber(text.substr(0, x), kSmallestChart.width, kLargestChart.width);
    const std::optional<int> height = wholeNumber(text.substr(x + 1), kSmallestChart.height, kLargestChart.height);
    if (!width || !height) return std::nullopt;
    return ChartSize{*width, *height};
}

std::string instrumentName(std::string_view path) {
    if (path == "-") return "standard input";
    // Either separator: the same name on Windows and elsewhere.
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    // Only the last extension goes: "a.b.csv" gives "a.b". A dot in first place is kept, so ".csv"
    // stays whole, and "data/" leaves nothing and becomes "history".
    const std::size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
    return path.empty() ? std::string("history") : std::string(path);
}

}  // namespace kestrune
