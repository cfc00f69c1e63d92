// Collects whole rows and writes them out in large blocks. Rows are only
// ever written whole: a flush happens between rows, never inside one.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace kestrune {

class OutputBuffer {
public:
    explicit OutputBuffer(int fd, std::size_t capacity) : fd_(fd), buffer_(capacity) {}

    // Makes room for a row of up to `size` characters; false when no row
    // that long fits at all. Only what was reserved may be put.
    [[nodiscard]] bool reserveRow(std::size_t size) {
        if (size > buffer_.size()) return false;
        if (buffer_.size() - used_ < size) flush();
        return true;
    }
    void put(std::string_view text) {
        std::memcpy(buffer_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void put(char c) { buffer_[used_++] = c; }
    // For writing in place: room for the reserved row, then advance().
    char* cursor() { return buffer_.data() + used_; }
    void advance(std::size_t size) { used_ += size; }
    // Where a row starts, to drop it again before it is done.
    std::size_t mark() const { return used_; }
    void dropTo(std::size_t mark) { used_ = mark; }
    // Writes everything collected; false once a write has failed.
    bool flush();
    bool failed() const { return failed_; }

private:
    int fd_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

}  // namespace kestrune
