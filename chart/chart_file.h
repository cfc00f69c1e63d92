// Where --chart writes: standard output ("-"), a device or pipe as it is,
// or else a file that appears whole or not at all: written beside its
// place under a temporary name and renamed over it once complete. A
// temporary file not completed is removed, whatever ends the run early
// (an error, Ctrl-C, SIGTERM: those end the run at its next row, not the
// process at once; a signal that ends the process, SIGPIPE or SIGXFSZ,
// removes it in the platform's handler first).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kestrune {

class ChartFile {
public:
    // Opened before the run, so that a place the chart cannot go is told
    // before any work. nullopt, with the reason for
    // platform::lastErrorText(), when it cannot be.
    static std::optional<ChartFile> open(std::string_view path);

    ChartFile(ChartFile&& other) noexcept;
    ChartFile& operator=(ChartFile&&) = delete;
    ~ChartFile() { discard(); }

    // Writes the whole chart and puts it in its place; false, with the
    // reason, when that failed, and then nothing is left of it.
    bool write(std::string_view text);
    // Leaves no trace of an unfinished chart.
    void discard();

private:
    enum class Kind { StandardOutput, AsItIs, Beside };
    ChartFile(Kind kind, int fd, std::optional<platform::FileBeside> beside)
        : kind_(kind), fd_(fd), beside_(std::move(beside)) {}

    Kind kind_;
    int fd_;
    std::optional<platform::FileBeside> beside_;  // until written or discarded
};

}  // namespace kestrune
