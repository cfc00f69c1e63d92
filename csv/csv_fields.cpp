#include "csv/csv_fields.h"

namespace kestrune {

char guessDelimiter(std::string_view line) {
    // A quote opens or closes a quoted part wherever it stands; with an odd
    // count of them that guess fails, and every character counts.
    const bool balanced = std::count(line.begin(), line.end(), '"') % 2 == 0;
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool inQuotes = false;
    for (const char c : line) {
        if (c == '"' && balanced) inQuotes = !inQuotes;
        if (inQuotes) continue;
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    if (tabs > commas && tabs >= semicolons) return '\t';
    if (semicolons > commas) return ';';
    return ',';
}

QuoteScan scanQuotes(std::string_view text, char delimiter, QuoteScan from) {
    const auto blank = [delimiter](char c) { return (c == ' ' || c == '\t') && c != delimiter; };
    std::size_t at = from.at;
    bool inQuotes = from.inQuotes;
    for (;;) {
        if (inQuotes) {
            const std::size_t quote = text.find('"', at);
            if (quote == std::string_view::npos) return {text.size(), true};
            if (quote + 1 < text.size() && text[quote + 1] == '"') {
                at = quote + 2;
                continue;
            }
            inQuotes = false;
            at = quote + 1;
            while (at < text.size() && blank(text[at])) ++at;
            // Text after the closing quote: the record is bad, and ends here.
            if (at >= text.size() || text[at] != delimiter) return {text.size(), false};
            ++at;
            continue;
        }
        // At a field's start.
        while (at < text.size() && blank(text[at])) ++at;
        if (at < text.size() && text[at] == '"') {
            inQuotes = true;
            ++at;
            continue;
        }
        const std::size_t next = text.find(delimiter, at);
        if (next == std::string_view::npos) return {text.size(), false};
        at = next + 1;
    }
}

}  // namespace kestrune
