// Any bytes through the whole --csv path: header detection, delimiters,
// field splitting, quoting, bad-row reports and output buffering, with a
// line limit small enough that inputs reach it. The first byte picks the
// method, precision, period and day start, the second the line limit; the
// rest is the input.
//
// What must hold, besides no crash and no sanitizer report:
// - the exit status is 0, 1 or 2;
// - the output is valid CSV (RFC 4180), every record with the header's
//   fields: date and time where the input has them, the method's levels,
//   Status;
// - stderr is whole lines, each "LINE: reason" for a line of the input, a
//   note on a period not complete or on a weekend session, or (status 2
//   only) one "kestrune-levels: " message;
// - no line is reported twice, none because its row did not fit the output
//   buffer, and with status 0 only woodie's "no row" reports appear;
// - every input line is accounted for once: it is blank (nothing but
//   spaces and tabs, or an empty quoted field, once a CR at its end is
//   dropped), or the header, or gives one output row, or is reported. At
//   most one line, the first that is not blank, is taken as a header.
//   (Where the input holds a quote, a record may span lines: then no more
//   rows and reports than lines.)
// - no output row has a date that is not a whole field of an input
//   record, the records split by RFC 4180 here: never a row from inside a
//   quoted field.
// With a period, every line not blank, the header or reported is grouped
// into a row instead: there are at most as many rows as such lines, each
// row's date and time read as the first row of its period, the periods
// come out oldest first, once each, and each is named by its label.
// A quoted field that the input ends in, wherever it stands, is reported
// (status 1), unless a line past the limit hides it. A price is read
// exactly when it is digits with at most one point, and then as
// textToNumber reads it.
// The same input with a period goes through --every-bar too: valid CSV,
// nothing written with status 2, each row's leading fields those of an
// input record (empty ones past its end added), its levels empty on the
// first row and else those of one of --period's rows, in their order.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/number_rules.h"
#include "calc/pivot_methods.h"
#include "cli/csv_batch.h"
#include "csv/column_names.h"
#include "csv/csv_fields.h"
#include "history/bar_dates.h"
#include "history/date_times.h"
#include "history/periods.h"
#include "history/row_values.h"
#include "invariant.h"

namespace {

using namespace kestrune;

// A file in memory, made once and refilled for each input.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("csv_batch_fuzzer", MFD_CLOEXEC)) { require(fd_ >= 0, "memfd_create"); }
    int holding(std::string_view bytes) const {
        require(ftruncate(fd_, 0) == 0 && lseek(fd_, 0, SEEK_SET) == 0, "emptying a file");
        require(bytes.empty() || write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
        require(lseek(fd_, 0, SEEK_SET) == 0, "lseek");
        return fd_;
    }

private:
    int fd_;
};

std::string contents(int fd) {
    std::string text;
    require(lseek(fd, 0, SEEK_SET) == 0, "lseek");
    char chunk[65536];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(got));
    return text;
}

// The records of RFC 4180 CSV; aborts on anything else.
std::vector<std::vector<std::string>> csvRecords(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        std::string field;
        if (text[i] == '"') {
            for (++i;; ++i) {
                require(i < text.size(), "csv: a quoted field never ends");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\n') {
                require(text[i] != '"' && text[i] != '\r', "csv: a quote or CR in an unquoted field");
                field += text[i++];
            }
        }
        fields.push_back(std::move(field));
        require(i < text.size(), "csv: the last record has no line end");
        require(text[i] == ',' || text[i] == '\n', "csv: text after a quoted field");
        if (text[i++] == '\n') records.push_back(std::exchange(fields, {}));
    }
    return records;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool isBlank(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line.empty() || line == "\"\"";
}

