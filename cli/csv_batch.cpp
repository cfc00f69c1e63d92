#include "csv_batch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bar_dates.h"
#include "byte_words.h"
#include "column_names.h"
#include "line_reader.h"
#include "number_rules.h"
#include "output_buffer.h"
#include "period_grouping.h"
#include "platform.h"
#include "progress_line.h"

namespace kestrune {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadRows = 1;
constexpr int kExitIoError = 2;

// "date,time,period," and a line end around the longest row of levels and
// status.
constexpr std::size_t kMaxHeaderLength = kMaxLevelRowLength + 18;

enum Price : std::size_t { Open, High, Low, Close, kPriceCount };
constexpr std::array<std::string_view, kPriceCount> kPriceColumnNames = {"open", "high", "low", "close"};

struct Columns {
    char delimiter = ',';
    int date = -1;
    int time = -1;
    std::array<int, kPriceCount> prices{-1, -1, -1, -1};
    int count = 0;  // fields a row needs
};

// Two texts of at most 16 characters alike, by two words each.
bool sameShortText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() < 8 || a.size() > 16) return a == b;
    std::array<std::uint64_t, 4> words;
    std::memcpy(&words[0], a.data(), 8);
    std::memcpy(&words[1], a.data() + a.size() - 8, 8);
    std::memcpy(&words[2], b.data(), 8);
    std::memcpy(&words[3], b.data() + b.size() - 8, 8);
    return words[0] == words[2] && words[1] == words[3];
}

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

// Nothing but spaces and tabs, or an empty quoted field: a line to skip.
bool isBlankLine(std::string_view line) { return line.empty() || (needsTrimming(line) && trimmed(line).empty()); }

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

// Bit i set where line[i] is `wanted`, for a line of up to 64 bytes; eight
// bytes at a time, each word's high bits gathered into one byte by a
// multiplication whose partial products never overlap.
std::uint64_t bytePositions(std::string_view line, char wanted) {
    const std::uint64_t pattern = kEachByte * static_cast<unsigned char>(wanted);
    const auto positionsInWord = [&](std::size_t at) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + at, sizeof word);
        return (((zeroBytes(word ^ pattern) >> 7) * 0x0102040810204080u) >> 56) << at;
    };
    std::uint64_t positions = 0;
    if (std::endian::native == std::endian::little && line.size() >= 8) {
        std::size_t i = 0;
        for (; i + 8 <= line.size(); i += 8) positions |= positionsInWord(i);
        // The last eight bytes, overlapping the words before.
        if (i < line.size()) positions |= positionsInWord(line.size() - 8);
        return positions;
    }
    for (std::size_t i = 0; i < line.size(); ++i) positions |= std::uint64_t{line[i] == wanted} << i;
    return positions;
}

// What is wrong with the quotes of a line, if anything.
enum class Quoting { Sound, NotClosed, TextAfterClosing };

std::string_view quotingProblem(Quoting quoting) {
    return quoting == Quoting::NotClosed ? "a quoted field is not closed" : "text after the closing quote of a field";
}

// Whether a field, blanks aside, opens with a quote.
bool opensWithQuote(std::string_view field) {
    const std::size_t first = field.find_first_not_of(" \t");
    return first != std::string_view::npos && field[first] == '"';
}

