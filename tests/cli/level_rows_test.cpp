#include "level_rows.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kestrune {
namespace {

std::string contents(int fd) {
    std::string text(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(pread(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    return text;
}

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
            levels.row(fields, ++line);
        }
        levels.finish();
        EXPECT_TRUE(buffer.flush());
    }
    result.output = contents(out);
    result.reports = contents(err);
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
    EXPECT_EQ(result.reports, "1: no row: woodie levels need the open of the bar that follows\n");
}

}  // namespace
}  // namespace kestrune
