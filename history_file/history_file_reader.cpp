#include "history_file/history_file_reader.h"

#include <algorithm>

#include "csv/csv_fields.h"
#include "csv/csv_writer.h"
#include "history/bar_dates.h"
#include "history/date_times.h"
#include "platform/platform.h"

namespace kestrune {
namespace {

// The kinds of a field without a header, as the history reads dates and
// times; a slash date in either order.
constexpr DateTimeKinds kDateTimeKinds{isDateInSomeOrder, isClockTime, isDateTimeInSomeOrder};

}  // namespace

void HistoryFileReader::badRecord(std::uint64_t lineNumber, const RecordProblem& problem) {
    if (rows_ && rows_->refused()) return;
    listener_.badRecord(lineNumber, problem);
    if (rows_) {
        rows_->badRecord(lineNumber);
    } else {
        badBeforeStart_ = true;
    }
}

// The columns the options need, or what is missing, told.
bool HistoryFileReader::hasNeededColumns() {
    const bool needsOpen = methodNeedsOpen(options_.method);
    for (std::size_t price = needsOpen ? Open : High; price < kPriceCount; ++price) {
        if (columns_.prices[price] >= 0) continue;
        listener_.lacksPrice(static_cast<Price>(price));
        return false;
    }
    if (options_.period != Period::Bar && columns_.date < 0) {
        listener_.lacksDate();
        return false;
    }
    return true;
}

bool HistoryFileReader::start(std::string_view record) {
    const FirstRecord first = readFirstRecord(record, records_.delimiter().value_or(','), kDateTimeKinds);
    if (first.kind == FirstRecord::Kind::Neither) {
        listener_.neitherHeaderNorRow(records_.lineNumber(), record, first.held);
        return false;
    }
    columns_ = first.columns;
    if (!hasNeededColumns()) return false;
    slots_ = FieldSlots(columns_, {.date = &fields_.date,
                                   .time = &fields_.time,
                                   .prices = {&fields_.prices[Open], &fields_.prices[High], &fields_.prices[Low],
                                              &fields_.prices[Close]}});
    const bool hasDate = columns_.date >= 0, hasTime = columns_.time >= 0;
    if (options_.everyBar) makeBarHeader(record, first);
    RowSink& sink = listener_.started({.hasDate = hasDate, .hasTime = hasTime, .barHeader = barFields_});
    rows_.emplace(options_, hasDate, hasTime, sink);
    if (first.kind == FirstRecord::Kind::Row) row(record, records_.lineNumber());
    return true;
}

// The input's header, or the export layout's names when it has none.
void HistoryFileReader::makeBarHeader(std::string_view record, const FirstRecord& first) {
    recordFields_.clear();
    if (first.kind == FirstRecord::Kind::Header) {
        forEachField(
            record, records_.delimiter().value_or(','), unquoted_,
            [&](int, std::string_view field) {
                recordFields_.push_back(field);
                return true;
            },
            true);
    } else {
        for (std::string_view names = first.layout->names; !names.empty();) {
            const std::size_t comma = std::min(names.find(','), names.size());
            recordFields_.push_back(names.substr(0, comma));
            names.remove_prefix(std::min(comma + 1, names.size()));
        }
    }
    width_ = recordFields_.size();
    barFields_.clear();
    appendCsvRecord(barFields_, recordFields_, width_);
}

// With every bar each field is kept, to be written as it came, the blanks
// of an unquoted one included (a quoted one's value is written); a row may
// lack fields past the ones needed (they come out empty), not have more
// than the header.
void HistoryFileReader::barRow(std::string_view record, std::uint64_t lineNumber) {
    recordFields_.clear();
    bool taking = true;
    slots_.startRow();
    const auto take = [&](int index, std::string_view written, std::string_view field) {
        recordFields_.push_back(written);
        if (taking) taking = slots_.take(index, field);
        return true;
    };
    Quoting quoting = Quoting::Sound;
    if (records_.blankFree()) {
        forEachPlainField(record, records_.delimiterPositions(),
                          [&](int index, std::string_view field) { return take(index, field, field); });
    } else {
        quoting = forEachFieldAsWritten(record, records_.delimiter().value_or(','), unquoted_, take);
    }
    const std::size_t seen = recordFields_.size();
    if (quoting != Quoting::Sound) {
        badRecord(lineNumber, quotingProblem(quoting));
    } else if (seen < static_cast<std::size_t>(columns_.count)) {
        badRecord(lineNumber, {RecordProblem::Kind::MissingFields, seen, static_cast<std::size_t>(columns_.count)});
    } else if (seen > width_) {
        badRecord(lineNumber, {RecordProblem::Kind::TooManyFields, seen, width_});
    } else {
        barFields_.clear();
        appendCsvRecord(barFields_, recordFields_, width_);
        rows_->barRow(fields_, barFields_, lineNumber);
    }
}

void HistoryFileReader::row(std::string_view record, std::uint64_t lineNumber) {
    if (isBlankLine(record)) return;
    if (options_.everyBar) {
        barRow(record, lineNumber);
        return;
    }
    int seen = 0;
    std::uint32_t taken = 0;
    const auto take = [&](int index, std::string_view field) {
        seen = index + 1;
        return slots_.take(taken, index, field);
    };
    const char delimiter = records_.delimiter().value_or(',');
    Quoting quoting = Quoting::Sound;
    if (records_.blankFree() && slots_.leading()) {
        forEachPlainField(record, records_.delimiterPositions(), [&](int index, std::string_view field) {
            seen = index + 1;
            return slots_.takeLeading(index, field);
        });
    } else if (records_.blankFree()) {
        forEachPlainField(record, records_.delimiterPositions(), take);
    } else if (records_.quoteFree()) {
        forEachUnquotedField(record, delimiter, take);
    } else {
        // Every field, also those past the ones wanted: a quote wrong in
        // any of them makes the record bad, and may have joined the lines
        // after it into this record.
        bool taking = true;
        quoting = forEachField(record, delimiter, unquoted_, [&](int index, std::string_view field) {
            seen = index + 1;
            if (taking) taking = slots_.take(taken, index, field);
            return true;
        });
    }
    if (quoting != Quoting::Sound) {
        badRecord(lineNumber, quotingProblem(quoting));
    } else if (seen < columns_.count) {
        badRecord(lineNumber, {RecordProblem::Kind::MissingFields, static_cast<std::size_t>(seen),
                               static_cast<std::size_t>(columns_.count)});
    } else {
        rows_->row(fields_, lineNumber);
    }
}

// The rows that follow one taken into a period, taken at once while they
// are more of its session (LevelRows::takeInRun), each a plain line whole
// in the buffer; the rest as row() takes them.
// A run ends where the rows done reach a multiple of the progress line's
// step, so that it is told the same counts as row by row.
bool HistoryFileReader::takeRun() {
    // The terminal's layouts (date, time and the four prices first, or the
    // date and time in one field) split at once, any other by its slots.
    const Columns& c = columns_;
    const bool pricesNext = c.prices[Open] == c.date + 1 + (c.time >= 0) && c.prices[High] == c.prices[Open] + 1 &&
                            c.prices[Low] == c.prices[High] + 1 && c.prices[Close] == c.prices[Low] + 1;
    const auto needed = static_cast<std::size_t>(c.count);
    if (c.date == 0 && c.time == 1 && pricesNext) {
        return takeRunWith([needed](const RecordReader::PlainLine& line, RowFields& fields) {
            std::array<std::string_view, 6> first;
            if (!splitFirstFields(line.record, line.delimiters, needed, first)) return false;
            fields = {first[0], first[1], {first[2], first[3], first[4], first[5]}};
            return true;
        });
    }
    if (c.date == 0 && c.time < 0 && pricesNext) {
        return takeRunWith([needed](const RecordReader::PlainLine& line, RowFields& fields) {
            std::array<std::string_view, 5> first;
            if (!splitFirstFields(line.record, line.delimiters, needed, first)) return false;
            fields = {first[0], {}, {first[1], first[2], first[3], first[4]}};
            return true;
        });
    }
    return takeRunWith([this](const RecordReader::PlainLine& line, RowFields& fields) {
        if (!slots_.takeAt(line.record, line.delimiters, columns_.count)) return false;
        fields = fields_;
        return true;
    });
}

template <typename Split>
bool HistoryFileReader::takeRunWith(Split&& split) {
    constexpr std::uint64_t kStep = 4096;
    const std::uint64_t most = kStep - rows_->rowsDone() % kStep;
    // A date and its time in the first field: their space is checked there.
    const int space = columns_.date == 0 ? rows_->spaceCheckedInRun() : -1;
    const std::uint64_t spaces = space >= 0 ? std::uint64_t{1} << space : 0;
    const std::uint64_t taken =
        records_.takePlainLines(most, spaces, [&](const RecordReader::PlainLine& line, std::uint64_t lineNumber) {
            RowFields fields;
            return split(line, fields) && rows_->takeInRun(fields, lineNumber);
        });
    rows_->endRun();
    if (taken == 0) return false;
    listener_.progressed(records_.bytesConsumed(), rows_->rowsDone());
    return true;
}

void HistoryFileReader::rowsOfSession() {
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (takeRun()) {
        tries_ = 0;
        return;
    }
    tries_ = std::min<std::uint32_t>(tries_ * 2 + 1, 255);
    skip_ = tries_;
}

HistoryFileReader::Outcome HistoryFileReader::run() {
    std::string_view record;
    RecordReader::Status status = RecordReader::Status::End;
    while (platform::interruptStatus() == 0 && !listener_.stopped() && !(rows_ && rows_->refused())) {
        status = records_.next(record);
        if (status == RecordReader::Status::End || status == RecordReader::Status::Error ||
            status == RecordReader::Status::Interrupted) {
            break;
        }
        if (status == RecordReader::Status::TooLong) {
            badRecord(records_.lineNumber(), {records_.spannedLines() ? RecordProblem::Kind::RecordTooLong
                                                                      : RecordProblem::Kind::LineTooLong});
        } else if (status == RecordReader::Status::NotClosed) {
            // Found here, not by the fields: a run that reads only the first
            // fields of a record would never come to the one left open.
            badRecord(records_.lineNumber(), quotingProblem(Quoting::NotClosed));
        } else if (!rows_) {
            if (!isBlankLine(record) && !start(record)) return Outcome::Failed;
        } else {
            row(record, records_.lineNumber());
        }
        listener_.progressed(records_.bytesConsumed(), rows_ ? rows_->rowsDone() : 0);
        if (rows_ && !options_.everyBar && rows_->mayRun()) rowsOfSession();
    }
    const bool interrupted = platform::interruptStatus() != 0;
    if (!interrupted && rows_) rows_->finish();
    if (rows_ && rows_->refused()) return Outcome::Refused;
    if (interrupted) return Outcome::Interrupted;
    if (status == RecordReader::Status::Error) return Outcome::ReadError;
    return Outcome::End;
}

}  // namespace kestrune
