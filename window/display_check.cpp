/*
 * Finds out whether an X display can be opened when the xcb platform is likely to be used, and
 * returns the problem as text, or nothing.
 */
#include "display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace kestrune {
namespace {

// An unset variable and an empty one look the same to the callers.
std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::optional<std::string> displayProblem() {
    const std::string_view platform = environment("QT_QPA_PLATFORM");
    // Another platform plugin was asked for (offscreen, wayland, vnc...):
    // leave it to the toolkit.
    if (!platform.empty() && !platform.starts_with("xcb")) return std::nullopt;
    if (platform.empty() && !environment("WAYLAND_DISPLAY").empty()) return std::nullopt;

    const std::string_view display = environment("DISPLAY");
    if (display.empty()) return "no display found (DISPLAY is not set)";
    xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even on failure, so the error is queried and the
    // object is disconnected either way.
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed) return "cannot open the display '" + std::string(display) + "'";
    return std::nullopt;
}

}  // namespace kestrune
