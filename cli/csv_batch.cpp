#include "csv_batch.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>

#include "line_reader.h"
#include "number_rules.h"
#include "output_buffer.h"
#include "progress_line.h"

namespace kestrune {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadRows = 1;
constexpr int kExitIoError = 2;
constexpr int kExitInterrupted = 130;

volatile std::sig_atomic_t interrupted = 0;
extern "C" void onInterrupt(int) { interrupted = 1; }

enum Price : std::size_t { Open, High, Low, Close, kPriceCount };
constexpr std::array<std::string_view, kPriceCount> kPriceColumnNames = {"open", "high", "low", "close"};

struct Columns {
    char delimiter = ',';
    int date = -1;
    int time = -1;
    std::array<int, kPriceCount> prices{-1, -1, -1, -1};
    int count = 0;  // fields a row needs
};

bool needsTrimming(std::string_view field) {
    if (field.empty()) return false;
    const auto special = [](char c) { return c == ' ' || c == '\t' || c == '"'; };
    return special(field.front()) || special(field.back());
}

std::string_view trimmed(std::string_view field) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
    return field;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerCase[i]) return false;
    }
    return true;
}

char detectDelimiter(std::string_view line) {
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    for (const char c : line) {
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    if (tabs > commas && tabs >= semicolons) return '\t';
    if (semicolons > commas) return ';';
    return ',';
}

// Calls `visit(index, field)` for each field until it returns false.
template <typename Visit>
void forEachField(std::string_view line, char delimiter, Visit&& visit) {
    const char* cursor = line.data();
    const char* const end = cursor + line.size();
    for (int index = 0;; ++index) {
        const char* const start = cursor;
        while (cursor < end && *cursor != delimiter) ++cursor;
        std::string_view field(start, static_cast<std::size_t>(cursor - start));
        if (needsTrimming(field)) field = trimmed(field);
        if (!visit(index, field) || cursor == end) return;
        ++cursor;
    }
}

void finishColumns(Columns& columns) {
    columns.count = std::max(columns.date, columns.time) + 1;
    for (const int price : columns.prices) columns.count = std::max(columns.count, price + 1);
}

// A header names at least one known column and holds no number.
std::optional<Columns> headerColumns(std::string_view line) {
    Columns columns;
    columns.delimiter = detectDelimiter(line);
    bool named = false, numeric = false;
    forEachField(line, columns.delimiter, [&](int index, std::string_view field) {
        if (!field.empty() && (field[0] == '.' || (field[0] >= '0' && field[0] <= '9'))) numeric = true;
        if (equalsIgnoringCase(field, "date")) columns.date = index, named = true;
        if (equalsIgnoringCase(field, "time")) columns.time = index, named = true;
        for (std::size_t price = 0; price < kPriceCount; ++price) {
            if (equalsIgnoringCase(field, kPriceColumnNames[price])) columns.prices[price] = index, named = true;
        }
        return true;
    });
    if (!named || numeric) return std::nullopt;
    finishColumns(columns);
    return columns;
}

// The trading terminal's history export: date,time,open,high,low,close,volume.
Columns terminalColumns(char delimiter) {
    Columns columns;
    columns.delimiter = delimiter;
    columns.date = 0;
    columns.time = 1;
    columns.prices = {2, 3, 4, 5};
    finishColumns(columns);
    return columns;
}

// What the price fields accept: digits and points.
bool isPriceText(std::string_view text) {
    for (const char c : text) {
        if (c != '.' && (c < '0' || c > '9')) return false;
    }
    return true;
}

class Batch {
public:
    Batch(const BatchOptions& options, OutputBuffer& out) : options_(options), out_(out) {}

    bool start(std::string_view firstLine, std::uint64_t lineNumber);
    void row(std::string_view line, std::uint64_t lineNumber);
    void finish();
    void reportTooLong(std::uint64_t lineNumber) { bad(lineNumber, "line too long"); }
    bool anyBad() const { return badRows_ > 0; }
    std::uint64_t rows() const { return rows_; }

private:
    struct Fields {
        std::string_view date, time;
        std::array<std::string_view, kPriceCount> prices;
    };
    struct Pending {
        bool present = false;
        std::uint64_t lineNumber = 0;
        std::string date, time;
        Bar bar;
    };

    void writeHeader();
    std::optional<double> readPrice(const Fields& fields, std::size_t price, std::uint64_t lineNumber, bool report);
    bool readBar(const Fields& fields, std::uint64_t lineNumber, Bar& bar);
    void woodieRow(const Fields& fields, std::uint64_t lineNumber);
    void writeRow(std::string_view date, std::string_view time, const Bar& bar, std::uint64_t lineNumber);
    void putField(std::string_view text);
    void bad(std::uint64_t lineNumber, std::string_view reason);

    const BatchOptions& options_;
    OutputBuffer& out_;
    Columns columns_;
    Pending pending_;  // woodie: the bar waiting for the next bar's open
    std::uint64_t badRows_ = 0;
    std::uint64_t rows_ = 0;
};

bool Batch::start(std::string_view firstLine, std::uint64_t lineNumber) {
    const std::optional<Columns> header = headerColumns(firstLine);
    columns_ = header ? *header : terminalColumns(detectDelimiter(firstLine));
    const bool needsOpen = methodNeedsOpen(options_.method);
    for (std::size_t price = needsOpen ? Open : High; price < kPriceCount; ++price) {
        if (columns_.prices[price] < 0) {
            std::cerr << "kestrune-levels: the header names no '" << kPriceColumnNames[price] << "' column"
                      << (price == Open ? " (" + std::string(methodName(options_.method)) + " needs the open)" : "")
                      << '\n';
            return false;
        }
    }
    writeHeader();
    if (!header) row(firstLine, lineNumber);
    return true;
}

void Batch::writeHeader() {
    out_.reserveRow(512);
    bool first = true;
    auto column = [&](std::string_view name) {
        if (!first) out_.put(',');
        out_.put(name);
        first = false;
    };
    if (columns_.date >= 0) column("date");
    if (columns_.time >= 0) column("time");
    for (const std::string_view name : levelNames(options_.method)) column(name);
    column("Status");
    out_.put('\n');
}

void Batch::bad(std::uint64_t lineNumber, std::string_view reason) {
    ++badRows_;
    std::cerr << lineNumber << ": " << reason << '\n';
}

std::optional<double> Batch::readPrice(const Fields& fields, std::size_t price, std::uint64_t lineNumber,
                                       bool report) {
    const std::string_view text = fields.prices[price];
    // Digits and one point: a price text, read at once.
    if (const std::optional<double> plain = readPlainDecimal(text)) return plain;
    const std::string_view column = kPriceColumnNames[price];
    if (text.empty()) {
        if (report) bad(lineNumber, std::string("missing ").append(column).append(" price"));
        return std::nullopt;
    }
    if (!isPriceText(text)) {
        if (report) {
            bad(lineNumber, std::string("'").append(text).append("' in the ").append(column).append(" column is not a price"));
        }
        return std::nullopt;
    }
    const std::optional<double> value = textToNumber(text);
    if (!value && report) bad(lineNumber, "prices too large to calculate");
    return value;
}

bool Batch::readBar(const Fields& fields, std::uint64_t lineNumber, Bar& bar) {
    const std::array<double*, kPriceCount> targets = {&bar.open, &bar.high, &bar.low, &bar.close};
    for (std::size_t price = methodNeedsOpen(options_.method) ? Open : High; price < kPriceCount; ++price) {
        const std::optional<double> value = readPrice(fields, price, lineNumber, true);
        if (!value) return false;
        *targets[price] = *value;
    }
    return true;
}

void Batch::putField(std::string_view text) {
    // A comma-separated input's fields hold no comma.
    const bool plain = std::memchr(text.data(), '"', text.size()) == nullptr &&
                       (columns_.delimiter == ',' || std::memchr(text.data(), ',', text.size()) == nullptr);
    if (plain) {
        out_.put(text);
        return;
    }
    out_.put('"');
    for (const char c : text) {
        if (c == '"') out_.put('"');
        out_.put(c);
    }
    out_.put('"');
}

void Batch::writeRow(std::string_view date, std::string_view time, const Bar& bar, std::uint64_t lineNumber) {
    out_.reserveRow(2 * (date.size() + time.size()) + 4 + kMaxLevelRowLength + 1);
    const std::size_t rowStart = out_.mark();
    if (columns_.date >= 0) {
        putField(date);
        out_.put(',');
    }
    if (columns_.time >= 0) {
        putField(time);
        out_.put(',');
    }
    const std::optional<std::size_t> length =
        writeLevelRow(options_.method, bar, options_.precision, ',', out_.cursor());
    if (!length) {
        out_.dropTo(rowStart);  // take back the date and time
        bad(lineNumber, "prices too large to calculate");
        return;
    }
    out_.advance(*length);
    out_.put('\n');
    ++rows_;
}

void Batch::row(std::string_view line, std::uint64_t lineNumber) {
    if (line.empty() || (needsTrimming(line) && trimmed(line).empty())) return;  // blank lines are allowed
    Fields fields;
    int seen = 0;
    forEachField(line, columns_.delimiter, [&](int index, std::string_view field) {
        if (index == columns_.date) fields.date = field;
        if (index == columns_.time) fields.time = field;
        for (std::size_t price = 0; price < kPriceCount; ++price) {
            if (index == columns_.prices[price]) fields.prices[price] = field;
        }
        seen = index + 1;
        return seen < columns_.count;
    });
    if (seen < columns_.count) {
        bad(lineNumber, "missing field: " + std::to_string(seen) + " of " + std::to_string(columns_.count));
        return;
    }
    if (options_.method == Method::Woodie) {
        woodieRow(fields, lineNumber);
        return;
    }
    Bar bar;
    if (readBar(fields, lineNumber, bar)) writeRow(fields.date, fields.time, bar, lineNumber);
}

// Woodie levels are for the session that opens next: each bar's row waits
// for the following bar's open.
void Batch::woodieRow(const Fields& fields, std::uint64_t lineNumber) {
    Bar bar;
    const bool valid = readBar(fields, lineNumber, bar);
    if (pending_.present) {
        const std::optional<double> nextOpen = readPrice(fields, Open, lineNumber, false);
        if (nextOpen) {
            Bar levelsBar = pending_.bar;
            levelsBar.open = *nextOpen;
            writeRow(pending_.date, pending_.time, levelsBar, pending_.lineNumber);
        } else {
            std::cerr << pending_.lineNumber << ": no row: the bar that follows has no open price\n";
        }
    }
    pending_.present = valid;
    if (!valid) return;
    pending_.lineNumber = lineNumber;
    pending_.date.assign(fields.date);
    pending_.time.assign(fields.time);
    pending_.bar = bar;
}

void Batch::finish() {
    if (pending_.present) {
        std::cerr << pending_.lineNumber << ": no row: woodie levels need the open of the bar that follows\n";
    }
}

int openInput(const std::string& path) {
    if (path.empty() || path == "-") return STDIN_FILENO;
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

int runCsvBatch(const BatchOptions& options) {
    const int fd = openInput(options.path);
    if (fd < 0) {
        std::cerr << "kestrune-levels: cannot read '" << options.path << "': " << std::strerror(errno) << '\n';
        return kExitIoError;
    }
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    LineReader lines(fd);
    OutputBuffer out(STDOUT_FILENO);
    Batch batch(options, out);
    ProgressLine progress(fd, STDERR_FILENO);
    bool started = false;
    std::string_view line;
    LineReader::Status status = LineReader::Status::End;
    while (!interrupted && !out.failed() && (status = lines.next(line)) != LineReader::Status::End &&
           status != LineReader::Status::Error) {
        if (status == LineReader::Status::TooLong) {
            batch.reportTooLong(lines.lineNumber());
            continue;
        }
        if (!started) {
            if (trimmed(line).empty()) continue;
            if (!batch.start(line, lines.lineNumber())) return kExitIoError;
            started = true;
        } else {
            batch.row(line, lines.lineNumber());
        }
        progress.update(lines.bytesConsumed(), batch.rows());
    }
    if (!interrupted) batch.finish();
    progress.finish();
    const bool readFailed = !interrupted && status == LineReader::Status::Error;
    if (!out.flush() || readFailed) {
        std::cerr << "kestrune-levels: " << (readFailed ? "reading the input" : "writing the output")
                  << " failed: " << std::strerror(errno) << '\n';
        return kExitIoError;
    }
    if (fd != STDIN_FILENO) ::close(fd);
    if (interrupted) return kExitInterrupted;
    return batch.anyBad() ? kExitBadRows : kExitOk;
}

}  // namespace kestrune
