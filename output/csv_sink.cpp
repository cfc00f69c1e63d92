/*
 * Turns the bad rows, refusals and notes of a history into words and hands them to the reports,
 * leaving the CSV output itself untouched.
 */
#include "output/csv_sink.h"

#include "output/report_words.h"

namespace kestrune {

void CsvSink::badRow(const BadRow& row) {
    reports_.aboutLineMade(row.line, [&row](ReportWords& words) { appendBadRowWords(words, row); });
}

void CsvSink::noRow(std::uint64_t line, NoRow why) { reports_.aboutLine(line, noRowWords(why)); }

// The direction within days is not used: where the days run oldest first, the words blame the rows
// within a day.
void CsvSink::everyBarRefused(Direction days, Direction) { reports_.say(everyBarRefusedWords(days)); }

void CsvSink::historyRefused(const Refusal& why) { reports_.say(historyRefusedWords(why)); }

void CsvSink::lastPeriodIncomplete(std::string_view label) { reports_.say(lastPeriodIncompleteWords(label)); }

void CsvSink::periodNote(const PeriodNote& note) { reports_.say(periodNoteWords(note)); }

void CsvSink::ownOffsetNote(const OwnOffsetNote& note) { reports_.say(ownOffsetNoteWords(note)); }

}  // namespace kestrune
