/*
 * Runs the whole CSV batch on in-memory files in place of the standard streams and reads back what
 * it wrote. One test feeds it a record of exactly the greatest allowed length whose fields grow
 * when quoted; the other mixes good and bad lines and checks the order of rows and reports. Both
 * write the input first, rewind it and then call runCsvBatchOn, whose result is 0 for sound input
 * and 1 when lines were reported.
 */
#include "cli/csv_batch.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/file_text.h"

namespace kestrune {
namespace {

// The longest record of one-character fields that each need quotes comes
// out whole: three characters and a comma for each field and delimiter.
TEST(LevelRows, EveryBarOutputHoldsTheRowOfTheLongestRecord) {
    constexpr std::size_t kMaxRecord = 64;
    // These 24 characters leave room for (64 - 24) / 2 = 20 more fields, each a delimiter and a
    // comma as its text.
    std::string record = "2024.01.02;00:00;1;1;1;1";
    while (record.size() + 2 <= kMaxRecord) record += ";,";
    ASSERT_EQ(record.size(), kMaxRecord);
    std::string header = "date;time;open;high;low;close";
    header.append((kMaxRecord - 24) / 2, ';');  // nameless columns
    const std::string input = header + "\n" + record + "\n";
    const int in = memfd_create("in", 0), out = memfd_create("out", 0), err = memfd_create("err", 0);
    ASSERT_EQ(write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    // Reading starts at the descriptor's offset, which the write left at the end; without the
    // rewind the batch would see an empty input.
    ASSERT_EQ(lseek(in, 0, SEEK_SET), 0);
    BatchOptions options;
    options.method = Method::Cpr;
    options.period = Period::Day;
    options.everyBar = true;
    EXPECT_EQ(runCsvBatchOn(options, {.input = in, .output = out, .errors = err, .maxRecordLength = kMaxRecord}), 0);
    std::string row = "2024.01.02,00:00,1,1,1,1";
    // A field holding a comma has to be quoted in comma-separated output, so two characters of
    // input become four: 20 fields grow from 40 to 80.
    for (std::size_t i = 0; i < (kMaxRecord - 24) / 2; ++i) row += ",\",\"";
    const std::string output = fileText(out);
    EXPECT_EQ(output.substr(output.find('\n') + 1), row + ",,,,\n");
    EXPECT_EQ(fileText(err), "");
    close(in);
    close(out);
    close(err);
}

// With stdout and stderr on one file, a report comes before every row of
// a later line, however the rows fall into blocks.
TEST(CsvBatch, ReportsComeBeforeTheRowsOfLaterLines) {
    const int input = memfd_create("input", 0);
    std::string bars = "date,time,open,high,low,close,volume\n";
    constexpr int kLines = 3000;
    for (int line = 1; line <= kLines; ++line) {
        // Every seventh bar has a high that is no number; the d in front of each date tells rows
        // from reports in the output.
        const bool bad = line % 7 == 0;
        bars += "d" + std::to_string(line) + ",00:00,1.1," + (bad ? "1.2x" : "1.2") + ",1.0,1.1,5\n";
    }
    ASSERT_EQ(write(input, bars.data(), bars.size()), static_cast<ssize_t>(bars.size()));
    ASSERT_EQ(lseek(input, 0, SEEK_SET), 0);
    // One descriptor serves both outputs, so the order of the text in the file is the order of the
    // writes.
    const int both = memfd_create("both", 0);
    EXPECT_EQ(runCsvBatchOn({}, {.input = input, .output = both, .errors = both, .maxRecordLength = 256}), 1);
    const std::string text = fileText(both);
    std::uint64_t lastRowLine = 0;
    int reports = 0;
    for (std::size_t at = text.find('\n') + 1; at < text.size(); at = text.find('\n', at) + 1) {
        const std::string_view line(text.data() + at, text.find('\n', at) - at);
        if (line.front() == 'd') {
            lastRowLine = std::stoull(std::string(line.substr(1, line.find(',') - 1))) + 1;  // below the header
        } else {
            const std::uint64_t reported = std::stoull(std::string(line.substr(0, line.find(':'))));
            EXPECT_LT(lastRowLine, reported) << "the report of line " << reported << " after the row of " << lastRowLine;
            ++reports;
        }
    }
    EXPECT_EQ(reports, kLines / 7);
    // 3000 is no multiple of 7, so the last bar is a good one and its row ends the output.
    EXPECT_EQ(lastRowLine, static_cast<std::uint64_t>(kLines) + 1);
    close(input);
    close(both);
}

}  // namespace
}  // namespace kestrune