void checkHeader(const std::vector<std::string>& header, const BatchOptions& options) {
    std::size_t at = 0;
    if (at < header.size() && header[at] == "date") ++at;
    if (at < header.size() && header[at] == "time") ++at;
    if (periodHasLabel(options.period)) {
        require(at < header.size() && header[at] == "period", "header: the period after date and time");
        ++at;
    }
    const Method method = options.method;
    for (const std::string_view name : levelNames(method)) {
        require(at < header.size() && header[at] == name, "header: the method's levels");
        ++at;
    }
    require(at + 1 == header.size() && header[at] == "Status", "header: Status last");
}

// Reports by line number; aborts on a stderr line that is neither a report
// nor allowed by the status.
std::set<std::uint64_t> reportedLines(std::string_view errors, int status, std::size_t inputLines,
                                      bool& anyBadRow) {
    std::set<std::uint64_t> reported;
    require(errors.empty() || errors.back() == '\n', "stderr: whole lines");
    for (const std::string_view message : linesOf(errors)) {
        if (message.starts_with("kestrune-levels: the last period, ") ||
            message.starts_with("kestrune-levels: the first period, ")) {
            require(status != 2 && message.ends_with(", is not complete"), "stderr: the note of an incomplete period");
            continue;
        }
        if (message.starts_with("kestrune-levels: the session ")) {
            const bool weekend = message.find(", a Saturday, has ") != std::string_view::npos ||
                                 message.find(", a Sunday, has ") != std::string_view::npos;
            require(status != 2 && weekend, "stderr: the note of a weekend session");
            continue;
        }
        if (message.starts_with("kestrune-levels: ")) {
            require(status == 2, "stderr: a message of its own only with status 2");
            continue;
        }
        std::uint64_t number = 0;
        std::size_t at = 0;
        while (at < message.size() && message[at] >= '0' && message[at] <= '9') {
            number = number * 10 + static_cast<std::uint64_t>(message[at++] - '0');
        }
        require(at > 0 && message.substr(at).starts_with(": "), "stderr: LINE: reason");
        require(number >= 1 && number <= inputLines, "stderr: a line of the input");
        require(reported.insert(number).second, "stderr: a line reported twice");
        require(message.substr(at) != ": row too long for the output", "stderr: the output buffer holds every row");
        if (!message.substr(at).starts_with(": no row: ")) anyBadRow = true;
    }
    return reported;
}

// Every record of the input, split here one character at a time: a quoted
// field may hold delimiters and line breaks. Of a record whose quotes are
// wrong, the fields before. `asWritten`: an unquoted field with the blanks
// around it, as --every-bar writes it.
std::set<std::vector<std::string>> inputRecords(std::string_view text, char delimiter, bool asWritten = false) {
    std::set<std::vector<std::string>> records;
    std::vector<std::string> record;
    const auto blank = [delimiter](char c) { return (c == ' ' || c == '\t') && c != delimiter; };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t fieldStart = at;
        while (at < text.size() && blank(text[at])) ++at;
        std::string field;
        bool bad = false;
        if (at < text.size() && text[at] == '"') {
            for (++at; at < text.size(); ++at) {
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        field += '"';
                        ++at;
                        continue;
                    }
                    break;
                }
                field += text[at];
            }
            ++at;
            while (at < text.size() && blank(text[at])) ++at;
            if (at < text.size() && text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
            bad = at < text.size() && text[at] != delimiter && text[at] != '\n';
        } else {
            if (asWritten) at = fieldStart;
            while (at < text.size() && text[at] != delimiter && text[at] != '\n') field += text[at++];
            if (!field.empty() && field.back() == '\r' && (at >= text.size() || text[at] == '\n')) field.pop_back();
            while (!asWritten && !field.empty() && blank(field.back())) field.pop_back();
        }
        if (bad) {
            while (at < text.size() && text[at] != '\n') ++at;
        } else {
            record.push_back(field);
        }
        if (at >= text.size() || text[at] == '\n') {
            records.insert(record);
            record.clear();
        }
        ++at;  // past the delimiter or the line end
    }
    if (!record.empty()) records.insert(record);
    return records;
}

