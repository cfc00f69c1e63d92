// The words of every report of a run over a history: what a bad record's
// or a bad row's reason, a row not made, the history as a whole and the
// run's own failures come to in English.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "calc/pivot_methods.h"
#include "calc/prices.h"
#include "csv/csv_columns.h"
#include "csv/record_problem.h"
#include "history/row_sink.h"
#include "output/reports.h"
#include "zones/zone.h"

namespace kestrune {

// The reason of a record in words, put after what `out` holds.
void appendRecordProblemWords(std::string& out, const RecordProblem& problem);
// The reason of `row` in words, put after what `out` holds.
void appendBadRowWords(std::string& out, const BadRow& row);
void appendBadRowWords(ReportWords& out, const BadRow& row);
std::string_view noRowWords(NoRow why);
std::string everyBarRefusedWords(Direction days);
// The options' names the words give: the command line's, or a front
// end's own (the Python module's keywords).
struct OptionNames {
    std::string_view dayStart = "--day-start", writtenIn = "--tz", sessionsIn = "--session-tz";
};
std::string historyRefusedWords(const Refusal& why, const OptionNames& names = {});
std::string lastPeriodIncompleteWords(std::string_view label);
std::string periodNoteWords(const PeriodNote& note, const OptionNames& names = {});
std::string ownOffsetNoteWords(const OwnOffsetNote& note, const OptionNames& names = {});
// A --tz or --session-tz that names no zone, or one whose file is unfit.
std::string zoneProblemWords(std::string_view option, std::string_view text, ZoneProblem problem);

// The run's own reports. `reason`: the system's words for a failure.
std::string headerLacksPriceWords(Price price, Method method);
std::string headerLacksDateWords();
// `held`: the kind of each of the line's fields, where its quotes let them
// be told.
std::string neitherHeaderNorRowWords(std::uint64_t line, std::string_view record, std::span<const FieldKind> held);
std::string cannotReadWords(std::string_view path, std::string_view reason);
std::string readingFailedWords(std::string_view reason);
std::string writingFailedWords(std::string_view reason);
// `doing`: "making" or "writing".
std::string chartFailedWords(std::string_view doing, std::string_view path, std::string_view reason);

}  // namespace kestrune
