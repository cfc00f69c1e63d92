#include "output/progress_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kestrune {
namespace {

TEST(ProgressLineBytes, ClearsTheLineWithEscapesOrElseWithSpaces) {
    struct Case {
        std::string_view text;
        std::size_t shownWidth;
        bool escapes;
        std::string bytes;
    };
    const Case cases[] = {
        {"12%  5 rows", 0, true, "\r12%  5 rows\033[K"},
        {"12%  5 rows", 20, true, "\r12%  5 rows\033[K"},
        {"", 11, true, "\r\033[K"},
        // Without escapes: spaces over what a longer line left, none else.
        {"9%  7 rows", 0, false, "\r9%  7 rows"},
        {"9%  7 rows", 10, false, "\r9%  7 rows"},
        {"9%  7 rows", 11, false, "\r9%  7 rows "},
        {"9%", 5, false, "\r9%   "},
        // A wipe blanks the whole line and goes back to its start.
        {"", 4, false, "\r    \r"},
        {"", 0, false, "\r"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progressLineBytes(c.text, c.shownWidth, c.escapes), c.bytes) << c.text << " over " << c.shownWidth;
    }
}

}  // namespace
}  // namespace kestrune