// Splits the rest of a line from the field at `index`, which starts at
// `at`. A field may be quoted, as RFC 4180 has it, and then holds the
// delimiter and doubled quotes, each standing for one; a quote inside an
// unquoted field is data. A quoted field's text is copied to `unquoted`,
// which is given room for the whole line first, so that every field's view
// stays valid until the next line.
template <typename Visit>
Quoting forEachQuotedField(std::string_view line, char delimiter, std::string& unquoted, Visit&& visit,
                           std::size_t index, std::size_t at) {
    unquoted.clear();
    unquoted.reserve(line.size());
    const auto blank = [delimiter](char c) { return (c == ' ' || c == '\t') && c != delimiter; };
    const auto skipBlanks = [&](std::size_t from) {
        while (from < line.size() && blank(line[from])) ++from;
        return from;
    };
    for (;; ++index) {
        at = skipBlanks(at);
        std::string_view field;
        if (at < line.size() && line[at] == '"') {
            const std::size_t start = unquoted.size();
            for (++at;; at += 2) {
                const std::size_t quote = line.find('"', at);
                if (quote == std::string_view::npos) return Quoting::NotClosed;
                unquoted.append(line.substr(at, quote - at));
                at = quote;
                if (at + 1 >= line.size() || line[at + 1] != '"') break;
                unquoted.push_back('"');
            }
            field = std::string_view(unquoted).substr(start);
            at = skipBlanks(at + 1);
            if (at < line.size() && line[at] != delimiter) return Quoting::TextAfterClosing;
        } else {
            const std::size_t end = std::min(line.find(delimiter, at), line.size());
            field = line.substr(at, end - at);
            while (!field.empty() && blank(field.back())) field.remove_suffix(1);
            at = end;
        }
        if (!visit(static_cast<int>(index), field) || at >= line.size()) return Quoting::Sound;
        ++at;  // past the delimiter
    }
}

// Calls `visit(index, field)` for each field until it returns false. Up to
// the first field that opens with a quote, the fields are the text between
// the delimiters; from there on, the quotes decide (through `unquoted`).
template <typename Visit>
Quoting forEachField(std::string_view line, char delimiter, std::string& unquoted, Visit&& visit) {
    std::optional<std::pair<int, std::size_t>> quotedFrom;  // index and start
    const auto visitField = [&](int index, std::size_t start, std::size_t end) {
        std::string_view field(line.data() + start, end - start);
        if (needsTrimming(field)) {
            if (opensWithQuote(field)) {
                quotedFrom.emplace(index, start);
                return false;
            }
            field = trimmed(field);
        }
        return visit(index, field);
    };
    const auto splitAtDelimiters = [&] {
        if (line.size() <= 64) {
            std::uint64_t delimiters = bytePositions(line, delimiter);
            for (int index = 0, start = 0;; ++index) {
                const int end = delimiters != 0 ? std::countr_zero(delimiters) : static_cast<int>(line.size());
                if (!visitField(index, static_cast<std::size_t>(start), static_cast<std::size_t>(end)) ||
                    delimiters == 0) {
                    return;
                }
                delimiters &= delimiters - 1;
                start = end + 1;
            }
        }
        for (std::size_t index = 0, start = 0;; ++index) {
            const std::size_t found = line.find(delimiter, start);
            const std::size_t end = found == std::string_view::npos ? line.size() : found;
            if (!visitField(static_cast<int>(index), start, end) || found == std::string_view::npos) return;
            start = end + 1;
        }
    };
    splitAtDelimiters();
    if (!quotedFrom) return Quoting::Sound;
    return forEachQuotedField(line, delimiter, unquoted, visit, static_cast<std::size_t>(quotedFrom->first),
                              quotedFrom->second);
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
    std::string unquoted;
    const Quoting quoting = forEachField(line, columns.delimiter, unquoted, [&](int index, std::string_view field) {
        if (!field.empty() && (field[0] == '.' || (field[0] >= '0' && field[0] <= '9'))) numeric = true;
        switch (columnNamed(field)) {
            case Column::Date: columns.date = index; break;
            case Column::Time: columns.time = index; break;
            case Column::Open: columns.prices[Open] = index; break;
            case Column::High: columns.prices[High] = index; break;
            case Column::Low: columns.prices[Low] = index; break;
            case Column::Close: columns.prices[Close] = index; break;
            case Column::Other: return true;
        }
        named = true;
        return true;
    });
    if (!named || numeric || quoting != Quoting::Sound) return std::nullopt;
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
    Batch(const BatchOptions& options, OutputBuffer& out, ProgressLine& messages)
        : options_(options), out_(out), messages_(messages) {}

    bool start(std::string_view firstLine, std::uint64_t lineNumber);
    void row(std::string_view line, std::uint64_t lineNumber);
    void finish();
    void reportTooLong(std::uint64_t lineNumber) {
        bad(lineNumber, "line too long");
        dropPendingWithoutOpen();
    }
    bool anyBad() const { return badRows_ > 0; }
    // For the progress line: rows written, or with periods the rows grouped.
    std::uint64_t rows() const { return grouping_ ? rowsGrouped_ : rows_; }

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
    void dropPendingWithoutOpen();
    bool sessionOf(const Fields& fields, std::uint64_t lineNumber, DayNumber& session);
    void periodRow(const Fields& fields, std::uint64_t lineNumber);
    void writePeriodRow(const PeriodBar& period, std::optional<double> nextOpen);
    void writeRow(std::string_view date, std::string_view time, const Bar& bar, std::uint64_t lineNumber,
                  std::string_view periodLabel = {});
    void putField(std::string_view text);
    void bad(std::uint64_t lineNumber, std::string_view reason);

    const BatchOptions& options_;
    OutputBuffer& out_;
    ProgressLine& messages_;
    Columns columns_;
    Pending pending_;  // woodie: the bar waiting for the next bar's open
    Fields fields_;  // the row being read
    std::string unquoted_;  // its quoted fields' text
    std::vector<std::string_view*> slotOfColumn_;  // where each column's field goes, if anywhere
    std::optional<PeriodGrouping> grouping_;
    // The last date read, since rows of one day repeat it.
    ShortText<kMaxDateTextLength> lastDateText_;
    std::optional<DayNumber> lastDate_;
    std::uint64_t badRows_ = 0;
    std::uint64_t rows_ = 0;
    std::uint64_t rowsGrouped_ = 0;
};