// Whether the input ends inside a quoted field, split as inputRecords
// splits it (a record whose quotes are wrong ends at its line's end).
bool endsInsideQuotes(std::string_view text, char delimiter) {
    const auto blank = [delimiter](char c) { return (c == ' ' || c == '\t') && c != delimiter; };
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && blank(text[at])) ++at;
        if (at < text.size() && text[at] == '"') {
            for (++at;; ++at) {
                if (at >= text.size()) return true;
                if (text[at] != '"') continue;
                if (at + 1 < text.size() && text[at + 1] == '"') {
                    ++at;
                    continue;
                }
                break;
            }
            ++at;
            while (at < text.size() && blank(text[at])) ++at;
            const bool lineEnd = at < text.size() && (text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() ||
                                                                                        text[at + 1] == '\n')));
            if (at < text.size() && text[at] != delimiter && !lineEnd) {
                while (at < text.size() && text[at] != '\n') ++at;  // bad: the record ends with its line
            }
        } else {
            while (at < text.size() && text[at] != delimiter && text[at] != '\n') ++at;
        }
        ++at;  // past the delimiter or the line end
    }
    return false;
}

// A history's price: digits with at most one point, read as textToNumber
// reads it; nothing else.
void checkPrice(std::string_view text) {
    kestrune::BadRow why;
    why.problem = kestrune::Problem::RowTooLong;  // none that readPrice tells
    const std::optional<double> value = readPrice(text, High, why);
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto points = std::count(text.begin(), text.end(), '.');
    const bool plain = digits > 0 && points <= 1 && static_cast<std::size_t>(digits + points) == text.size();
    require(!value || plain, "a price read from a text that is not digits with at most one point");
    if (plain) {
        const std::optional<double> expected = textToNumber(text);
        require(value.has_value() == expected.has_value(), "a plain price read as the number rule reads it");
        require(!value || *value == *expected, "a plain price's value that of the number rule");
    } else {
        require(why.problem == kestrune::Problem::MissingPrice || why.problem == kestrune::Problem::NotAPrice,
                "a text that is no price refused with its reason");
    }
}

// Every field of every record of the input.
std::set<std::string> inputFields(std::string_view text, char delimiter) {
    std::set<std::string> fields;
    for (const std::vector<std::string>& record : inputRecords(text, delimiter)) fields.insert(record.begin(), record.end());
    return fields;
}

// The order of slash dates that the dates written tell, where one does.
std::optional<DateOrder> toldOrder(const std::vector<std::vector<std::string>>& records, std::size_t dateAt) {
    bool ambiguous = false;
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (dateAt >= records[i].size()) continue;
        const std::optional<DateOrder> told = slashDateOrder(splitDateTime(fields_detail::trimmed(records[i][dateAt])).date);
        if (told && *told != DateOrder::Unknown) return told;
        ambiguous = ambiguous || told.has_value();
    }
    // Either way: the rows that told the order were not written.
    if (ambiguous) return std::nullopt;
    return DateOrder::Unknown;
}

// A row's date, and its seconds: from a time column's text, or from the
// date column's where it holds the time too.
std::optional<std::pair<DayNumber, int>> dayAndSeconds(std::string_view date, const std::string* time,
                                                       DateOrder order) {
    if (!time) {
        const std::optional<BarDateTime> read = readDateTime(date, order);
        if (!read) return std::nullopt;
        return std::pair(read->day, read->seconds);
    }
    const std::optional<DayNumber> day = readDate(date, order);
    const std::optional<int> seconds = time->empty() ? std::optional<int>(0) : readTimeOfDay(*time);
    if (!day || !seconds) return std::nullopt;
    return std::pair(*day, *seconds);
}

