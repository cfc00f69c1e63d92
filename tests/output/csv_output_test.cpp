/*
 * Checks the bytes that reach a file descriptor through OutputBuffer, CsvOutput and CsvSink. Most
 * tests write to an in-memory file, flush, and read the whole file back to compare it; one uses a
 * pipe. Each row is reserved, filled and ended in that order, and nothing is read before the
 * flush. The last test sends the same rows down two paths and expects identical output.
 */
#include "output/csv_output.h"
#include "output/csv_sink.h"
#include "history/level_writer.h"
#include "shared/file_text.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {
namespace {

// A comma, a quote, a carriage return or a line feed puts the field in quotes, and quotes inside
// it are doubled. Plain text stays bare, and an empty field leaves an empty line.
TEST(CsvOutput, FieldsNeedingQuotesAreQuoted) {
    const int fd = memfd_create("out", 0);
    {
        OutputBuffer out(fd, 256);
        for (const char* text : {"plain", "a,b", "say \"hi\"", "cr\r", "lf\n", ""}) {
            // Room is reserved before anything is put. The longest field here takes 12 bytes once
            // quoted, 13 with its newline, well within 32.
            ASSERT_TRUE(out.reserveRow(32));
            putCsvField(out, text);
            out.endRow();
        }
        ASSERT_TRUE(out.flush());
    }
    EXPECT_EQ(fileText(fd), "plain\n\"a,b\"\n\"say \"\"hi\"\"\"\n\"cr\r\"\n\"lf\n\"\n\n");
    close(fd);
}

// The date and time columns keep the row's own text, 2004.01.05 at 17:00, while the period column
// carries the label 2004-01-06.
TEST(CsvOutput, DayRowsNameTheirTradingDate) {
    const int fd = memfd_create("out", 0);
    {
        OutputBuffer out(fd, outputCapacityFor(64));
        CsvOutput output(out, {Method::DeMark, Precision::Auto, Period::Day, true, true});
        output.writeHeader();
        const Bar candle{1.0921, 1.0962, 1.0887, 1.095};
        // All zero, yet the expected line shows real figures: the row's columns come from
        // levelTexts, which is already joined with commas.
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
    // Nobody reads the pipe yet, but the 200 bytes fit in its buffer, so the writes do not block.
    ASSERT_TRUE(out.flush());
    // The write end must be closed before reading starts: while it is open, read() would wait for
    // more data and never return 0, and the loop below would not end.
    close(fds[1]);
    std::string got;
    char block[1024];
    for (ssize_t n; (n = read(fds[0], block, sizeof block)) > 0;) got.append(block, static_cast<std::size_t>(n));
    close(fds[0]);
    // Five rows of 40 bytes, so none was lost or written twice.
    EXPECT_EQ(got.size(), 200u);
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Rows made by the writer go through the sink with their texts written in
// place in the output: the same bytes as the row written whole; a row too
// long for the output is a bad row said on stderr, and leaves nothing of
// itself before the next row.
TEST(CsvSink, RowsWrittenInPlaceAreTheRowsWrittenWhole) {
    const int rowsFd = memfd_create("rows", 0), reportsFd = memfd_create("reports", 0);
    const int wholeFd = memfd_create("whole", 0);
    const CsvOutput::Layout layout{Method::Classic, Precision::Auto, Period::Bar, true, true};
    const std::string tooLong(400, '7');
    // The views point at literals or at tooLong, which is declared first and so outlives them.
    // Besides the row that is too long, the table has fields that need quotes, an empty time and a
    // very large close.
    const struct {
        std::string_view date, time;
        Bar bar;
    } rows[] = {
        {"2024.01.02", "00:00", {0.0, 1.0962, 1.0887, 1.095}},
        {tooLong, "00:00", {0.0, 1.0962, 1.0887, 1.095}},
        {"a,b", "say \"hi\"", {0.0, 151.25, 149.5, 150.75}},
        {"2024.01.04", "", {0.0, 0.0, -5.0, 1e300}},
    };
    {
        // Each object is built from the ones before it, so this order has to stay. The scope ends
        // before the files are read back.
        OutputBuffer out(rowsFd, outputCapacityFor(64));
        CsvOutput csv(out, layout);
        Reports reports(reportsFd);
        CsvSink sink(csv, reports);
        LevelWriter writer(Method::Classic, Precision::Auto, sink);
        OutputBuffer wholeOut(wholeFd, outputCapacityFor(64));
        CsvOutput whole(wholeOut, layout);
        std::uint64_t line = 2;
        for (const auto& row : rows) {
            const bool written = writer.write(row.date, row.time, {}, row.bar, line++);
            // The dates are 3, 10 or 400 characters long, so the bound of 64 parts the one row to
            // be refused from the others.
            EXPECT_EQ(written, row.date.size() < 64) << row.date;
            const std::optional<MethodLevels> levels = computeMethod(Method::Classic, row.bar);
            ASSERT_TRUE(levels.has_value());
            std::array<char, kMaxLevelRowLength> texts{};
            // The decimals are taken from the close, and the same number goes to the texts and to
            // the row.
            const int decimals = decimalsFor(Precision::Auto, row.bar.close);
            const std::size_t length = writeLevelTexts(*levels, decimals, row.bar.close, ',', texts.data());
            // levelTexts is only a view of the array above, which must stay alive until writeRow()
            // has returned.
            const LevelRow levelRow{.date = row.date,
                                    .time = row.time,
                                    .periodLabel = {},
                                    .levels = *levels,
                                    .decimals = decimals,
                                    .levelTexts = {texts.data(), length},
                                    .candle = row.bar,
                                    .openText = std::nullopt,
                                    .lineNumber = line,
                                    .firstLine = line};
            // Both paths must accept and refuse the same rows, or the files could not match.
            EXPECT_EQ(whole.writeRow(levelRow) == CsvOutput::Row::Written, written);
        }
        ASSERT_TRUE(out.flush());
        ASSERT_TRUE(wholeOut.flush());
    }
    const std::string written = fileText(rowsFd);
    EXPECT_EQ(written, fileText(wholeFd));
    // Four rows less the refused one; no header is written here.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3);
    // A run of eleven sevens would be a remnant of the refused row's date.
    EXPECT_EQ(written.find('7' + std::string(10, '7')), std::string::npos);
    EXPECT_EQ(fileText(reportsFd), "3: row too long for the output\n");
    close(rowsFd);
    close(reportsFd);
    close(wholeFd);
}

}  // namespace
}  // namespace kestrune
