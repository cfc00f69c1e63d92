/*
 * Builds the sentences of the reports from the kind of a problem and the values that came with it.
 * Nothing is written here: the functions return their words or append them to what the caller
 * passes, and a caller such as CsvSink hands them on. Bad rows share one template, so that both
 * kinds of destination get the same wording. Where an option is named, the caller can supply its
 * name, so one sentence serves front ends that call it differently.
 */
#include "output/report_words.h"

#include <array>
#include <cstdio>

#include "output/reports.h"

namespace kestrune {
namespace {

std::string_view directionWords(Direction direction) {
    return direction == Direction::OldestFirst ? "oldest first" : "newest first";
}

// Joins date and time with a space before quoting, so that both stand in one quoted text, as in
// 2024-01-02 17:00. Out needs an appendQuoted that takes it.
template <typename Out>
void appendDateAtTime(Out& out, const BadRow& row) {
    appendQuoted(out, std::string(row.text).append(" ").append(row.time));
}

// The most of a record a report quotes.
constexpr std::size_t kQuotedRecordLength = 80;

}  // namespace

// Appends to whatever `out` already holds, so a caller can put its own words in front. The counts
// matter only for the two field problems: 4 seen where 6 are wanted gives "missing field: 4 of 6".
void appendRecordProblemWords(std::string& out, const RecordProblem& problem) {
    using Kind = RecordProblem::Kind;
    switch (problem.kind) {
        case Kind::MissingFields:
            out.append("missing field: ").append(std::to_string(problem.seen)).append(" of ")
                .append(std::to_string(problem.wanted));
            return;
        case Kind::TooManyFields:
            out.append("too many fields: ").append(std::to_string(problem.seen)).append(" of ")
                .append(std::to_string(problem.wanted));
            return;
        case Kind::QuoteNotClosed: out.append("a quoted field is not closed"); return;
        case Kind::TextAfterQuote: out.append("text after the closing quote of a field"); return;
        case Kind::LineTooLong: out.append("line too long"); return;
        case Kind::RecordTooLong: out.append("record too long"); return;
    }
}

namespace {

// Which fields of the row are read depends on the problem: `text` is the bad price, date or time,
// or the name of a period, while `time`, `zone` and `direction` are read only by the cases that
// mention them. Out needs an append that can be chained, and an appendQuoted.
template <typename Out>
void badRowWords(Out& out, const BadRow& row) {
    // Looked up before the problem is known, so `price` must be a valid index even in a row whose
    // problem has nothing to do with a price.
    const std::string_view column = kPriceColumnNames[row.price];
    switch (row.problem) {
        case Problem::MissingPrice: out.append("missing ").append(column).append(" price"); return;
        case Problem::NotAPrice:
            appendQuoted(out, row.text);
            out.append(" in the ").append(column).append(" column is not a price");
            return;
        case Problem::PricesTooLarge: out.append("prices too large to calculate"); return;
        case Problem::MissingDate: out.append("missing date"); return;
        case Problem::NotADate:
            appendQuoted(out, row.text);
            out.append(" is not a date");
            return;
        case Problem::NotATime:
            appendQuoted(out, row.text);
            out.append(" is not a time of day");
            return;
        // Date and time are quoted apart here, because the date as written is still within range:
        // it is the time that carries the row into the following day.
        case Problem::PastLastDay:
            appendQuoted(out, row.text);
            out.append(" at ");
            appendQuoted(out, row.time);
            out.append(" counts toward a day after 9999-12-31");
            return;
        case Problem::OutOfOrder:
            appendQuoted(out, row.text);
            out.append(" is out of order: the history runs ").append(directionWords(row.direction));
            return;
        case Problem::OutOfOrderAt:
            appendDateAtTime(out, row);
            out.append(" is out of order: the history runs ").append(directionWords(row.direction));
            return;
        // Here the direction is that of the rows inside one day, which can differ from the
        // direction of the days that the two cases above report.
        case Problem::OutOfOrderWithinDay:
            appendDateAtTime(out, row);
            out.append(" is out of order: within a day the rows run ").append(directionWords(row.direction));
            return;
        // The text names a period rather than quoting the input, so it goes in without quotes.
        case Problem::PeriodTooLarge:
            out.append("prices too large to calculate: the bars of ").append(row.text).append(" have no levels");
            return;
        case Problem::RowTooLong: out.append("row too long for the output"); return;
        case Problem::SkippedTime:
            appendDateAtTime(out, row);
            out.append(" does not exist in ").append(row.zone).append(": its clocks skip it");
            return;
        // When clocks go back, one local time stands for two instants. Order can settle which is
        // meant, and the words say that the rows before did not.
        case Problem::RepeatedTime:
            appendDateAtTime(out, row);
            out.append(" comes twice in ").append(row.zone)
                .append(", and the rows before it do not tell which: its clocks go back over it");
            return;
        case Problem::AmbiguousDate:
            appendQuoted(out, row.text);
            out.append(" may be day first or month first: give --date-order DMY|MDY");
            return;
    }
}

}  // namespace

// The two overloads are the only way to the template, which is local to this file; another
// destination needs its own overload here.
void appendBadRowWords(std::string& out, const BadRow& row) { badRowWords(out, row); }
void appendBadRowWords(ReportWords& out, const BadRow& row) { badRowWords(out, row); }

// The views returned point to string literals, so they stay valid however long a caller keeps
// them.
std::string_view noRowWords(NoRow why) {
    switch (why) {
        case NoRow::FollowingBarHasNoOpen: return "no row: the bar that follows has no open price";
        case NoRow::NeedsFollowingBar: return "no row: woodie levels need the open of the bar that follows";
        case NoRow::NeedsFollowingPeriod: return "no row: woodie levels need the open of the period that follows";
    }
    // Reached only by a value that is none of the enumerators. With no default in the switch, a
    // compiler can warn when a new enumerator has no words yet.
    return {};
}

// Expects a history that was in fact refused: any direction of the days but newest first is taken
// to mean that the rows within a day are the trouble. Both can be newest first, and then only the
// days are named.
std::string everyBarRefusedWords(Direction days) {
    return std::string("--every-bar needs the history oldest first, and ")
        .append(days == Direction::NewestFirst ? "this one runs newest first"
                                               : "within a day this one's rows run newest first")
        .append(": put its rows in the order of time, the header staying on top");
}

// The dates and times a history may hold, for a refusal to name.
constexpr std::string_view kDateForms =
    "dates such as 2024.01.02, 2024-01-02, 20240102, 02.01.2024 (day first), 01/02/2024 or 02-Jan-2024, "
    "alone or with their time (2024-01-02 17:00:00, 2024-01-02T17:00:00Z), or unix time in seconds or "
    "milliseconds";
constexpr std::string_view kTimeForms = "times of day such as 17:00, 17:00:00, 1700 or 170000";

// Every refusal quotes one line of the input as its example, built once in `where`. The row count
// tells how far the reading went before giving up and is used by all kinds but ClockUnknown, where
// a single time without an offset is enough to ask for the clock.
std::string historyRefusedWords(const Refusal& why, const OptionNames& names) {
    const std::string rows = std::to_string(why.rows);
    const std::string where = " (line " + std::to_string(why.line) + ": " + quotedText(why.text) + ")";
    switch (why.kind) {
        case Refusal::Kind::DateOrderUnknown:
            // A date such as 03/04/2024 reads either way, while 13/04/2024 can only be day first;
            // one number above 12 would have settled the order for the history.
            return "the slash dates may be day first or month first" + where + ", and none of the " + rows +
                   " rows read has a number above 12 to tell: give --date-order DMY|MDY";
        case Refusal::Kind::DatesUnreadable:
            return "the first " + rows + " rows have no date that can be read" + where + ": expected " +
                   std::string(kDateForms);
        case Refusal::Kind::TimesUnreadable:
            return "the first " + rows + " rows have no time of day that can be read" + where + ": expected " +
                   std::string(kTimeForms);
        case Refusal::Kind::ClockUnknown:
            return std::string(names.sessionsIn) + " needs " + std::string(names.writtenIn) +
                   " for times written without an offset from UTC" + where + ": give " +
                   std::string(names.writtenIn) + " with the clock they are written in";
    }
    return {};
}

std::string lastPeriodIncompleteWords(std::string_view label) {
    // One format, not appended pieces: the compiler would store a literal
    // tail in fragments, and a fragment such as "complet" reads as a
    // misspelling to the package checkers.
    std::array<char, 96> message{};
    // The label is a view and need not end in a null character, so its length goes along as the
    // precision. A message too long for the array is cut, not overrun: the fixed words take 34 of
    // the 95 characters, which leaves 61 for the label.
    std::snprintf(message.data(), message.size(), "the last period, %.*s, is not complete",
                  static_cast<int>(label.size()), label.data());
    return message.data();
}

// Explains why the option for the written clock has no effect on times that carry their own
// offset. The ending depends on whether a sessions' clock was given: if so, it says that sessions
// follow that clock; if not, it says which clock they follow instead and names the option that
// changes it.
std::string ownOffsetNoteWords(const OwnOffsetNote& note, const OptionNames& names) {
    const std::string sessionsIn(names.sessionsIn);
    return std::string(names.writtenIn) + " " + quotedText(note.zone) +
           " is for times written without an offset from UTC, and is not used for those that carry one (line " +
           std::to_string(note.line) + ": " + quotedText(note.text) + "): " +
           (note.sessionClockGiven ? "they are placed by their own offset, their sessions reckoned in " + sessionsIn
                                   : "their sessions are reckoned on the clock they are written in (unix time: UTC); " +
                                         sessionsIn + " sets the sessions' clock");
}

std::string periodNoteWords(const PeriodNote& note, const OptionNames& names) {
    std::array<char, 256> message{};
    const int labelLength = static_cast<int>(note.label.size());
    // Only this kind uses nothing but the label; the other also reads the weekday and both bar
    // counts, which must then be filled in.
    if (note.kind == PeriodNote::Kind::FirstPeriodIncomplete) {
        std::snprintf(message.data(), message.size(), "the first period, %.*s, is not complete", labelLength,
                      note.label.data());
    } else {
        // The fixed words take about 175 of the 255 characters there is room for. The label, the
        // weekday, two counts and three option names share the other 80 or so, and what goes
        // beyond is cut, so longer wording or option names need a larger array.
        std::snprintf(message.data(), message.size(),
                      "the session %.*s, a %s, has %llu bars where a session usually has %llu: its levels are "
                      "in force on the next session; %.*s, or %.*s with %.*s in the market's own "
                      "zone, folds it into the session after it",
                      labelLength, note.label.data(), note.weekday == 6 ? "Saturday" : "Sunday",
                      static_cast<unsigned long long>(note.bars), static_cast<unsigned long long>(note.usualBars),
                      static_cast<int>(names.dayStart.size()), names.dayStart.data(),
                      static_cast<int>(names.writtenIn.size()), names.writtenIn.data(),
                      static_cast<int>(names.sessionsIn.size()), names.sessionsIn.data());
    }
    return message.data();
}

}  // namespace kestrune

