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

    // A record that is a line whole in the buffer that next() would give
    // as blankFree(): its text and where its delimiters are.
    struct PlainLine {
        std::string_view record;
        std::uint64_t delimiters = 0;
    };
    // The records from the next one on, while each is such a line: each
    // handed to `take(line, lineNumber)` until it returns false or `most`
    // are taken; those it took are taken as next() would take them, the
    // rest left to next(). With `spacesChecked`, also a line whose only
    // blank or control characters or quotes stand at those bits, which
    // `take` must check are spaces inside a field (findShortLine). Returns
    // how many were taken.
    template <typename Take>
    std::uint64_t takePlainLines(std::uint64_t most, std::uint64_t spacesChecked, Take&& take) {
        if (!delimiter_) return 0;
        const std::string_view buffered = lines_.buffered();
        const char delimiter = *delimiter_;
        const std::uint64_t firstLine = lines_.lineNumber() + 1;
        std::size_t used = 0;
        std::uint64_t taken = 0, delimiters = 0;
        bool endedWithCr = false;
        while (taken < most) {
            const char* const at = buffered.data() + used;
            const fields_detail::ShortLine found =
                fields_detail::findShortLine(at, buffered.size() - used, delimiter, spacesChecked);
            if (found.lineEnd == found.kNone || !found.plain) break;
            const bool cr = at[found.lineEnd - 1] == '\r';
            if (!take(PlainLine{{at, found.lineEnd - cr}, found.delimiters}, firstLine + taken)) break;
            used += found.lineEnd + 1;
            ++taken;
            delimiters = found.delimiters;
            endedWithCr = cr;
        }
        if (taken == 0) return 0;
        lines_.skipBuffered(used, taken, endedWithCr);
        firstLine_ = lines_.lineNumber();
        spanned_ = false;
        quoteFree_ = blankFree_ = true;
        delimiterPositions_ = delimiters;
        return taken;
    }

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
