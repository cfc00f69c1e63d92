#include "csv/csv_records.h"

#include "csv/csv_fields.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

struct Read {
    RecordReader::Status status;
    std::uint64_t line;
    std::string record;
    bool operator==(const Read&) const = default;
};

// Every record of `text`, read `limit` bytes at a time, with `afterEach`
// given the reader and the records so far after each one.
template <typename AfterEach>
std::vector<Read> readAll(const std::string& text, std::size_t limit, AfterEach&& afterEach) {
    const int fd = memfd_create("records", 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    lseek(fd, 0, SEEK_SET);
    RecordReader reader(fd, limit);
    std::vector<Read> out;
    for (;;) {
        std::string_view record;
        const RecordReader::Status status = reader.next(record);
        if (status == RecordReader::Status::End) break;
        const bool hasRecord = status == RecordReader::Status::Record || status == RecordReader::Status::NotClosed;
        out.push_back({status, reader.lineNumber(), hasRecord ? std::string(record) : ""});
        afterEach(reader, out);
    }
    close(fd);
    return out;
}

std::vector<Read> records(const std::string& text, std::size_t limit = 64) {
    return readAll(text, limit, [](RecordReader&, std::vector<Read>&) {});
}

using S = RecordReader::Status;

TEST(CsvRecords, AQuotedLineBreakKeepsTheRecordTogether) {
    const std::vector<Read> got = records("a,\"b\nc\",d\r\ne,\"f\r\ng\"\nh\n");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].record, "a,\"b\nc\",d");
    EXPECT_EQ(got[1].record, "e,\"f\r\ng\"");
    EXPECT_EQ(got[1].line, 3u);
    EXPECT_EQ(got[2].record, "h");
    EXPECT_EQ(got[2].line, 5u);
}

TEST(CsvRecords, TheLimitCountsTheWholeRecord) {
    const std::string line(30, 'x');
    // 1 + 30 + 1 + 30 + 1 + 1 = 64 bytes: at the limit.
    const std::vector<Read> at = records("\"" + line + "\n" + line + "\n\"\nz\n");
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0].status, S::Record);
    EXPECT_EQ(at[0].record.size(), 64u);
    // One past it: skipped to where the field closes.
    const std::vector<Read> past = records("\"" + line + "\n" + line + "x\n\"\nz\n");
    ASSERT_EQ(past.size(), 2u);
    EXPECT_EQ(past[0].status, S::TooLong);
    EXPECT_EQ(past[0].line, 1u);
    EXPECT_EQ(past[1].record, "z");
    EXPECT_EQ(past[1].line, 4u);
}

// Short lines are found and scanned in one pass over the bytes read ahead:
// lines of every length around that pass's 16 and 64 bytes, LF and CR LF,
// plain or with a blank or a quote, through a buffer barely larger than
// the longest, so that lines keep ending at the buffer's end.
TEST(CsvRecords, ShortLinesComeWholeWithTheirDelimiters) {
    std::vector<std::string> lines{"a,b"};  // the delimiter, known from here on
    std::string text = "a,b\n";
    for (std::size_t length = 0; length <= 70; ++length) {
        for (const char* kind : {"x", " ", "\""}) {
            std::string line;
            for (std::size_t i = 0; i < length; ++i) line += i % 5 == 4 ? ',' : static_cast<char>('0' + i % 10);
            if (length >= 2 && *kind != 'x') line[1] = *kind;  // inside the first field: data
            text += line + (length % 2 ? "\r\n" : "\n");
            lines.push_back(line);
        }
    }
    // The last line has no line end: what stands after it in the buffer is
    // left from earlier lines.
    lines.emplace_back("9,8,7");
    text += lines.back();
    const int fd = memfd_create("short-lines", 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    lseek(fd, 0, SEEK_SET);
    RecordReader reader(fd, 72);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view record;
        ASSERT_EQ(reader.next(record), S::Record) << i;
        const std::string& line = lines[i];
        EXPECT_EQ(record, line);
        EXPECT_EQ(reader.lineNumber(), i + 1);
        EXPECT_EQ(reader.quoteFree(), line.find('"') == std::string::npos) << line;
        // A space inside a field needs no trimming: such a line may be
        // blank free, one without a space or quote is.
        const bool blankFree = line.size() >= 16 && line.size() <= 64 && line.find_first_of(" \"") == std::string::npos;
        if (line.find(' ') == std::string::npos) {
            EXPECT_EQ(reader.blankFree(), blankFree) << line;
        }
        if (reader.blankFree()) {
            EXPECT_EQ(line.find('"'), std::string::npos) << line;
        }
        if (blankFree) {
            EXPECT_EQ(reader.delimiterPositions(), fields_detail::bytePositions(line, ',')) << line;
        }
    }
    std::string_view record;
    EXPECT_EQ(reader.next(record), S::End);
    close(fd);
}

