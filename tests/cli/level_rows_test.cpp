/*
 * Checks how rows of a price history become rows of levels, and what is reported about those that
 * do not fit. The helpers feed rows straight into LevelRows, one through row and the other through
 * barRow, then call finish and flush, and hand back the output and the reports as text. Rows are
 * held back while the direction of the history is judged, by a number of steps or by the size of
 * the held text, and the tests sit right at these bounds. The last one runs the whole batch over
 * descriptors instead.
 */
#include "level_rows.h"
#include "file_text.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

namespace kestrune {
namespace {

struct Result {
    std::string output, reports;
};

// Rows of date, time and the four prices, through LevelRows alone.
Result levelRows(const BatchOptions& options, const std::vector<std::vector<std::string>>& rows) {
    const int out = memfd_create("out", 0), err = memfd_create("err", 0);
    Result result;
    {
        OutputBuffer buffer(out, outputCapacityFor(256));
        Reports reports(err);
        const Columns columns = terminalColumns();
        CsvOutput output(buffer, {options.method, options.precision, options.period, true, true});
        LevelRows levels(options, columns, output, reports);
        std::uint64_t line = 0;
        for (const auto& row : rows) {
            RowFields fields{row[0], row[1], {row[2], row[3], row[4], row[5]}};
            // Lines are counted from 1 with no header among them, so the number that starts a
            // report is the row's place in the list given.
            levels.row(fields, ++line);
        }
        // Must come before the flush: a short history may still be held back for judging when its
        // rows run out, and its output is due only now.
        levels.finish();
        EXPECT_TRUE(buffer.flush());
    }
    result.output = fileText(out);
    result.reports = fileText(err);
    close(out);
    close(err);
    return result;
}

std::vector<std::vector<std::string>> daily(const std::vector<std::string>& dates) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& date : dates) rows.push_back({date, "00:00", "1.1", "1.2", "1.0", "1.15"});
    return rows;
}

// The order is the way most steps go among the rows held back, whatever
// the first step.
TEST(LevelRows, OrderIsJudgedByMostSteps) {
    BatchOptions options;
    options.period = Period::Day;
    // The steps go back, forward, forward: two of three say oldest first, so the second row is the
    // odd one. The other history mirrors this with forward, back, back.
    const Result forward = levelRows(options, daily({"2024.01.05", "2024.01.04", "2024.01.08", "2024.01.09"}));
    EXPECT_EQ(forward.reports, "2: '2024.01.04' is out of order: the history runs oldest first\n");
    const Result backward = levelRows(options, daily({"2024.01.04", "2024.01.05", "2024.01.03", "2024.01.02"}));
    EXPECT_EQ(backward.reports, "2: '2024.01.05' is out of order: the history runs newest first\n");
}

// Past the rows held back, the order is set.
TEST(LevelRows, RowsPastTheJudgingStepsFollowTheOrderSet) {
    BatchOptions options;
    options.period = Period::Day;
    std::vector<std::string> dates;
    // Stops at kJudgingSteps + 2 consecutive days, which is one step more than the judging takes,
    // so the early date added afterwards meets an order already set.
    for (DayNumber day = dayNumberOf({2024, 1, 1}); dates.size() <= LevelRows::kJudgingSteps + 1; ++day) {
        const CivilDate date = civilDateOf(day);
        char text[16];
        std::snprintf(text, sizeof text, "%04d.%02d.%02d", date.year, date.month, date.day);
        dates.push_back(text);
    }
    dates.push_back("2023.12.01");
    const Result result = levelRows(options, daily(dates));
    EXPECT_EQ(result.reports, std::to_string(dates.size()) + ": '2023.12.01' is out of order: the history runs oldest first\n");
}

TEST(LevelRows, WoodieNewestFirstTakesTheOpenReadBefore) {
    BatchOptions options;
    options.method = Method::Woodie;
    const Result result = levelRows(options, {{"2024.01.03", "00:00", "1.3", "1.4", "1.2", "1.35"},
                                              {"2024.01.02", "00:00", "1.1", "1.2", "1.0", "1.15"}});
    // (1.2 + 1.0 + 2 * 1.3) / 4 = 1.2
    EXPECT_EQ(result.output.rfind("2024.01.02,00:00,1.2,", 0), 0u) << result.output;
    // The first row read is the newest, so no later bar can give it an open. It gets a report in
    // place of a row, and the output, which has no header here, starts with the older day.
    EXPECT_EQ(result.reports, "1: no row: woodie levels need the open of the bar that follows\n");
}

