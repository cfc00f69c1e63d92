/*
 * Draws, paces and wipes the progress line. The constructor decides once whether the line may
 * show, and redraw passes over a call that comes before the next draw is due. A message wipes the
 * line, writes its text and draws the line anew. Wiping goes by shown_, set only once a draw was
 * written, and by shownWidth_, the columns to cover.
 */
#include "output/progress_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace kestrune {
namespace {

constexpr std::int64_t kRedrawIntervalNs = 250'000'000;
constexpr std::int64_t kFirstDrawDelayNs = kRedrawIntervalNs;
constexpr std::int64_t kLongestDelayMs = 24 * 60 * 60 * 1000;
constexpr std::string_view kClearToEnd = "\033[K";

}  // namespace

std::string progressLineBytes(std::string_view text, std::size_t shownWidth, bool escapes) {
    std::string bytes = "\r";
    bytes.append(text);
    if (escapes) {
        bytes.append(kClearToEnd);
    } else if (text.size() < shownWidth) {
        // Spaces cover what the longer line before left: 26 characters over a line of 30 get 4
        // spaces.
        bytes.append(shownWidth - text.size(), ' ');
        if (text.empty()) bytes.push_back('\r');
    }
    return bytes;
}

std::int64_t progressDelayNs(const char* text) {
    if (text == nullptr) return kFirstDrawDelayNs;
    const char* const end = text + std::strlen(text);
    std::int64_t milliseconds = 0;
    const auto [stop, error] = std::from_chars(text, end, milliseconds);
    // The number must take up the whole text: "250ms" stops short of the end, and an empty text is
    // an error. The upper bound also keeps the product below well within 64 bits. "0" is taken and
    // makes the first draw due at once.
    if (error != std::errc() || stop != end || milliseconds < 0 || milliseconds > kLongestDelayMs) {
        return kFirstDrawDelayNs;
    }
    return milliseconds * 1'000'000;
}

ProgressLine::ProgressLine(int inputFd, int stderrFd) : fd_(stderrFd) {
    if (platform::isTerminal(stderrFd)) {
        const std::optional<std::uint64_t> size = platform::regularFileSize(inputFd);
        enabled_ = size && *size > 0;
        if (enabled_) {
            totalBytes_ = *size;
            escapes_ = platform::enableTerminalEscapes(stderrFd);
        }
    }
    startNs_ = platform::monotonicNanoseconds();
    nextDrawNs_ = startNs_ + progressDelayNs(std::getenv("KESTRUNE_PROGRESS_DELAY"));
}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::redraw(bool force) {
    const std::int64_t now = platform::monotonicNanoseconds();
    if (!force && now < nextDrawNs_) return;
    nextDrawNs_ = now + kRedrawIntervalNs;
    const double seconds = static_cast<double>(now - startNs_) / 1e9;
    const double rate = seconds > 0 ? static_cast<double>(rows_) / seconds : 0.0;
    char text[96];
    // The percent rounds down: 999 of 1000 bytes give 99. The divisor is not zero, since update
    // draws only when enabled_ is set, which needs a size above zero, and message redraws only a
    // line already shown.
    const int length = std::snprintf(text, sizeof text, "%3llu%%  %llu rows  %.0f rows/s",
                                     static_cast<unsigned long long>(bytesDone_ * 100 / totalBytes_),
                                     static_cast<unsigned long long>(rows_), rate);
    if (length <= 0) return;
    // Cut to the terminal's width, less the last column: a line that
    // reached the edge would wrap, and the next redraw start below it.
    std::size_t width = static_cast<std::size_t>(length);
    if (const std::optional<int> columns = platform::terminalColumns(fd_)) {
        width = static_cast<std::size_t>(std::max(*columns - 1, 0));
    }
    const std::size_t shown = std::min(static_cast<std::size_t>(length), width);
    // The old width is capped too: if the terminal has narrowed from 80 to 30 columns, padding to
    // a line of 40 would wrap, so it ends at 29.
    const std::string line = progressLineBytes(std::string_view(text, shown), std::min(shownWidth_, width), escapes_);
    if (platform::writeAll(fd_, line.data(), line.size())) {
        shown_ = true;
        shownWidth_ = shown;
    }
}

void ProgressLine::wipe() {
    if (!shown_) return;
    shown_ = false;
    const std::string wipe = progressLineBytes({}, shownWidth_, escapes_);
    platform::writeAll(fd_, wipe.data(), wipe.size());
}

bool ProgressLine::message(std::string_view text) {
    const bool wasShown = shown_;
    wipe();
    const bool written = platform::writeAll(fd_, text.data(), text.size());
    // Forced, because the next draw may not be due yet; a line that was not on screen before the
    // message is not brought up by it.
    if (wasShown) redraw(true);
    return written;
}

void ProgressLine::finish() { wipe(); }

}  // namespace kestrune