bool Batch::start(std::string_view firstLine, std::uint64_t lineNumber) {
    const std::optional<Columns> header = headerColumns(firstLine);
    columns_ = header ? *header : terminalColumns(detectDelimiter(firstLine));
    slotOfColumn_.assign(static_cast<std::size_t>(columns_.count), nullptr);
    const auto place = [&](int column, std::string_view& slot) {
        if (column >= 0) slotOfColumn_[static_cast<std::size_t>(column)] = &slot;
    };
    place(columns_.date, fields_.date);
    place(columns_.time, fields_.time);
    for (std::size_t price = 0; price < kPriceCount; ++price) place(columns_.prices[price], fields_.prices[price]);
    const bool needsOpen = methodNeedsOpen(options_.method);
    for (std::size_t price = needsOpen ? Open : High; price < kPriceCount; ++price) {
        if (columns_.prices[price] < 0) {
            const std::string needsOpenNote =
                price == Open ? " (" + std::string(methodName(options_.method)) + " needs the open)" : "";
            messages_.message("kestrune-levels: the header names no '" + std::string(kPriceColumnNames[price]) +
                              "' column" + needsOpenNote + "\n");
            return false;
        }
    }
    if (options_.period != Period::Bar) {
        if (columns_.date < 0) {
            messages_.message("kestrune-levels: the header names no 'date' column (--period groups rows by date)\n");
            return false;
        }
        grouping_.emplace(options_.period, [this](const PeriodBar& period, std::optional<double> nextOpen) {
            writePeriodRow(period, nextOpen);
        });
    }
    writeHeader();
    if (!header) row(firstLine, lineNumber);
    return true;
}

void Batch::writeHeader() {
    if (!out_.reserveRow(kMaxHeaderLength)) return;  // never: every buffer holds a header
    bool first = true;
    auto column = [&](std::string_view name) {
        if (!first) out_.put(',');
        out_.put(name);
        first = false;
    };
    if (columns_.date >= 0) column("date");
    if (columns_.time >= 0) column("time");
    if (periodHasLabel(options_.period)) column("period");
    for (const std::string_view name : levelNames(options_.method)) column(name);
    column("Status");
    out_.put('\n');
}

void Batch::bad(std::uint64_t lineNumber, std::string_view reason) {
    ++badRows_;
    messages_.message(std::to_string(lineNumber).append(": ").append(reason).append("\n"));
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
        if (readPlainDecimal(fields.prices[price], *targets[price])) continue;
        const std::optional<double> value = readPrice(fields, price, lineNumber, true);
        if (!value) return false;
        *targets[price] = *value;
    }
    return true;
}

