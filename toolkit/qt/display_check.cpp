/*
 * Turns the display variables and the user's own choice into either a platform with a failure text
 * prepared for later, or a plain reason why starting is pointless. The environment comes in as a
 * function, so the choice can run on made-up values.
 */
#include "display_check.h"

#include <cstdlib>

namespace kestrune {

std::string_view processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::variant<PlatformChoice, std::string> choosePlatform(const Environment& environment,
                                                         std::string_view platformArgument) {
    const std::string display(environment("DISPLAY"));
    const std::string wayland(environment("WAYLAND_DISPLAY"));
    // The argument wins over the variable.
    const std::string asked(platformArgument.empty() ? environment("QT_QPA_PLATFORM") : platformArgument);
    const std::string openDisplay = "cannot open the display '" + display + "'";
    const std::string openWayland = "cannot start on the Wayland display '" + wayland +
                                    "' (that needs a running compositor and Qt's Wayland plugin, qt6-wayland)";

    if (!asked.empty()) {
        // Only xcb is refused here for want of DISPLAY; other platforms asked for are left to try.
        if (asked == "xcb" && display.empty()) return std::string("no display found (DISPLAY is not set)");
        if (asked == "xcb") return PlatformChoice{"", openDisplay};
        return PlatformChoice{"", "cannot start the window platform '" + asked + "'"};
    }
    if (!display.empty() && !wayland.empty()) {
        // Qt tries the listed platforms in order, so the failure text names both.
        return PlatformChoice{"xcb;wayland", openDisplay + ", and " + openWayland};
    }
    if (!display.empty()) return PlatformChoice{"xcb", openDisplay};
    if (!wayland.empty()) return PlatformChoice{"wayland", openWayland};
    return std::string("no display found (DISPLAY is not set)");
}

}  // namespace kestrune
