/*
 * Opens a history file, lets HistoryFileReader run through it, and gathers in one FileResult what
 * comes back. FileSink plays both parts the reader needs: it listens for trouble with the file and
 * its header, and it receives the levels. A failure is put into words in the result rather than
 * thrown. The columns of the result grow together, one entry a row, with levelCount texts and
 * values beside each.
 */
#include "python/file_history.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "calc/pivot_methods.h"
#include "csv/csv_records.h"
#include "csv/line_reader.h"
#include "history_file/history_file_reader.h"
#include "output/report_words.h"
#include "platform/platform.h"
#include "python/level_text_columns.h"

namespace kestrune {
namespace {

// Gathers what the reader finds and the rows it makes.
class FileSink final : public RowSink, public HistoryFileListener {
public:
    FileSink(const HistoryOptions& options, FileResult& result) : options_(options), result_(result) {
        result_.levelCount = levelNames(options.method).size();
    }

    // The reader learns here where to send the rows of levels, and the answer is this same object,
    // so both kinds of report end in one result.
    RowSink& started(const HistoryStart& start) override {
        result_.hasDate = start.hasDate;
        result_.hasTime = start.hasTime;
        return *this;
    }
    // Records that cannot be taken apart and rows refused later by badRow go into the same list,
    // which reckonFile puts in order at the end.
    void badRecord(std::uint64_t line, const RecordProblem& problem) override {
        LineNote note{.line = line, .words = {}};
        appendRecordProblemWords(note.words, problem);
        result_.badRows.push_back(std::move(note));
    }
    void neitherHeaderNorRow(std::uint64_t line, std::string_view record, std::span<const FieldKind> held) override {
        result_.failure = neitherHeaderNorRowWords(line, record, held);
    }
    void lacksPrice(Price price) override { result_.failure = headerLacksPriceWords(price, options_.method); }
    void lacksDate() override { result_.failure = headerLacksDateWords(); }

    bool levelRow(const LevelRow& row) override {
        result_.lines.push_back(row.firstLine);
        result_.dates.emplace_back(row.date);
        result_.times.emplace_back(row.time);
        result_.periodLabels.emplace_back(row.periodLabel);
        addTexts(row.levelTexts);
        return true;
    }
    // Date, time and label are added empty, since a bar's row is known by its line. Leaving them
    // out would shift the later entries of those lists against `lines`.
    bool barRow(const BarRow& row) override {
        result_.lines.push_back(row.lineNumber);
        result_.dates.emplace_back();
        result_.times.emplace_back();
        result_.periodLabels.emplace_back();
        if (row.levelValues) {
            addTexts(row.levels.substr(1));
        } else {
            // A row with no levels in force still takes its full width: with 7 levels, 7 empty
            // texts, 7 NaNs and one empty status. Later rows can then be found at row times
            // levelCount.
            result_.texts.resize(result_.texts.size() + result_.levelCount);
            result_.values.resize(result_.values.size() + result_.levelCount, NAN);
            result_.status.emplace_back();
        }
        return true;
    }
    void badRow(const BadRow& row) override {
        LineNote note{.line = row.line, .words = {}};
        appendBadRowWords(note.words, row);
        result_.badRows.push_back(std::move(note));
    }
    void noRow(std::uint64_t line, NoRow why) override {
        result_.notes.push_back({.line = line, .words = std::string(noRowWords(why))});
    }
    void everyBarRefused(Direction days, Direction) override { result_.failure = everyBarRefusedWords(days); }
    void historyRefused(const Refusal& why) override { result_.failure = historyRefusedWords(why, kNames); }
    void lastPeriodIncomplete(std::string_view label) override {
        result_.notes.push_back({.line = 0, .words = lastPeriodIncompleteWords(label)});
    }
    void periodNote(const PeriodNote& note) override {
        result_.notes.push_back({.line = 0, .words = periodNoteWords(note, kNames)});
    }
    void ownOffsetNote(const OwnOffsetNote& note) override {
        result_.notes.push_back({.line = 0, .words = ownOffsetNoteWords(note, kNames)});
    }

private:
    static constexpr OptionNames kNames{.dayStart = "day_start", .writtenIn = "tz", .sessionsIn = "session_tz"};

    // `texts`: each level's text followed by a comma, then the status.
    void addTexts(std::string_view texts) {
        result_.status.emplace_back(appendLevelTexts(texts, result_.levelCount, result_.texts, result_.values));
    }

    // Held by reference, like the result, so both must outlive the sink. lacksPrice reads the
    // method from it to word its message.
    const HistoryOptions& options_;
    FileResult& result_;
};

}  // namespace

FileResult reckonFile(const HistoryOptions& options, const std::string& path) {
    FileResult result;
    const int fd = platform::openForReading(path);
    // Nothing has been gathered yet, so the result has no rows and a levelCount of 0, with only
    // the failure filled in.
    if (fd < 0) {
        result.failure = cannotReadWords(path, platform::lastErrorText());
        return result;
    }
    FileSink sink(options, result);
    RecordReader records(fd, LineReader::kMaxLineLength);
    HistoryFileReader reader(options, records, sink);
    const HistoryFileReader::Outcome outcome = reader.run();
    if (outcome == HistoryFileReader::Outcome::ReadError) {
        // The error is put into words before closeFile, which may leave an error of its own. Rows
        // gathered before the read failed stay in the result beside the failure.
        result.failure = readingFailedWords(platform::lastErrorText());
    }
    platform::closeFile(fd);
    // Sorted by line because two callbacks add to the list. The stable sort keeps notes on the
    // same line in the order they came.
    std::stable_sort(result.badRows.begin(), result.badRows.end(),
                     [](const LineNote& a, const LineNote& b) { return a.line < b.line; });
    return result;
}

}  // namespace kestrune
