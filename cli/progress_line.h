// A progress line on a terminal's stderr: percent, rows and rows per
// second, redrawn a few times a second and wiped at the end. Every message
// for stderr passes through it, so that none runs into the progress line.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrune {

class ProgressLine {
public:
    // Shown only when stderr is a terminal and the input has a known size.
    ProgressLine(int inputFd, int stderrFd);
    ~ProgressLine();

    void update(std::uint64_t bytesDone, std::uint64_t rows) {
        bytesDone_ = bytesDone;
        rows_ = rows;
        if (enabled_ && (rows & 0xFFF) == 0) redraw(false);
    }
    // Writes `text` (whole lines) on stderr: the progress line is wiped
    // first and drawn again after.
    void message(std::string_view text);
    void finish();

private:
    void redraw(bool force);
    void wipe();

    bool enabled_ = false;
    bool shown_ = false;
    int fd_;
    std::uint64_t totalBytes_ = 0;
    std::uint64_t bytesDone_ = 0;
    std::uint64_t rows_ = 0;
    std::int64_t startNs_ = 0;
    std::int64_t lastDrawNs_ = 0;
};

}  // namespace kestrune
