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
    static constexpr std::size_t kCapacity = 1 << 20;

    explicit OutputBuffer(int fd) : fd_(fd), buffer_(kCapacity) {}

    // Makes room for a row of up to `size` characters.
    void reserveRow(std::size_t size) {
        if (kCapacity - used_ < size) flush();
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
