#include "progress_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace kestrune {
namespace {

constexpr std::int64_t kRedrawIntervalNs = 250'000'000;

std::int64_t nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

ProgressLine::ProgressLine(int inputFd, int stderrFd) : fd_(stderrFd) {
    struct stat input {};
    enabled_ = isatty(stderrFd) && fstat(inputFd, &input) == 0 && S_ISREG(input.st_mode) && input.st_size > 0;
    if (enabled_) totalBytes_ = static_cast<std::uint64_t>(input.st_size);
    startNs_ = lastDrawNs_ = nowNs();
}

ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::redraw(std::uint64_t bytesDone, std::uint64_t rows, bool force) {
    const std::int64_t now = nowNs();
    if (!force && now - lastDrawNs_ < kRedrawIntervalNs) return;
    lastDrawNs_ = now;
    const double seconds = static_cast<double>(now - startNs_) / 1e9;
    const double rate = seconds > 0 ? static_cast<double>(rows) / seconds : 0.0;
    char line[128];
    const int length = std::snprintf(line, sizeof line, "\r%3llu%%  %llu rows  %.0f rows/s\033[K",
                                     static_cast<unsigned long long>(bytesDone * 100 / totalBytes_),
                                     static_cast<unsigned long long>(rows), rate);
    if (length > 0 && ::write(fd_, line, static_cast<std::size_t>(length)) > 0) shown_ = true;
}

void ProgressLine::finish() {
    if (!shown_) return;
    shown_ = false;
    constexpr char kWipe[] = "\r\033[K";
    [[maybe_unused]] const ssize_t written = ::write(fd_, kWipe, sizeof kWipe - 1);
}

}  // namespace kestrune
