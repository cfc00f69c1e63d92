/*
 * Checks how quotedText makes a text fit to print in a report, in the manner of shell quoting.
 * Plain runs stand in single quotes; control characters and bytes that are not valid UTF-8 go into
 * a $'...' part.
 */
#include "reports.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrune {
namespace {

TEST(Reports, QuotedShowsControlsAndBadBytesEscaped) {
    struct Case {
        std::string text, shown;
    };
    // Bytes without a short escape are shown as three octal digits: 0xc3 is 3 * 64 + 3, so 303. A
    // text that starts with such a byte gets an empty pair of quotes in front.
    const Case cases[] = {
        {"abc", "'abc'"},
        {"", "''"},
        {"it's", "'it'\\''s'"},
        {"\x1b]0;title\a\x1b[31m", "''$'\\033'']0;title'$'\\a\\033''[31m'"},
        {"a\nb\tc", "'a'$'\\n''b'$'\\t''c'"},
        {"\x7f", "''$'\\177'"},
        {"caf\xc3\xa9", "'caf\xc3\xa9'"},             // UTF-8 as it is
        {"\xc3", "''$'\\303'"},                     // cut short
        {"\xc0\xaf", "''$'\\300\\257'"},            // overlong
        {"\xed\xa0\x80", "''$'\\355\\240\\200'"},   // a surrogate
        {"\xc2\x9b", "''$'\\302\\233'"},            // C1 control CSI
        {"\xf4\x8f\xbf\xbf", "'\xf4\x8f\xbf\xbf'"},   // U+10FFFF
        {"\xf4\x90\x80\x80", "''$'\\364\\220\\200\\200'"},
    };
    for (const Case& c : cases) EXPECT_EQ(quotedText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace kestrune
