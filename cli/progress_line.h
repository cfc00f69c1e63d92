// A progress line on a terminal's stderr: percent, rows and rows per
// second, redrawn a few times a second and wiped at the end.
#pragma once

#include <cstdint>

namespace kestrune {

class ProgressLine {
public:
    // Shown only when stderr is a terminal and the input has a known size.
    ProgressLine(int inputFd, int stderrFd);
    ~ProgressLine();

    void update(std::uint64_t bytesDone, std::uint64_t rows) {
        if (enabled_ && (rows & 0xFFF) == 0) redraw(bytesDone, rows, false);
    }
    void finish();

private:
    void redraw(std::uint64_t bytesDone, std::uint64_t rows, bool force);

    bool enabled_ = false;
    bool shown_ = false;
    int fd_;
    std::uint64_t totalBytes_ = 0;
    std::int64_t startNs_ = 0;
    std::int64_t lastDrawNs_ = 0;
};

}  // namespace kestrune
