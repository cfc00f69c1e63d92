// Collects whole rows and writes them out in large blocks. Rows are only
// ever written whole: a flush happens between rows, never inside one.
// Where a write can block (a pipe, a terminal), blocks are kept to what
// the system writes at once, so that an interrupt that breaks off a
// blocked write never leaves half a row behind.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <string_view>
#include <vector>

#include "calc/short_copy.h"

namespace kestrune {

class OutputBuffer {
public:
    // The descriptor of an output that takes everything and keeps nothing.
    static constexpr int kDiscard = -1;

    // `atomicSize`: the largest write that goes out whole or not at all,
    // where that matters (0: one block is the whole buffer).
    OutputBuffer(int fd, std::size_t capacity, std::size_t atomicSize = 0)
        : fd_(fd), buffer_(capacity), flushAt_(atomicSize > 0 && atomicSize < capacity ? atomicSize : capacity) {}

    // Makes room for a row of up to `size` characters; false when no row
    // that long fits at all. Only what was reserved may be put.
    [[nodiscard]] bool reserveRow(std::size_t size) {
        if (size > buffer_.size()) return false;
        if (used_ > 0 && flushAt_ - std::min(used_, flushAt_) < size) flush();
        return true;
    }
    void put(std::string_view text) {
        copyShort(buffer_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void put(char c) { buffer_[used_++] = c; }
    // Where the next put goes, for a text written there in place and then
    // taken by putWritten(its size).
    char* next() { return buffer_.data() + used_; }
    void putWritten(std::size_t size) { used_ += size; }
    void endRow() { put('\n'); }
    // Drops what was put since `size` bytes were held.
    void dropTo(std::size_t size) { used_ = size; }
    // Runs `hook` before each write of rows: what must reach its own
    // stream before these rows do (the reports about them) goes first.
    void beforeEachWrite(std::function<void()> hook) { beforeWrite_ = std::move(hook); }
    // Writes everything collected; false once a write has failed.
    bool flush();
    bool failed() const { return failed_; }

private:
    int fd_;
    std::vector<char> buffer_;
    std::size_t flushAt_;
    std::size_t used_ = 0;
    bool failed_ = false;
    std::function<void()> beforeWrite_;
};

}  // namespace kestrune
