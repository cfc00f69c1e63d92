#include "output/csv_output.h"
#include "shared/file_text.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace kestrune {
namespace {

TEST(CsvOutput, FieldsNeedingQuotesAreQuoted) {
    const int fd = memfd_create("out", 0);
    {
        OutputBuffer out(fd, 256);
        for (const char* text : {"plain", "a,b", "say \"hi\"", "cr\r", "lf\n", ""}) {
            ASSERT_TRUE(out.reserveRow(32));
            putCsvField(out, text);
            out.endRow();
        }
        ASSERT_TRUE(out.flush());
    }
    EXPECT_EQ(fileText(fd), "plain\n\"a,b\"\n\"say \"\"hi\"\"\"\n\"cr\r\"\n\"lf\n\"\n\n");
    close(fd);
}

TEST(CsvOutput, DayRowsNameTheirTradingDate) {
    const int fd = memfd_create("out", 0);
    {
        OutputBuffer out(fd, outputCapacityFor(64));
        CsvOutput output(out, {Method::DeMark, Precision::Auto, Period::Day, true, true});
        output.writeHeader();
        const Bar candle{1.0921, 1.0962, 1.0887, 1.095};
        const MethodLevels levels{};
        EXPECT_EQ(output.writeRow({.date = "2004.01.05",
                                   .time = "17:00",
                                   .periodLabel = "2004-01-06",
                                   .levels = levels,
                                   .decimals = 4,
                                   .levelTexts = "1.0923,1.0959,1.0884,Close > Pivot Point",
                                   .candle = candle,
                                   .openText = std::nullopt,
                                   .lineNumber = 2,
                                   .firstLine = 2}),
                  CsvOutput::Row::Written);
        ASSERT_TRUE(out.flush());
    }
    EXPECT_EQ(fileText(fd),
              "date,time,period,P,S1,R1,Status\n2004.01.05,17:00,2004-01-06,1.0923,1.0959,1.0884,Close > Pivot Point\n");
    close(fd);
}

// Where writes must stay whole, a block never passes the atomic size, and
// always ends at a row's end.
TEST(CsvOutput, BlocksStayWithinTheAtomicSize) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    OutputBuffer out(fds[1], 1024, 100);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(out.reserveRow(40));
        out.put(std::string(39, static_cast<char>('a' + i)));
        out.endRow();
    }
    ASSERT_TRUE(out.flush());
    close(fds[1]);
    std::string got;
    char block[1024];
    for (ssize_t n; (n = read(fds[0], block, sizeof block)) > 0;) got.append(block, static_cast<std::size_t>(n));
    close(fds[0]);
    EXPECT_EQ(got.size(), 200u);
}

}  // namespace
}  // namespace kestrune
