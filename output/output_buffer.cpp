/*
 * Writes out the collected rows; a failed write is final, and rows collected after it are dropped
 * unwritten.
 */
#include "output/output_buffer.h"

#include "platform/platform.h"

namespace kestrune {

bool OutputBuffer::flush() {
    if (!failed_ && used_ > 0 && fd_ != kDiscard) {
        if (beforeWrite_) beforeWrite_();
        failed_ = !platform::writeAll(fd_, buffer_.data(), used_);
    }
    used_ = 0;
    return !failed_;
}

}  // namespace kestrune
