#include "cli/csv_batch.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "file_text.h"

namespace kestrune {
namespace {

// The longest record of one-character fields that each need quotes comes
// out whole: three characters and a comma for each field and delimiter.
TEST(LevelRows, EveryBarOutputHoldsTheRowOfTheLongestRecord) {
    constexpr std::size_t kMaxRecord = 64;
    std::string record = "2024.01.02;00:00;1;1;1;1";
    while (record.size() + 2 <= kMaxRecord) record += ";,";
    ASSERT_EQ(record.size(), kMaxRecord);
    std::string header = "date;time;open;high;low;close";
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
