// Reads a file or stdin line by line through one fixed buffer, so memory
// stays the same whatever the input's size. CR LF and LF end lines; a UTF-8
// byte-order mark at the start is dropped.
//
// A line may be up to maxLineLength bytes long, a CR before its LF
// included; a longer one is skipped whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kestrune {

class LineReader {
public:
    static constexpr std::size_t kMaxLineLength = (1 << 20) - 1;

    explicit LineReader(int fd, std::size_t maxLineLength = kMaxLineLength);

    // Interrupted: an interrupt request came while waiting for input; the
    // line being read, if any, is not returned.
    enum class Status { Line, TooLong, End, Error, Interrupted };
    // The next line without its line end; valid until the next call. A line
    // longer than the buffer is skipped whole and reported as TooLong.
    // (Inline: the line comes back in registers, for the record reader.)
    Status next(std::string_view& line) {
        // Most lines: whole in the buffer, after the first.
        if (!atStart_) {
            const char* const base = buffer_.data();
            if (const void* newline = std::memchr(base + begin_, '\n', end_ - begin_)) {
                take(static_cast<std::size_t>(static_cast<const char*>(newline) - base), true, line);
                return Status::Line;
            }
        }
        return nextFromMore(line);
    }

    // The bytes read and not yet handed out, after the first line; at
    // least kReadAhead bytes from any of its bytes may be read, whatever
    // its size.
    static constexpr std::size_t kReadAhead = 64;
    std::string_view buffered() const {
        return atStart_ ? std::string_view() : std::string_view(buffer_.data() + begin_, end_ - begin_);
    }
    // Hands out the line of buffered(), as next() would, whose LF stands at
    // `lineEnd` in it.
    void takeBuffered(std::size_t lineEnd, std::string_view& line) { take(begin_ + lineEnd, true, line); }
    // Hands out, as next() would one by one, the `lines` lines that make
    // the first `bytes` of buffered(), each with its LF, the last ending in
    // CR LF or not.
    void skipBuffered(std::size_t bytes, std::uint64_t lines, bool lastEndedWithCr) {
        begin_ += bytes;
        consumed_ += bytes;
        lineNumber_ += lines;
        endedWithCr_ = lastEndedWithCr;
    }

    std::uint64_t lineNumber() const { return lineNumber_; }
    // Whether the last line returned ended in CR LF rather than LF alone.
    bool lastLineEndedWithCr() const { return endedWithCr_; }
    std::uint64_t bytesConsumed() const { return consumed_; }

private:
    bool fill();
    Status nextFromMore(std::string_view& line);
    // Hands out the line from begin_ up to `stop`, where a line end stands
    // or the input ends, without a CR before that end.
    void take(std::size_t stop, bool atLineEnd, std::string_view& line) {
        const char* const base = buffer_.data();
        const bool cr = stop > begin_ && base[stop - 1] == '\r';
        endedWithCr_ = atLineEnd && cr;
        line = std::string_view(base + begin_, stop - begin_ - cr);
        const std::size_t next = atLineEnd ? stop + 1 : stop;
        consumed_ += next - begin_;
        begin_ = next;
        ++lineNumber_;
    }

    int fd_;
    std::size_t capacity_;  // how much of the buffer reads fill
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool error_ = false;
    bool interrupted_ = false;
    bool atStart_ = true;
    bool endedWithCr_ = false;
    std::uint64_t lineNumber_ = 0;
    std::uint64_t consumed_ = 0;
};

}  // namespace kestrune
