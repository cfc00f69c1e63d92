/*
 * Opens a chart's destination before the run, takes the whole text in a single write and cleans up
 * when that write does not come or fails. fd_ and beside_ are the state shared by the steps:
 * open() fills them, write() or discard() empties them, and a later call finds nothing left to do.
 */
#include "chart/chart_file.h"

#include <utility>

namespace kestrune {

std::optional<ChartFile> ChartFile::open(std::string_view path) {
    if (path == "-") return ChartFile(Kind::StandardOutput, platform::kStandardOutput, std::nullopt);
    if (platform::namesSpecialFile(path)) {
        const int fd = platform::openForWriting(path);
        if (fd < 0) return std::nullopt;
        return ChartFile(Kind::AsItIs, fd, std::nullopt);
    }
    std::optional<platform::FileBeside> beside = platform::createFileBeside(path);
    if (!beside) return std::nullopt;
    const int fd = beside->fd;
    return ChartFile(Kind::Beside, fd, std::move(beside));
}

// The source is left with fd_ at -1 and no beside_, so the discard() in its destructor neither
// closes the descriptor nor removes the file that the new object now owns.
ChartFile::ChartFile(ChartFile&& other) noexcept
    : kind_(other.kind_), fd_(std::exchange(other.fd_, -1)), beside_(std::exchange(other.beside_, std::nullopt)) {}

bool ChartFile::write(std::string_view text) {
    if (fd_ < 0) return false;
    bool written = platform::writeAll(fd_, text.data(), text.size());
    switch (kind_) {
        case Kind::StandardOutput: break;
        case Kind::AsItIs: platform::closeFile(fd_); break;
        case Kind::Beside:
            // An interrupt that came during the write leaves no chart.
            if (!written || platform::interruptStatus() != 0) {
                discard();
                return false;
            }
            written = platform::commitFileBeside(*beside_);
            beside_.reset();
            break;
    }
    fd_ = -1;
    return written;
}

void ChartFile::discard() {
    if (beside_) platform::discardFileBeside(*beside_);
    beside_.reset();
    if (kind_ == Kind::AsItIs && fd_ >= 0) platform::closeFile(fd_);
    fd_ = -1;
}

}  // namespace kestrune