// --every-bar: rows given with their fields' text, held while the order is
// judged until that text reaches kJudgingBytes.
Result barRows(const std::vector<std::pair<std::string, std::size_t>>& datesAndSizes) {
    BatchOptions options;
    options.period = Period::Day;
    options.everyBar = true;
    const int out = memfd_create("out", 0), err = memfd_create("err", 0);
    Result result;
    {
        OutputBuffer buffer(out, everyBarOutputCapacityFor(LevelRows::kJudgingBytes));
        Reports reports(err);
        const Columns columns = terminalColumns();
        CsvOutput output(buffer, {options.method, options.precision, options.period, true, true});
        LevelRows levels(options, columns, output, reports);
        std::uint64_t line = 0;
        for (const auto& [date, size] : datesAndSizes) {
            const RowFields fields{date, "00:00", {"1.1", "1.2", "1.0", "1.15"}};
            // The text is a temporary that is gone after this call, so a row held back cannot go
            // on pointing into it. Its content does not matter here, only its size.
            levels.barRow(fields, std::string(size, 'x'), ++line);
        }
        levels.finish();
        EXPECT_TRUE(buffer.flush());
    }
    result.output = fileText(out);
    result.reports = fileText(err);
    close(out);
    close(err);
    return result;
}

// Two steps forward in the rows held, then three back (rows of no text, so
// that the bound falls on the third row or never): judged on the first
// three rows the history runs oldest first; on all six, newest first.
TEST(LevelRows, EveryBarJudgesOnceTheHeldFieldsReachTheirBound) {
    // Rounded up, so that two such rows stay below the bound and what is left for the third row is
    // less than a third. If the bound were 300, this would be 101, and a third row of 98 would
    // reach it exactly.
    const std::size_t third = LevelRows::kJudgingBytes / 3 + 1;
    const auto history = [third](std::size_t last) {
        return std::vector<std::pair<std::string, std::size_t>>{
            {"2024.01.02", third}, {"2024.01.03", third}, {"2024.01.04", last}, {"2024.01.01", 0}, {"2023.12.29", 0}, {"2023.12.28", 0}};
    };
    // The bound is met on the third row, with two steps forward and none back. The order is then
    // set as oldest first, and the three rows that follow are reported one by one.
    const Result atBound = barRows(history(LevelRows::kJudgingBytes - 2 * third));
    EXPECT_EQ(atBound.reports,
              "4: '2024.01.01' is out of order: the history runs oldest first\n"
              "5: '2023.12.29' is out of order: the history runs oldest first\n"
              "6: '2023.12.28' is out of order: the history runs oldest first\n");
    // One line for each of the three rows in order; the helper writes no header.
    EXPECT_EQ(std::count(atBound.output.begin(), atBound.output.end(), '\n'), 3);
    // One byte less, and the later rows add none, so the bound is not reached. At the end three of
    // five steps go back, the history counts as newest first, and the run is refused with a single
    // message.
    const Result belowBound = barRows(history(LevelRows::kJudgingBytes - 2 * third - 1));
    EXPECT_EQ(belowBound.reports,
              "kestrune-levels: --every-bar needs the history oldest first, and this one runs newest first: "
              "put its rows in the order of time, the header staying on top\n");
}

// The longest record of one-character fields that each need quotes comes
// out whole: three characters and a comma for each field and delimiter.
TEST(LevelRows, EveryBarOutputHoldsTheRowOfTheLongestRecord) {
    constexpr std::size_t kMaxRecord = 64;
    std::string record = "2024.01.02;00:00;1;1;1;1";
    while (record.size() + 2 <= kMaxRecord) record += ";,";
    ASSERT_EQ(record.size(), kMaxRecord);
    std::string header = "date;time;open;high;low;close";
    // The fixed part of the record is 24 characters, which leaves (64 - 24) / 2 = 20 pairs of a
    // semicolon and a comma. The header needs a column for each of those 20 fields, and at 49
    // characters it stays within the limit itself.
    header.append((kMaxRecord - 24) / 2, ';');  // nameless columns
    const std::string input = header + "\n" + record + "\n";
    const int in = memfd_create("in", 0), out = memfd_create("out", 0), err = memfd_create("err", 0);
    ASSERT_EQ(write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ASSERT_EQ(lseek(in, 0, SEEK_SET), 0);
    BatchOptions options;
    options.method = Method::Cpr;
    options.period = Period::Day;
    options.everyBar = true;
    EXPECT_EQ(runCsvBatchOn(options, {.input = in, .output = out, .errors = err, .maxRecordLength = kMaxRecord}), 0);
    std::string row = "2024.01.02,00:00,1,1,1,1";
    // A field holding a comma needs quotes in the output, where the comma is the delimiter. So two
    // bytes read become four written, 80 for the 20 fields, and room reckoned from the record's
    // length alone would fall short.
    for (std::size_t i = 0; i < (kMaxRecord - 24) / 2; ++i) row += ",\",\"";
    const std::string output = fileText(out);
    EXPECT_EQ(output.substr(output.find('\n') + 1), row + ",,,,\n");
    EXPECT_EQ(fileText(err), "");
    close(in);
    close(out);
    close(err);
}

}  // namespace
}  // namespace kestrune