// The most a field can take in the output: quoted, every character doubled.
std::size_t quotedLengthBound(std::string_view text) { return 2 * text.size() + 2; }

// A field that holds the delimiter, a quote or a line break is quoted, its
// quotes doubled.
void Batch::putField(std::string_view text) {
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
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

void Batch::writeRow(std::string_view date, std::string_view time, const Bar& bar, std::uint64_t lineNumber,
                     std::string_view periodLabel) {
    // With the commas after date, time and period label, and the line end.
    if (!out_.reserveRow(quotedLengthBound(date) + quotedLengthBound(time) + periodLabel.size() + 3 +
                         kMaxLevelRowLength + 1)) {
        bad(lineNumber, "row too long for the output");
        return;
    }
    const std::size_t rowStart = out_.mark();
    if (columns_.date >= 0) {
        putField(date);
        out_.put(',');
    }
    if (columns_.time >= 0) {
        putField(time);
        out_.put(',');
    }
    if (!periodLabel.empty()) {
        out_.put(periodLabel);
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
    if (isBlankLine(line)) return;
    Fields& fields = fields_;  // every column named is set again below
    int seen = 0;
    const Quoting quoting = forEachField(line, columns_.delimiter, unquoted_, [&](int index, std::string_view field) {
        if (std::string_view* const slot = slotOfColumn_[static_cast<std::size_t>(index)]) *slot = field;
        seen = index + 1;
        return seen < columns_.count;
    });
    if (quoting != Quoting::Sound) {
        bad(lineNumber, quotingProblem(quoting));
        dropPendingWithoutOpen();
        return;
    }
    if (seen < columns_.count) {
        bad(lineNumber, "missing field: " + std::to_string(seen) + " of " + std::to_string(columns_.count));
        dropPendingWithoutOpen();
        return;
    }
    if (grouping_) {
        periodRow(fields, lineNumber);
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
            dropPendingWithoutOpen();
        }
    }
    pending_.present = valid;
    if (!valid) return;
    pending_.lineNumber = lineNumber;
    pending_.date.assign(fields.date);
    pending_.time.assign(fields.time);
    pending_.bar = bar;
}

// A line that cannot be read still stands for the session after the
// waiting bar: that bar gets no row rather than the open of a later one.
void Batch::dropPendingWithoutOpen() {
    if (!pending_.present) return;
    messages_.message(std::to_string(pending_.lineNumber) + ": no row: the bar that follows has no open price\n");
    pending_.present = false;
}

// The day a row counts toward: its date, or the next day from the day's
// start on. False, reported, when the date or the time cannot be read.
bool Batch::sessionOf(const Fields& fields, std::uint64_t lineNumber, DayNumber& session) {
    if (!lastDate_ || !sameShortText(fields.date, lastDateText_.view())) {
        lastDate_ = readDate(fields.date);
        if (!lastDate_) {
            bad(lineNumber, fields.date.empty() ? std::string("missing date")
                                                : std::string("'").append(fields.date).append("' is not a date"));
            return false;
        }
        lastDateText_.assign(fields.date);
    }
    int seconds = 0;
    if (columns_.time >= 0 && !fields.time.empty() && !readTimeOfDay(fields.time, seconds)) {
        bad(lineNumber, std::string("'").append(fields.time).append("' is not a time of day"));
        return false;
    }
    const bool countsTowardNext = options_.dayStartSeconds > 0 && seconds >= options_.dayStartSeconds;
    session = *lastDate_ + countsTowardNext;
    return true;
}

void Batch::periodRow(const Fields& fields, std::uint64_t lineNumber) {
    DayNumber session = 0;
    Bar bar;
    if (!sessionOf(fields, lineNumber, session) || !readBar(fields, lineNumber, bar)) return;
    if (grouping_->add({.session = session, .bar = bar, .date = fields.date, .time = fields.time,
                        .lineNumber = lineNumber})) {
        ++rowsGrouped_;
    } else {
        const bool oldestFirst = grouping_->direction() == PeriodGrouping::Direction::OldestFirst;
        bad(lineNumber, std::string("'").append(fields.date).append("' is out of order: the history runs ")
                            .append(oldestFirst ? "oldest first" : "newest first"));
    }
}

void Batch::writePeriodRow(const PeriodBar& period, std::optional<double> nextOpen) {
    Bar bar = period.bar;
    if (options_.method == Method::Woodie) {
        if (!nextOpen) {
            messages_.message(std::to_string(period.lineNumber) +
                              ": no row: woodie levels need the open of the period that follows\n");
            return;
        }
        bar.open = *nextOpen;
    }
    std::array<char, kMaxPeriodLabelLength> label{};
    const std::size_t labelLength =
        periodHasLabel(options_.period) ? writePeriodLabel(options_.period, period.firstSession, label.data()) : 0;
    writeRow(period.date.view(), period.time.view(), bar, period.lineNumber, {label.data(), labelLength});
}

void Batch::finish() {
    if (grouping_) grouping_->finish();
    if (pending_.present) {
        messages_.message(std::to_string(pending_.lineNumber) +
                          ": no row: woodie levels need the open of the bar that follows\n");
    }
}

}  // namespace

