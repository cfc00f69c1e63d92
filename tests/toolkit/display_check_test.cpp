// Which window platform the program starts on, from the environment.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "display_check.h"

namespace kestrune {
namespace {

struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    const char* platformArgument;
    // An empty string differs from nullptr: it expects a choice that names no platform, where
    // nullptr expects a failure text in place of a choice.
    const char* platform;  // nullptr: no display at all
    // Text that the message must contain, whether that message is the whole result or comes along
    // with a choice.
    const char* failureMentions;
};

const Case kCases[] = {
    {"X alone", {{"DISPLAY", ":0"}}, "", "xcb", "':0'"},
    {"a Wayland desktop with XWayland prefers X", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "",
     "xcb;wayland", "'wayland-0'"},
    {"Wayland alone", {{"WAYLAND_DISPLAY", "wayland-0"}}, "", "wayland", "qt6-wayland"},
    {"a socket path as Wayland display", {{"WAYLAND_DISPLAY", "/nonexistent"}}, "", "wayland", "'/nonexistent'"},
    {"the user's platform is left alone", {{"QT_QPA_PLATFORM", "offscreen"}}, "", "", "'offscreen'"},
    {"also with a display", {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}}, "", "", "'wayland'"},
    {"the -platform argument wins", {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":0"}}, "vnc", "", "'vnc'"},
    {"X asked for, reachable or not", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":4999"}}, "", "", "':4999'"},
    {"X asked for without DISPLAY", {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "", nullptr,
     "DISPLAY is not set"},
    {"nothing at all", {}, "", nullptr, "DISPLAY is not set"},
    {"empty values count as unset", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, "",
     nullptr, "DISPLAY is not set"},
};

TEST(ChoosePlatform, FromTheEnvironment) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Stands in for the process environment, so the rows do not depend on where the test runs.
        // An unset name gives an empty view, the same as a variable set to nothing. The views
        // point into the row's map, which outlives the call.
        const Environment environment = [&c](const char* name) -> std::string_view {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::string_view() : std::string_view(found->second);
        };
        const auto choice = choosePlatform(environment, c.platformArgument);
        // The result holds either a message or a choice. The assertions on its kind come before
        // std::get, which would throw on the wrong one.
        if (!c.platform) {
            ASSERT_TRUE(std::holds_alternative<std::string>(choice));
            EXPECT_NE(std::get<std::string>(choice).find(c.failureMentions), std::string::npos)
                << std::get<std::string>(choice);
            // There is no choice to look into for this row; the remaining rows still have to run.
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<PlatformChoice>(choice));
        const PlatformChoice& chosen = std::get<PlatformChoice>(choice);
        EXPECT_EQ(chosen.platform, c.platform);
        // A successful choice also carries a message, for the case that the platform fails to
        // start later; for DISPLAY=:0 alone it has to name ':0'.
        EXPECT_NE(chosen.failure.find(c.failureMentions), std::string::npos) << chosen.failure;
        EXPECT_EQ(chosen.failure.find('\n'), std::string::npos) << "one line";
    }
}

}  // namespace
}  // namespace kestrune
