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
#include <utility>
#include <vector>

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

// Fields are looked at several bytes at a time: each character that needs
// quotes, alone among digits at every place of fields of every length up
// to three words, is found; and a field of bytes that need none (some
// below ',', some above) stays as it is.
TEST(CsvOutput, EveryPlaceOfAQuotedCharacterIsFound) {
    for (std::size_t length = 1; length <= 24; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const char special : {',', '"', '\r', '\n'}) {
                std::string text(length, '7');
                text[at] = special;
                std::string expected = "\"";
                for (const char c : text) expected += c == '"' ? std::string("\"\"") : std::string(1, c);
                expected += '"';
                std::string quoted;
                appendCsvRecord(quoted, std::vector<std::string_view>{text}, 1);
                ASSERT_EQ(quoted, expected) << length << " at " << at;
            }
        }
        std::string plain(length, '.');
        for (std::size_t i = 0; i < length; ++i) plain[i] = "0:- +!#\x7f\x80\xff"[i % 10];
        std::string written;
        appendCsvRecord(written, std::vector<std::string_view>{plain}, 1);
        ASSERT_EQ(written, plain) << length;
    }
}

// A record's fields as they came, quoted where CSV needs it, and empty
// ones up to the header's width.
TEST(CsvOutput, RecordsAreWrittenFieldByFieldUpToTheirWidth) {
    const struct {
        std::vector<std::string_view> fields;
        std::size_t width;
        std::string_view expected;
    } cases[] = {
        {{"2024.01.02", "00:00", "1.1"}, 3, "2024.01.02,00:00,1.1"},
        {{"a,b", "say \"hi\"", "two\nlines", "cr\r"}, 4, "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\""},
        {{"a", "b"}, 5, "a,b,,,"},
        {{""}, 3, ",,"},
        {{"a;b", "  x", "<DATE>"}, 2, "a;b,  x,<DATE>"},
    };
    for (const auto& c : cases) {
        std::string out = "kept:";
        appendCsvRecord(out, c.fields, c.width);
        EXPECT_EQ(out, "kept:" + std::string(c.expected));
    }
}

// Fields that lie in one text, as a record's do, are written at once only
// where that is what field by field gives: a comma between each two and
// none inside one, no quote, CR or LF anywhere.
TEST(CsvOutput, FieldsOfOneTextAreWrittenAsFieldByField) {
    // Each field given by where it starts and how long it is in `text`.
    const struct {
        std::string_view text;
        std::vector<std::pair<std::size_t, std::size_t>> fields;
        std::size_t width;
        std::string_view expected;
    } cases[] = {
        {"2024.01.02,00:00,1.09215,1.09620,1.08870,1.09500,1234", {{0, 10}, {11, 5}, {17, 7}, {25, 7}, {33, 7},
                                                                    {41, 7}, {49, 4}},
         9, "2024.01.02,00:00,1.09215,1.09620,1.08870,1.09500,1234,,"},
        {"a,b,c", {{0, 3}, {4, 1}}, 2, "\"a,b\",c"},
        {"a;b;c,d", {{0, 1}, {2, 1}, {4, 3}}, 3, "a,b,\"c,d\""},
        {"a,b;c", {{0, 1}, {2, 3}}, 2, "a,b;c"},
        {"x,say \"hi\" twice over,y", {{0, 1}, {2, 19}, {22, 1}}, 3, "x,\"say \"\"hi\"\" twice over\",y"},
        {"a longer field,with\r\nline ends,z", {{0, 14}, {15, 15}, {31, 1}}, 3,
         "a longer field,\"with\r\nline ends\",z"},
        {"one,,three", {{0, 3}, {4, 0}, {5, 5}}, 3, "one,,three"},
        {"a,,b", {{0, 1}, {3, 1}}, 2, "a,b"},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> fields;
        for (const auto& [begin, size] : c.fields) fields.push_back(c.text.substr(begin, size));
        std::string out = "kept:";
        appendCsvRecord(out, fields, c.width);
        EXPECT_EQ(out, "kept:" + std::string(c.expected)) << c.text;
    }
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
            EXPECT_EQ(written, row.date.size() < 64) << row.date;
            const std::optional<MethodLevels> levels = computeMethod(Method::Classic, row.bar);
            ASSERT_TRUE(levels.has_value());
            std::array<char, kMaxLevelRowLength> texts{};
            const int decimals = decimalsFor(Precision::Auto, row.bar.close);
            const std::size_t length = writeLevelTexts(*levels, decimals, row.bar.close, ',', texts.data());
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
            EXPECT_EQ(whole.writeRow(levelRow) == CsvOutput::Row::Written, written);
        }
        ASSERT_TRUE(out.flush());
        ASSERT_TRUE(wholeOut.flush());
    }
    const std::string written = fileText(rowsFd);
    EXPECT_EQ(written, fileText(wholeFd));
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3);
    EXPECT_EQ(written.find('7' + std::string(10, '7')), std::string::npos);
    EXPECT_EQ(fileText(reportsFd), "3: row too long for the output\n");
    close(rowsFd);
    close(reportsFd);
    close(wholeFd);
}

}  // namespace
}  // namespace kestrune