std::size_t outputCapacityFor(std::size_t maxLineLength) {
    // Date and time are two fields of one line: together, quoted, at most
    // twice its length and four quotes.
    return 2 * maxLineLength + kMaxHeaderLength + 8;
}

int runCsvBatchOn(const BatchOptions& options, const BatchStreams& streams) {
    ProgressLine progress(streams.input, streams.errors);
    LineReader lines(streams.input, streams.maxLineLength);
    OutputBuffer out(streams.output, outputCapacityFor(streams.maxLineLength));
    Batch batch(options, out, progress);
    bool started = false;
    std::string_view line;
    LineReader::Status status = LineReader::Status::End;
    while (platform::interruptStatus() == 0 && !out.failed()) {
        status = lines.next(line);
        if (status == LineReader::Status::End || status == LineReader::Status::Error ||
            status == LineReader::Status::Interrupted) {
            break;
        }
        if (status == LineReader::Status::TooLong) {
            batch.reportTooLong(lines.lineNumber());
            continue;
        }
        if (!started) {
            if (isBlankLine(line)) continue;
            if (!batch.start(line, lines.lineNumber())) return kExitIoError;
            started = true;
        } else {
            batch.row(line, lines.lineNumber());
        }
        progress.update(lines.bytesConsumed(), batch.rows());
    }
    const int interrupted = platform::interruptStatus();
    if (interrupted == 0) batch.finish();
    progress.finish();
    const bool readFailed = interrupted == 0 && status == LineReader::Status::Error;
    if (readFailed) {
        progress.message(std::string("kestrune-levels: reading the input failed: ") + platform::lastErrorText() + "\n");
        out.flush();
        return kExitIoError;
    }
    if (!out.flush()) {
        progress.message(std::string("kestrune-levels: writing the output failed: ") + platform::lastErrorText() +
                         "\n");
        return kExitIoError;
    }
    if (interrupted != 0) return interrupted;
    return batch.anyBad() ? kExitBadRows : kExitOk;
}

int runCsvBatch(const BatchOptions& options) {
    const bool fromStandardInput = options.path.empty() || options.path == "-";
    const int fd = fromStandardInput ? platform::kStandardInput : platform::openForReading(options.path);
    if (fd < 0) {
        const std::string message =
            "kestrune-levels: cannot read '" + options.path + "': " + platform::lastErrorText() + "\n";
        platform::writeAll(platform::kStandardError, message.data(), message.size());
        return kExitIoError;
    }
    platform::installInterruptHandlers();
    const int status = runCsvBatchOn(options, {.input = fd,
                                               .output = platform::kStandardOutput,
                                               .errors = platform::kStandardError,
                                               .maxLineLength = LineReader::kMaxLineLength});
    if (!fromStandardInput) platform::closeFile(fd);
    return status;
}

}  // namespace kestrune