namespace kestrune {

// The method is named only for a missing open, to tell the user why that column is asked for; for
// the other prices `method` has no effect.
std::string headerLacksPriceWords(Price price, Method method) {
    const std::string needsOpenNote = price == Open ? " (" + std::string(methodName(method)) + " needs the open)" : "";
    return "the header names no '" + std::string(kPriceColumnNames[price]) + "' column" + needsOpenNote;
}

// The option comes first, so that with several zone options the user sees which value is wrong. A
// problem outside the enumerators leaves the option name alone.
std::string zoneProblemWords(std::string_view option, std::string_view text, ZoneProblem problem) {
    std::string words(option);
    switch (problem) {
        case ZoneProblem::Unknown: return words.append(": unknown time zone ").append(quotedText(text));
        case ZoneProblem::Damaged:
            return words.append(": the zone file of ").append(quotedText(text)).append(" is damaged");
        case ZoneProblem::LeapSeconds:
            return words.append(": the zone file of ").append(quotedText(text)).append(" counts leap seconds");
    }
    return words;
}

std::string headerLacksDateWords() { return "the header names no 'date' column (--period groups rows by date)"; }

std::string_view fieldKindWords(FieldKind kind) {
    switch (kind) {
        case FieldKind::Empty: return "nothing";
        case FieldKind::Text: return "text";
        case FieldKind::Date: return "date";
        case FieldKind::Time: return "time";
        case FieldKind::DateTime: return "date and time";
        case FieldKind::Price: return "price";
        case FieldKind::Whole: return "whole number";
    }
    return {};
}

std::string neitherHeaderNorRowWords(std::uint64_t line, std::string_view record, std::span<const FieldKind> held) {
    // Only a record of more than 80 bytes is cut, and the dots stand outside the quotes so that
    // they do not pass for input: 81 bytes give the first 80 and "...".
    const std::string quoted = record.size() <= kQuotedRecordLength
                                   ? quotedText(record)
                                   : quotedText(record.substr(0, kQuotedRecordLength)) + "...";
    std::string words = "line " + std::to_string(line) + " is neither a header naming the columns nor a row of a layout read: " + quoted;
    // An empty `held` stands for a record that could not be split into fields because of its
    // quotes, so the words name that cause instead of listing kinds. Otherwise a date and a price
    // give "holds 2 fields (date, price)".
    if (held.empty()) {
        words += " (a quoted field is not closed, or has text after its closing quote)";
    } else {
        words += " holds " + std::to_string(held.size()) + " field" + (held.size() == 1 ? "" : "s") + " (";
        for (std::size_t i = 0; i < held.size(); ++i) words.append(i > 0 ? ", " : "").append(fieldKindWords(held[i]));
        words += ")";
    }
    words += "; without a header a line must be one of";
    for (const Layout& layout : headerlessLayouts()) {
        // A layout without words is left out of the list. Each one listed ends in a semicolon, so
        // that the closing "else" reads on from the last.
        if (!layout.words.empty()) words.append(" ").append(layout.words).append(";");
    }
    return words + " else give the file a header naming its columns";
}

// The path is quoted, the reason added as it comes; the same holds for the chart's words below.
std::string cannotReadWords(std::string_view path, std::string_view reason) {
    return "cannot read " + quotedText(path) + ": " + std::string(reason);
}

std::string readingFailedWords(std::string_view reason) { return "reading the input failed: " + std::string(reason); }

std::string writingFailedWords(std::string_view reason) { return "writing the output failed: " + std::string(reason); }

// `doing` opens the sentence and has to be a verb form that fits: "writing" gives "writing the
// chart", then the path and "failed".
std::string chartFailedWords(std::string_view doing, std::string_view path, std::string_view reason) {
    return std::string(doing) + " the chart " + quotedText(path) + " failed: " + std::string(reason);
}

}  // namespace kestrune