// Lines taken as runs of plain lines (takePlainLines), each taken unless
// `refuse` says, between records read by next(): the same records, line
// numbers and bytes read as next() alone gives, whatever the lines' ends
// (LF, CR LF, the buffer's end, the input's); and how many were taken in
// runs.
std::pair<std::vector<Read>, std::size_t> recordsInRuns(const std::string& text, std::size_t limit,
                                                        std::uint64_t spaces, bool (*refuse)(std::string_view)) {
    std::size_t inRuns = 0;
    std::vector<Read> out = readAll(text, limit, [&](RecordReader& reader, std::vector<Read>& read) {
        inRuns += reader.takePlainLines(3, spaces, [&](const RecordReader::PlainLine& line, std::uint64_t number) {
            if (refuse(line.record)) return false;
            EXPECT_EQ(line.delimiters, fields_detail::bytePositions(line.record, ','));
            read.push_back({RecordReader::Status::Record, number, std::string(line.record)});
            return true;
        });
        const std::uint64_t consumed = reader.bytesConsumed();
        EXPECT_TRUE(consumed == text.size() || text[consumed - 1] == '\n') << consumed;
    });
    return {std::move(out), inRuns};
}

TEST(CsvRecords, RunsOfPlainLinesGiveWhatNextGives) {
    std::string text = "date,time,open,high,low,close\n";
    for (int i = 0; i < 300; ++i) {
        std::string line = "2024.01.02," + std::to_string(1000 + i) + ",1.10000,1.10020,1.09990," +
                           (i % 7 == 3 ? "1.1\"0010" : "1.10010");
        if (i % 11 == 5) line += "\r";
        if (i % 13 == 6) line = "2024.01.02 " + line.substr(11);
        if (i % 17 == 8) line = "1,2,3";
        if (i % 19 == 9) line += ",  1 ";
        text += line + "\n";
    }
    text += "2024.01.02,9999,1.10000,1.10020,1.09990,1.10010";  // no line end
    const auto none = [](std::string_view) { return false; };
    const auto third = [](std::string_view record) { return record[13] == '3'; };
    for (const std::size_t limit : {64, 100, 200, 4096}) {
        SCOPED_TRACE(limit);
        const std::vector<Read> one = records(text, limit);
        const auto [runs, taken] = recordsInRuns(text, limit, 0, none);
        EXPECT_EQ(runs, one);
        // (A buffer of 64 bytes holds no two lines.)
        if (limit > 64) {
            EXPECT_GT(taken, 100u);
        }
        EXPECT_EQ(recordsInRuns(text, limit, 0, third).first, one);
        // The space after the date, checked by the caller: those lines in
        // runs too.
        const auto [spaced, takenSpaced] = recordsInRuns(text, limit, std::uint64_t{1} << 10, none);
        EXPECT_EQ(spaced, one);
        EXPECT_GE(takenSpaced, taken);
    }
}

TEST(CsvRecords, AFieldNeverClosedRunsToTheEnd) {
    // Told apart from a record: the field may be one nobody splits to.
    for (const std::string& text : {std::string("a,b\n\"c\nd,e\n"), std::string("a,b\nx,y,\"c\nd,e"),
                                    std::string("a,b\n\"c\nd,e\n\n\n")}) {
        const std::vector<Read> got = records(text);
        ASSERT_EQ(got.size(), 2u) << text;
        EXPECT_EQ(got[0].status, S::Record);
        EXPECT_EQ(got[1].status, S::NotClosed) << text;
        EXPECT_EQ(got[1].line, 2u);
        EXPECT_EQ(got[1].record.substr(got[1].record.find('"')).substr(0, 5), "\"c\nd,");
    }
    // Past the limit, it is a record too long.
    std::string longer = "a,b\n\"";
    for (int line = 0; line < 5; ++line) longer += std::string(20, 'c') + "\n";
    const std::vector<Read> got = records(longer);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].status, S::TooLong);
}

TEST(CsvRecords, QuotesInsideAnUnquotedFieldAreData) {
    const std::vector<Read> got = records("a\"b,c\nd\n");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].record, "a\"b,c");
}

}  // namespace
}  // namespace kestrune
