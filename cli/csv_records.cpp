#include "csv_records.h"

#include <cstring>

#include "csv_fields.h"

namespace kestrune {

RecordReader::Status RecordReader::next(std::string_view& record) {
    spanned_ = false;
    quoteFree_ = false;
    blankFree_ = false;
    // Straight into `record`: a line read into a view of its own here was
    // copied over in one wide load of what had just been stored in halves.
    const LineReader::Status status = lines_.next(record);
    firstLine_ = lines_.lineNumber();
    switch (status) {
        case LineReader::Status::Line: break;
        case LineReader::Status::TooLong: return Status::TooLong;
        case LineReader::Status::End: return Status::End;
        case LineReader::Status::Error: return Status::Error;
        case LineReader::Status::Interrupted: return Status::Interrupted;
    }
    if (!delimiter_) {
        if (isBlankLine(record)) return Status::Record;
        delimiter_ = guessDelimiter(record);
    }
    // Most lines: no quote at all.
    if (record.size() <= 64) {
        const fields_detail::LineBytes bytes = fields_detail::lineBytes(record, *delimiter_);
        quoteFree_ = bytes.quoteFree;
        blankFree_ = bytes.blankFree;
        delimiterPositions_ = bytes.delimiters;
    } else {
        quoteFree_ = std::memchr(record.data(), '"', record.size()) == nullptr;
    }
    if (quoteFree_) return Status::Record;
    if (!scanQuotes(record, *delimiter_, {}).inQuotes) return Status::Record;
    return continueQuoted(record, record);
}

// The lines after one that ends inside a quoted field, up to the line
// where that field closes.
RecordReader::Status RecordReader::continueQuoted(std::string_view firstLine, std::string_view& record) {
    joined_.assign(firstLine);
    QuoteScan scan{joined_.size(), true};
    bool tooLong = false;
    for (;;) {
        const std::string_view lineEnd = lines_.lastLineEndedWithCr() ? "\r\n" : "\n";
        std::string_view line;
        const LineReader::Status status = lines_.next(line);
        if (status == LineReader::Status::Interrupted) return Status::Interrupted;
        if (status == LineReader::Status::End || status == LineReader::Status::Error) {
            // Never closed: the whole rest is one bad record.
            if (tooLong) return Status::TooLong;
            record = joined_;
            return Status::Record;
        }
        spanned_ = true;
        // A line too long to be read is taken as more of the open field:
        // its quotes are not known.
        if (status == LineReader::Status::TooLong) {
            tooLong = true;
            joined_.clear();
            continue;
        }
        if (!tooLong && joined_.size() + lineEnd.size() + line.size() > maxLength_) {
            tooLong = true;
            joined_.clear();
        }
        if (tooLong) {
            scan = scanQuotes(line, *delimiter_, {0, true});
        } else {
            joined_.append(lineEnd).append(line);
            scan = scanQuotes(joined_, *delimiter_, scan);
        }
        if (scan.inQuotes) continue;
        if (tooLong) return Status::TooLong;
        record = joined_;
        return Status::Record;
    }
}

}  // namespace kestrune
