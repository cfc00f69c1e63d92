/*
 * Draws a one-line progress display over itself and clears it around other output. The constructor
 * decides whether it runs at all; redraw sets shown_ once a write succeeds, and wipe and message
 * go by that flag.
 */
#include "progress_line.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <optional>

#include "platform.h"

namespace kestrune {
namespace {

constexpr std::int64_t kRedrawIntervalNs = 250'000'000;

}  // namespace

ProgressLine::ProgressLine(int inputFd, int stderrFd) : fd_(stderrFd) {
    if (platform::isTerminal(stderrFd)) {
        const std::optional<std::uint64_t> size = platform::regularFileSize(inputFd);
        // A size above zero keeps redraw from dividing by zero. Escapes are tried last, so an
        // unsuitable input leaves the terminal's mode alone.
        enabled_ = size && *size > 0 && platform::enableTerminalEscapes(stderrFd);
        if (enabled_) totalBytes_ = *size;
    }
    // Counting from now, the first unforced redraw waits a full interval.
    startNs_ = lastDrawNs_ = platform::monotonicNanoseconds();
}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::redraw(bool force) {
    const std::int64_t now = platform::monotonicNanoseconds();
    if (!force && now - lastDrawNs_ < kRedrawIntervalNs) return;
    lastDrawNs_ = now;
    const double seconds = static_cast<double>(now - startNs_) / 1e9;
    const double rate = seconds > 0 ? static_cast<double>(rows_) / seconds : 0.0;
    char text[96];
    // Whole-number division rounds down: 999 of 1000 bytes shows 99%.
    const int length = std::snprintf(text, sizeof text, "%3llu%%  %llu rows  %.0f rows/s",
                                     static_cast<unsigned long long>(bytesDone_ * 100 / totalBytes_),
                                     static_cast<unsigned long long>(rows_), rate);
    if (length <= 0) return;
    // Cut to the terminal's width, less the last column: a line that
    // reached the edge would wrap, and the next redraw start below it.
    std::size_t shown = static_cast<std::size_t>(length);
    if (const std::optional<int> columns = platform::terminalColumns(fd_)) {
        shown = std::min(shown, static_cast<std::size_t>(std::max(*columns - 1, 0)));
    }
    std::string line;
    // Four more bytes: the carriage return and the three of ESC [ K.
    line.reserve(shown + 4);
    line.append("\r").append(text, shown).append("\033[K");
    if (platform::writeAll(fd_, line.data(), line.size())) shown_ = true;
}

void ProgressLine::wipe() {
    // With nothing shown this writes nothing, so finish may run again from the destructor.
    if (!shown_) return;
    shown_ = false;
    constexpr std::string_view kWipe = "\r\033[K";
    platform::writeAll(fd_, kWipe.data(), kWipe.size());
}

void ProgressLine::message(std::string_view text) {
    // Saved first, since wipe clears shown_.
    const bool wasShown = shown_;
    wipe();
    // Nothing is left to tell of a failing stderr.
    platform::writeAll(fd_, text.data(), text.size());
    // Forced, or the interval could leave the line missing.
    if (wasShown) redraw(true);
}

void ProgressLine::finish() { wipe(); }

}  // namespace kestrune