// Rows of periods: dates and times as a period's first row has them, and
// the periods one after the other.
void checkPeriodRows(const std::vector<std::vector<std::string>>& records, const BatchOptions& options) {
    const bool hasTime = records.front().size() > 1 && records.front()[1] == "time";
    const std::optional<DateOrder> order = toldOrder(records, 0);
    if (!order) return;
    std::optional<std::int32_t> lastKey;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const std::vector<std::string>& record = records[i];
        const auto read = dayAndSeconds(record[0], hasTime ? &record[1] : nullptr, *order);
        require(read.has_value(), "period rows: the date and time of a row taken");
        const auto [date, seconds] = *read;
        const DayNumber session = date + (options.dayStartSeconds > 0 && seconds >= options.dayStartSeconds);
        const std::int32_t key = periodKey(options.period, session);
        require(!lastKey || key > *lastKey, "period rows: oldest first, each period once");
        lastKey = key;
        if (periodHasLabel(options.period)) {
            char label[kMaxPeriodLabelLength];
            const std::size_t length = writePeriodLabel(options.period, session, label);
            require(record[hasTime ? 2 : 1] == std::string_view(label, length), "period rows: the label");
        }
    }
}

std::vector<std::string> withoutTrailingEmpties(std::vector<std::string> fields) {
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return fields;
}

// The reports of bad rows, leaving out those about periods: levels that
// overflow, and Woodie's last period.
std::set<std::string> badRowReports(std::string_view errors) {
    std::set<std::string> lines;
    for (const std::string_view message : linesOf(errors)) {
        const std::size_t colon = message.find(": ");
        if (colon == std::string_view::npos || message.starts_with("kestrune-levels: ")) continue;
        const std::string_view reason = message.substr(colon + 2);
        if (reason.starts_with("prices too large to calculate") || reason.starts_with("no row: ")) continue;
        lines.emplace(message);
    }
    return lines;
}

