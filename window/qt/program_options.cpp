/*
 * Answers the two informational options and writes the reply, reporting a failed write through the
 * exit status. The text is produced and written in separate steps, so the caller chooses the
 * stream.
 */
#include "program_options.h"

#include <cerrno>
#include <cstring>

namespace kestrune {

namespace {

constexpr std::string_view kUsage =
    "Usage: kestrune [--help | --version] [-platform NAME]\n"
    "\n"
    "Opens the Kestrune window: from yesterday's high, low and close of a\n"
    "currency pair, the classic pivot point with three resistances and\n"
    "supports and the eight Camarilla levels, and whether the close lies\n"
    "above, below or on the pivot point.\n"
    "It needs a graphical display: X11 (DISPLAY), or Wayland alone\n"
    "(WAYLAND_DISPLAY) with qt6-wayland. kestrune-levels gives the same\n"
    "levels without one.\n"
    "\n"
    "Options:\n"
    "  --help          show this help.\n"
    "  --version       show the version.\n"
    "  -platform NAME  start on this Qt platform (xcb, wayland, ...).\n"
    "\n"
    "Exit status: 0 the window was closed; 1 no display could be reached;\n"
    "2 this help or the version could not be written.\n";

constexpr int kExitWriteFailed = 2;

}  // namespace

// The first match wins: "--version --help" gives the version. Other arguments are passed over
// without complaint, and those after "--" are not examined.
std::optional<std::string> optionAnswer(int argc, const char* const* argv, std::string_view version) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        if (argument == "--help") return std::string(kUsage);
        if (argument == "--version") return "kestrune " + std::string(version) + "\n";
    }
    return std::nullopt;
}

int printAnswer(std::FILE* out, std::string_view answer) {
    const bool written = std::fwrite(answer.data(), 1, answer.size(), out) == answer.size();
    // Output may sit in the buffer until flushed, so a full disk can show up only here. The flush
    // comes first in the condition so that it runs even after a short write.
    if (std::fflush(out) == 0 && written) return 0;
    // Saved at once, because fprintf may change errno.
    const int error = errno;
    std::fprintf(stderr, "kestrune: writing the output failed: %s\n", std::strerror(error));
    return kExitWriteFailed;
}

}  // namespace kestrune
