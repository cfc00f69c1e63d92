/*
 * Checks when reports reach their file descriptor and how quoted text looks in them. Reports go to
 * a memory file, a pseudo-terminal and a device that refuses writes, so that collecting, immediate
 * output and failure can be told apart by what arrives or by what flush returns. The quoting cases
 * compare whole strings and need no descriptor.
 */
#include "output/reports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/file_text.h"

namespace kestrune {
namespace {

constexpr std::string_view kPrefix = "kestrune-levels: ";

// Words that make a report of `size` bytes, with its prefix and line end.
std::string wordsForReportOf(std::size_t size) { return std::string(size - kPrefix.size() - 1, 'w'); }

TEST(Reports, CollectedUntilFlushedOrTheBufferIsFull) {
    struct Case {
        std::size_t collected;  // bytes of reports
        bool writtenAtOnce;
    };
    const Case cases[] = {
        {Reports::kBufferSize - 1, false},
        {Reports::kBufferSize, true},
        {Reports::kBufferSize + 1, true},
        // Past the room kept for the report that fills the buffer.
        {Reports::kBufferSize + 1024, true},
        {Reports::kBufferSize + 1025, true},
        {4 * Reports::kBufferSize, true},
    };
    for (const Case& c : cases) {
        const int fd = memfd_create("errors", 0);
        // The two reports together make exactly c.collected bytes: 8 for the first, then 17 of
        // prefix, the words and a line end.
        const std::string words = wordsForReportOf(c.collected - 8);  // "12: one\n" is 8 bytes
        {
            // The inner scope matters: "last" is not flushed by hand, so it must be written when
            // reports is destroyed, before the file is read again below.
            Reports reports(fd);
            reports.aboutLine(12, "one");
            reports.say(words);
            // Read before flush, so a size of 0 shows that the text is still held. One byte below
            // kBufferSize is held; exactly kBufferSize goes out.
            EXPECT_EQ(fileText(fd).size(), c.writtenAtOnce ? c.collected : 0) << c.collected;
            EXPECT_TRUE(reports.flush());
            EXPECT_EQ(fileText(fd).size(), c.collected);
            reports.say("last");
        }
        const std::string text = fileText(fd);
        EXPECT_EQ(text.substr(0, 8), "12: one\n");
        EXPECT_EQ(text.substr(8, c.collected - 8), std::string(kPrefix) + words + "\n") << c.collected;
        // 22 is the prefix's 17 bytes, the 4 of "last" and the line end.
        EXPECT_EQ(text.substr(text.size() - 22), "kestrune-levels: last\n") << "not written at the end";
        close(fd);
    }
}

TEST(Reports, OnATerminalEachGoesOutAtOnce) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    // The other side of a pseudo-terminal can be opened only after grantpt and unlockpt.
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(side, 0);
    Reports reports(side);
    reports.aboutLine(3, "bad");
    // No flush comes before the read, which would block if the report were held back. "3: bad" and
    // LF are 7 bytes, 8 with the CR.
    char got[64] = {};
    // The terminal turns LF into CR LF.
    ASSERT_EQ(read(terminal, got, sizeof got), 8);
    EXPECT_EQ(std::string_view(got, 8), "3: bad\r\n");
    close(side);
    close(terminal);
}

TEST(Reports, AFailedWriteIsSaidAndDropped) {
    // Opening /dev/full for writing works, but a write to it fails as on a full disk.
    const int full = open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    Reports reports(full);
    reports.say("lost");
    EXPECT_FALSE(reports.flush());
    EXPECT_TRUE(reports.flush()) << "the failed text was kept";
    close(full);
}

TEST(Reports, QuotedShowsControlsAndBadBytesEscaped) {
    struct Case {
        // Plain runs stand in single quotes, escaped bytes in $'...' with a letter or three octal
        // digits: 0x7f becomes \177. A quote closes the run, stands as \' and opens a new one.
        std::string text, shown;
    };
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
        // Runs of plain characters broken by UTF-8, a quote and a control.
        {"\xc3\xa9t\xc3\xa9 d'\xc3\xa9t\xc3\xa9\x01!", "'\xc3\xa9t\xc3\xa9 d'\\''\xc3\xa9t\xc3\xa9'$'\\001''!'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotedText(c.text), c.shown) << c.shown;
        // The text already in the string must stay in front of what appendQuoted adds.
        std::string report = "said: ";
        appendQuoted(report, c.text);
        EXPECT_EQ(report, "said: " + c.shown);
    }
}

}  // namespace
}  // namespace kestrune