// --every-bar on the input just run with --period, whose output records
// are `periodRecords` and reports `periodErrors`.
void checkEveryBar(std::string_view input, BatchOptions options, std::size_t maxLineLength,
                   const std::vector<std::vector<std::string>>& periodRecords, std::string_view periodErrors,
                   const MemoryFile& inputFile,
                   const MemoryFile& outputFile, const MemoryFile& errorFile) {
    options.everyBar = true;
    const int out = outputFile.holding({}), err = errorFile.holding({});
    const int status = runCsvBatchOn(
        options, {.input = inputFile.holding(input), .output = out, .errors = err, .maxRecordLength = maxLineLength});
    const std::string output = contents(out), errors = contents(err);
    require(status == 0 || status == 1 || status == 2, "every bar: exit status 0, 1 or 2");
    require(status != 2 || output.empty(), "every bar: nothing written with status 2");
    const std::vector<std::vector<std::string>> records = csvRecords(output);
    if (records.empty()) return;
    for (const auto& record : records) require(record.size() == records.front().size(), "every bar: the header's fields");
    const std::size_t levels = levelNames(options.method).size() + 1;
    require(records.front().size() > levels && records.front().back() == "Status", "every bar: the header");
    if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
    const std::vector<std::string_view> lines = linesOf(input);
    require(records.size() <= lines.size() + 1, "every bar: no more rows than lines");
    const bool anyTooLong = std::any_of(lines.begin(), lines.end(),
                                        [&](std::string_view line) { return line.size() > maxLineLength; });
    if (!anyTooLong) {
        std::string_view firstLine;
        for (const std::string_view line : lines) {
            if (!isBlank(line)) {
                firstLine = line;
                break;
            }
        }
        std::set<std::vector<std::string>> inputs;
        for (const auto& record : inputRecords(input, guessDelimiter(firstLine), true)) {
            inputs.insert(withoutTrailingEmpties(record));
        }
        for (std::size_t i = 1; i < records.size(); ++i) {
            std::vector<std::string> leading(records[i].begin(), records[i].end() - static_cast<std::ptrdiff_t>(levels));
            require(inputs.contains(withoutTrailingEmpties(std::move(leading))), "every bar: a row's fields are a record's");
        }
    }
    // A row here may be bad where --period takes it: with more fields than
    // the header, or a field past those needed whose quotes are wrong. Then
    // the periods (and the order judged) may differ; else the same rows
    // are bad, for the same reasons.
    const std::set<std::string> badHere = badRowReports(errors), badThere = badRowReports(periodErrors);
    if (!std::includes(badThere.begin(), badThere.end(), badHere.begin(), badHere.end())) return;
    require(badHere == badThere, "every bar: the rows bad with --period bad here too");
    // The period of each bar, by the header's date and time columns (the
    // last of each name, as the header is read), and --period's levels by
    // period.
    // (A date and time in one column stand for both where no date is
    // named, and so does a time named alone.)
    int dateAt = -1, timeAt = -1, dateTimeAt = -1;
    for (std::size_t i = 0; i + levels < records.front().size(); ++i) {
        const Column column = columnNamed(records.front()[i]);
        if (column == Column::Date) dateAt = static_cast<int>(i);
        if (column == Column::Time) timeAt = static_cast<int>(i);
        if (column == Column::DateTime) dateTimeAt = static_cast<int>(i);
    }
    if (dateAt < 0) {
        dateAt = dateTimeAt >= 0 ? dateTimeAt : timeAt;
        timeAt = -1;
    }
    require(dateAt >= 0, "every bar: a date column");
    const std::optional<DateOrder> order = toldOrder(records, static_cast<std::size_t>(dateAt));
    if (!order) return;
    // (A field as written keeps its blanks; its value is read without.)
    const auto keyOf = [&](const std::string& dateText, const std::string* timeText) {
        const std::string time = timeText ? std::string(fields_detail::trimmed(*timeText)) : std::string();
        const auto read = dayAndSeconds(fields_detail::trimmed(dateText), timeText ? &time : nullptr, *order);
        require(read.has_value(), "every bar: the date and time of a row taken");
        const auto [day, seconds] = *read;
        return periodKey(options.period, day + (options.dayStartSeconds > 0 && seconds >= options.dayStartSeconds));
    };
    std::map<std::int32_t, std::vector<std::string>> periodLevels;
    if (!periodRecords.empty()) {
        const bool periodHasTime = periodRecords.front().size() > 1 && periodRecords.front()[1] == "time";
        for (std::size_t i = 1; i < periodRecords.size(); ++i) {
            const auto& row = periodRecords[i];
            periodLevels[keyOf(row[0], periodHasTime ? &row[1] : nullptr)].assign(row.end() - static_cast<std::ptrdiff_t>(levels), row.end());
        }
    }
    const std::vector<std::string> noLevels(levels);
    std::optional<std::int32_t> current, before;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const auto& row = records[i];
        const std::int32_t key = keyOf(row[static_cast<std::size_t>(dateAt)],
                                       timeAt >= 0 ? &row[static_cast<std::size_t>(timeAt)] : nullptr);
        require(!current || key >= *current, "every bar: the periods oldest first");
        if (key != current) {
            before = current;
            current = key;
        }
        const std::vector<std::string> tail(row.end() - static_cast<std::ptrdiff_t>(levels), row.end());
        const auto found = before ? periodLevels.find(*before) : periodLevels.end();
        require(tail == (found != periodLevels.end() ? found->second : noLevels),
                "every bar: the levels of --period's row for the period before");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    constexpr Method kMethods[] = {Method::Classic, Method::Fibonacci, Method::Woodie, Method::DeMark, Method::Cpr};
    constexpr Precision kPrecisions[] = {Precision::Auto, Precision::Two, Precision::Four};
    constexpr Period kPeriods[] = {Period::Bar, Period::Day, Period::Week, Period::Month, Period::Quarter, Period::Year};
    constexpr int kDayStarts[] = {0, 17 * 3600, 60};
    const BatchOptions options{.method = kMethods[data[0] % 5],
                               .precision = kPrecisions[data[0] / 5 % 3],
                               .period = kPeriods[data[0] / 15 % 6],
                               .dayStartSeconds = kDayStarts[data[0] / 90 % 3]};
    const std::size_t maxLineLength = 8 + data[1];
    std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

    static const MemoryFile inputFile, outputFile, errorFile;
    const int out = outputFile.holding({}), err = errorFile.holding({});
    const int status = runCsvBatchOn(
        options, {.input = inputFile.holding(input), .output = out, .errors = err, .maxRecordLength = maxLineLength});
    const std::string output = contents(out), errors = contents(err);
    if (options.period != Period::Bar) {
        checkEveryBar(input, options, maxLineLength, csvRecords(output), errors, inputFile, outputFile, errorFile);
    }

    require(status == 0 || status == 1 || status == 2, "exit status 0, 1 or 2");
    if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
    const std::vector<std::string_view> lines = linesOf(input);
    for (const std::string_view line : lines) {
        checkPrice(line);
        checkPrice(line.substr(0, line.find(',')));
    }
    bool anyBadRow = false;
    const std::set<std::uint64_t> reported = reportedLines(errors, status, lines.size(), anyBadRow);
    const std::vector<std::vector<std::string>> records = csvRecords(output);
    if (!records.empty()) checkHeader(records.front(), options);
    for (const auto& record : records) require(record.size() == records.front().size(), "csv: the header's fields");
    // (A line past the limit is skipped unread: where it stands inside
    // quotes, the split here cannot follow.)
    const bool anyTooLong = std::any_of(lines.begin(), lines.end(),
                                        [&](std::string_view line) { return line.size() > maxLineLength; });
    if (records.size() > 1 && records.front().front() == "date" && !anyTooLong) {
        std::string_view firstLine;
        // The delimiter is guessed from the first line read that is not blank.
        for (const std::string_view line : linesOf(input)) {
            if (line.size() <= maxLineLength && !isBlank(line)) {
                firstLine = line;
                break;
            }
        }
        const std::set<std::string> fields = inputFields(input, guessDelimiter(firstLine));
        for (std::size_t i = 1; i < records.size(); ++i) {
            require(fields.contains(records[i].front()), "every row's date is a field of the input");
        }
    }
    if (status == 2) return 0;  // unreadable, or a needed column missing
    if (!anyTooLong) {
        std::string_view firstLine;
        for (const std::string_view line : lines) {
            if (!isBlank(line)) {
                firstLine = line;
                break;
            }
        }
        if (endsInsideQuotes(input, guessDelimiter(firstLine))) {
            require(status == 1 && (errors.find(": a quoted field is not closed\n") != std::string::npos ||
                                    errors.find(": record too long\n") != std::string::npos),
                    "a quoted field the input ends in is reported");
        }
    }

    require(status == (anyBadRow ? 1 : 0), "status 1 exactly when a row was bad");
    std::size_t blank = 0;
    const bool anyQuote = input.find('"') != std::string_view::npos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (reported.contains(i + 1)) continue;
        require(anyQuote || lines[i].size() <= maxLineLength, "a line past the limit is reported");
        blank += isBlank(lines[i]);
    }
    const std::size_t rows = records.empty() ? 0 : records.size() - 1;
    require(!records.empty() || anyQuote || blank + reported.size() == lines.size(), "a header once a line is read");
    if (options.period != Period::Bar) {
        require(anyQuote || blank + reported.size() + rows <= lines.size(), "no more periods than rows grouped");
        if (!records.empty()) checkPeriodRows(records, options);
        return 0;
    }
    const std::size_t accounted = blank + reported.size() + rows;
    require(anyQuote || (accounted <= lines.size() && lines.size() - accounted <= 1),
            "every line one row, report or blank");
    return 0;
}
