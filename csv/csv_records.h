// Reads a CSV file record by record. A record is one line, or several
// where a quoted field holds a line break (kept as the file has it, LF or
// CR LF); up to maxRecordLength bytes in all, its inner line ends included.
// The delimiter, unless set, is guessed from the first line not blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "csv/csv_fields.h"
#include "csv/line_reader.h"

namespace kestrune {

class RecordReader {
public:
    RecordReader(int fd, std::size_t maxRecordLength) : lines_(fd, maxRecordLength), maxLength_(maxRecordLength) {}

    // TooLong: a record past the limit, skipped whole (to where its quoted
    // field closes). NotClosed: a quoted field that the input ends in, the
    // rest of the input one bad record, whichever field it is. End, Error,
    // Interrupted as the line reader has them.
    enum class Status { Record, TooLong, NotClosed, End, Error, Interrupted };
    // The next record; valid until the next call.
    Status next(std::string_view& record);

    // The next record without taking it, where it is a line whole in the
    // buffer that next() would give as blankFree(): its text and where its
    // delimiters are. False for any other (which next() reads). With
    // `spacesChecked`, also a line whose only blank or control characters
    // or quotes stand at those bits, which the caller must check are
    // spaces inside a field (findShortLine).
    struct PlainLine {
        std::string_view record;
        std::uint64_t delimiters = 0;
        std::size_t lineEnd = 0;  // where its LF stands in the buffer
    };
    [[gnu::always_inline]] bool peekPlain(PlainLine& line, std::uint64_t spacesChecked = 0) const {
        if (!delimiter_) return false;
        const std::string_view buffered = lines_.buffered();
        const fields_detail::ShortLine found =
            fields_detail::findShortLine(buffered.data(), buffered.size(), *delimiter_, spacesChecked);
        if (found.lineEnd == found.kNone || !found.plain) return false;
        const std::size_t length = found.lineEnd - (buffered[found.lineEnd - 1] == '\r');
        line = {buffered.substr(0, length), found.delimiters, found.lineEnd};
        return true;
    }
    // Takes the record peekPlain gave, as next() would have.
    [[gnu::always_inline]] void takePlain(const PlainLine& line) {
        std::string_view record;
        lines_.takeBuffered(line.lineEnd, record);
        firstLine_ = lines_.lineNumber();
        spanned_ = false;
        quoteFree_ = blankFree_ = true;
        delimiterPositions_ = line.delimiters;
    }
    // The line number the next record starts on, where it is one line.
    std::uint64_t nextLineNumber() const { return lines_.lineNumber() + 1; }

    std::optional<char> delimiter() const { return delimiter_; }
    // The line the last record starts on, and whether it went on past it.
    std::uint64_t lineNumber() const { return firstLine_; }
    bool spannedLines() const { return spanned_; }
    // Whether the last record holds no quote at all.
    bool quoteFree() const { return quoteFree_; }
    // Whether no field of it needs trimming either: it holds no blank or
    // other control character, but for spaces inside fields (known for
    // short records only; false for the others).
    bool blankFree() const { return blankFree_; }
    // Then, bit i set where the record's byte i is the delimiter.
    std::uint64_t delimiterPositions() const { return delimiterPositions_; }
    std::uint64_t bytesConsumed() const { return lines_.bytesConsumed(); }

private:
    Status scanned(std::string_view& record, const fields_detail::LineBytes& bytes);
    Status quoted(std::string_view& record);
    Status continueQuoted(std::string_view firstLine, std::string_view& record);

    LineReader lines_;
    std::size_t maxLength_;
    std::optional<char> delimiter_;
    std::string joined_;  // a record of several lines
    std::uint64_t firstLine_ = 0;
    bool spanned_ = false;
    bool quoteFree_ = false;
    bool blankFree_ = false;
    std::uint64_t delimiterPositions_ = 0;
};

}  // namespace kestrune
