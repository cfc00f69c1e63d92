// Why a record of a CSV file gave no row, before its fields mean
// anything: as data, for a report to put in words.
#pragma once

#include <cstddef>

#include "csv/csv_fields.h"

namespace kestrune {

struct RecordProblem {
    enum class Kind { MissingFields, TooManyFields, QuoteNotClosed, TextAfterQuote, LineTooLong, RecordTooLong };
    Kind kind;
    std::size_t seen = 0;  // fields, with MissingFields and TooManyFields
    std::size_t wanted = 0;  // the most a row has, or the fewest it needs
};

inline RecordProblem quotingProblem(Quoting quoting) {
    return {quoting == Quoting::NotClosed ? RecordProblem::Kind::QuoteNotClosed : RecordProblem::Kind::TextAfterQuote};
}

}  // namespace kestrune
