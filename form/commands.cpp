/*
 * Puts together the help box's text: fixed directions for finding the four prices, then the
 * caller's website and email. Both are copied in, so the result does not depend on the views
 * passed.
 */
#include "commands.h"

namespace kestrune {

std::string helpText(std::string_view website, std::string_view email) {
    // Parentheses matter here: braces would make a string of two characters, "%=".
    const std::string rule(37, '=');
    const std::array<std::string, 16> lines = {
        "[HIGH] ---> Yesterday Highest Price",
        "",
        "[LOW] ---> Yesterday Lowest Price",
        "",
        "[OPEN] ---> Yesterday Open Price",
        "",
        "[CLOSE] ---> Yesterday Close Price",
        rule,
        "To get these Prices just Open your Meta Trader 4 ",
        "and Choose the Currency Pair you want and Choose Daily",
        "Timeline Then move mouse cursor to yesterday candle ",
        "and you will see prices at the bottom status bar of MetaTrader",
        rule,
        "",
        " Website : " + std::string(website) + " ",
        " Email : " + std::string(email),
    };
    std::string text = lines.front();
    // The break goes before each further line, so none trails the last; empty entries become blank
    // lines.
    for (std::size_t i = 1; i < lines.size(); ++i) text += "\r\n" + lines[i];
    return text;
}

}  // namespace kestrune
