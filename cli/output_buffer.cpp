/*
 * Drains the collected rows to the descriptor, going on after short or interrupted writes.
 */
#include "output_buffer.h"

#include <unistd.h>

#include <cerrno>

namespace kestrune {

bool OutputBuffer::flush() {
    std::size_t written = 0;
    while (!failed_ && written < used_) {
        const ssize_t count = ::write(fd_, buffer_.data() + written, used_ - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
        } else if (count < 0 && errno != EINTR) {
            failed_ = true;
        }
    }
    // Emptied even after a failure, so later rows can still be reserved and put.
    used_ = 0;
    return !failed_;
}

}  // namespace kestrune
