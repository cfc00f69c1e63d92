// A progress line on a terminal's stderr: percent, rows and rows per
// second, redrawn a few times a second and wiped at the end. Every message
// for stderr passes through it, so that none runs into the progress line.
// A terminal that takes no escape sequences (a console without virtual
// terminal processing) has the line's rest cleared with spaces instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune {

// The bytes that draw `text` (one line, no wider than the terminal) over a
// line `shownWidth` columns wide: from the line's start, its rest cleared
// by ESC [ K where the terminal takes escapes, else by spaces, after which
// an empty text (a wipe) returns to the line's start.
std::string progressLineBytes(std::string_view text, std::size_t shownWidth, bool escapes);

// How long a run goes before its progress line first shows, in
// nanoseconds: a quarter of a second, or KESTRUNE_PROGRESS_DELAY's whole
// milliseconds (`text`, null when unset). A text that is not a number of
// milliseconds up to a day keeps the quarter of a second.
std::int64_t progressDelayNs(const char* text);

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
    // first and drawn again after. False when `text` could not be written.
    bool message(std::string_view text);
    void finish();

private:
    void redraw(bool force);
    void wipe();

    bool enabled_ = false;
    bool escapes_ = false;  // the terminal clears to the end of the line on ESC [ K
    bool shown_ = false;
    std::size_t shownWidth_ = 0;  // columns the line on screen takes
    int fd_;
    std::uint64_t totalBytes_ = 0;
    std::uint64_t bytesDone_ = 0;
    std::uint64_t rows_ = 0;
    std::int64_t startNs_ = 0;
    std::int64_t nextDrawNs_ = 0;
};

}  // namespace kestrune
