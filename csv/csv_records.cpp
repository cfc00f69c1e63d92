#include "csv/csv_records.h"

#include <cstring>

#include "csv/csv_fields.h"

namespace kestrune {

RecordReader::Status RecordReader::next(std::string_view& record) {
    spanned_ = false;
    quoteFree_ = false;
    blankFree_ = false;
    // Most lines: short, whole in the buffer, found and scanned at once.
    if (delimiter_) {
        const std::string_view buffered = lines_.buffered();
        const fields_detail::ShortLine line = fields_detail::findShortLine(buffered.data(), buffered.size(), *delimiter_);
        if (line.lineEnd != line.kNone) {
            lines_.takeBuffered(line.lineEnd, record);
            firstLine_ = lines_.lineNumber();
            if (!line.plain) return scanned(record, fields_detail::lineBytes(record, *delimiter_));
            quoteFree_ = blankFree_ = true;
            delimiterPositions_ = line.delimiters;
            return Status::Record;
        }
    }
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
    if (record.size() <= 64) return scanned(record, fields_detail::lineBytes(record, *delimiter_));
    quoteFree_ = std::memchr(record.data(), '"', record.size()) == nullptr;
    return quoteFree_ ? Status::Record : quoted(record);
}

// A line of up to 64 bytes, with what lineBytes tells of it.
RecordReader::Status RecordReader::scanned(std::string_view& record, const fields_detail::LineBytes& bytes) {
    quoteFree_ = bytes.quoteFree;
    blankFree_ = bytes.blankFree;
    delimiterPositions_ = bytes.delimiters;
    return quoteFree_ ? Status::Record : quoted(record);
}

// A line with a quote: the record may go on past its end.
RecordReader::Status RecordReader::quoted(std::string_view& record) {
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
        if (status == LineReader::Status::Error) return Status::Error;
        if (status == LineReader::Status::End) {
            // Never closed: the whole rest is one bad record.
            if (tooLong) return Status::TooLong;
            record = joined_;
            return Status::NotClosed;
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
