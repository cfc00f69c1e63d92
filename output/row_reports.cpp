/*
 * Puts into English why a row of a history is bad, why a row is not made, and what is wrong with a
 * history as a whole. The words for a bad row are appended to the caller's string, which can so be
 * kept from row to row; the other functions return theirs. Nothing here writes a report or keeps
 * state between calls.
 */
#include "output/row_reports.h"

#include <array>
#include <cstdio>

#include "output/reports.h"

namespace kestrune {
namespace {

std::string_view directionWords(Direction direction) {
    return direction == Direction::OldestFirst ? "oldest first" : "newest first";
}

// Date and time are joined before quoting so that they share one pair of quotes: 2024-03-01 and
// 09:30 come out as '2024-03-01 09:30'.
void appendDateAtTime(std::string& out, const BadRow& row) {
    appendQuoted(out, std::string(row.text).append(" ").append(row.time));
}

}  // namespace

void appendBadRowWords(std::string& out, const BadRow& row) {
    // Looked up whatever the problem is, so row.price must be a valid index even for a row whose
    // date is at fault.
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
        case Problem::OutOfOrderWithinDay:
            appendDateAtTime(out, row);
            out.append(" is out of order: within a day the rows run ").append(directionWords(row.direction));
            return;
        case Problem::PeriodTooLarge:
            out.append("prices too large to calculate: the bars of ").append(row.text).append(" have no levels");
            return;
        case Problem::RowTooLong: out.append("row too long for the output"); return;
    }
}

std::string_view noRowWords(NoRow why) {
    switch (why) {
        case NoRow::FollowingBarHasNoOpen: return "no row: the bar that follows has no open price";
        case NoRow::NeedsFollowingBar: return "no row: woodie levels need the open of the bar that follows";
        case NoRow::NeedsFollowingPeriod: return "no row: woodie levels need the open of the period that follows";
    }
    // Reached only by a value that is none of the enumerators above; the caller then gets an empty
    // view.
    return {};
}

// `days` is the order of the days, not of the rows inside one: unless it is NewestFirst, the words
// blame the rows within a day.
std::string everyBarRefusedWords(Direction days) {
    return std::string("--every-bar needs the history oldest first, and ")
        .append(days == Direction::NewestFirst ? "this one runs newest first"
                                               : "within a day this one's rows run newest first")
        .append(": put its rows in the order of time, the header staying on top");
}

std::string lastPeriodIncompleteWords(std::string_view label) {
    // One format, not appended pieces: the compiler would store a literal
    // tail in fragments, and a fragment such as "complet" reads as a
    // misspelling to the package checkers.
    std::array<char, 96> message{};
    // The precision is needed because a view need not end in a null byte. The fixed words take 34
    // of the 95 bytes that fit before the terminator, so a label over 61 bytes cuts the end of the
    // sentence rather than overrunning the array.
    std::snprintf(message.data(), message.size(), "the last period, %.*s, is not complete",
                  static_cast<int>(label.size()), label.data());
    return message.data();
}

}  // namespace kestrune
