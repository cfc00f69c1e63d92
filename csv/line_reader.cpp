#include "csv/line_reader.h"

#include <cstring>

#include "platform/platform.h"

namespace kestrune {

// One byte more than the longest line, for its LF; and room to read ahead
// past the last byte read.
LineReader::LineReader(int fd, std::size_t maxLineLength)
    : fd_(fd), capacity_(maxLineLength + 1), buffer_(capacity_ + kReadAhead) {}

// Moves what is left to the front and reads more behind it.
bool LineReader::fill() {
    if (eof_ || error_ || interrupted_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_) return false;
    const platform::ReadResult got = platform::readSome(fd_, buffer_.data() + end_, capacity_ - end_);
    switch (got.status) {
    case platform::ReadStatus::Data:
        end_ += got.count;
        return true;
    case platform::ReadStatus::End:
        eof_ = true;
        break;
    case platform::ReadStatus::Error:
        error_ = true;
        break;
    case platform::ReadStatus::Interrupted:
        interrupted_ = true;
        break;
    }
    return false;
}

// The first line, a line that goes on past the buffer's end, and the end.
LineReader::Status LineReader::nextFromMore(std::string_view& line) {
    bool skipping = false;
    std::size_t searchFrom = begin_;
    for (;;) {
        if (atStart_ && end_ - begin_ >= 3) {
            if (std::memcmp(buffer_.data() + begin_, "\xEF\xBB\xBF", 3) == 0) {
                begin_ += 3;
                consumed_ += 3;
            }
            atStart_ = false;
            searchFrom = begin_;
        }
        const char* const base = buffer_.data();
        const void* newline = std::memchr(base + searchFrom, '\n', end_ - searchFrom);
        if (newline || (eof_ && end_ > begin_) || (error_ && end_ > begin_)) {
            const std::size_t stop = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - base) : end_;
            take(stop, newline != nullptr, line);
            atStart_ = false;
            if (skipping) return Status::TooLong;
            return Status::Line;
        }
        if (begin_ == 0 && end_ == capacity_) {
            // No line end in a full buffer: drop what is there and go on
            // looking for the end of this line.
            consumed_ += end_;
            begin_ = end_ = 0;
            skipping = true;
        }
        searchFrom = end_ - begin_;
        if (!fill()) {
            if (interrupted_) return Status::Interrupted;
            if (end_ > begin_) continue;  // the last line has no line end
            if (atStart_ && end_ == begin_) atStart_ = false;
            if (skipping) {
                ++lineNumber_;
                return Status::TooLong;
            }
            return error_ ? Status::Error : Status::End;
        }
        if (atStart_) searchFrom = begin_;
    }
}

}  // namespace kestrune
