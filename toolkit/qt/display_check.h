// Chooses, before the toolkit starts, the window platform to start it on,
// and tells why none can be used where that is plain from the environment
// alone, so that the program can say so in one line instead of aborting.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace kestrune {

struct PlatformChoice {
    // Handed to the toolkit as its platform; empty where the user chose one
    // (QT_QPA_PLATFORM or -platform), which is left alone.
    std::string platform;
    // What could not be started, should the toolkit fail to start it.
    std::string failure;
};

// The value of an environment variable, empty when it is not set.
using Environment = std::function<std::string_view(const char* name)>;

// X is preferred wherever it can be reached (on a Wayland desktop through
// XWayland): there the window can centre itself and keep its size. Wayland
// alone is used only without DISPLAY. Returns the reason where no display is
// set at all.
std::variant<PlatformChoice, std::string> choosePlatform(const Environment& environment, std::string_view platformArgument);

// The process's own environment.
std::string_view processEnvironment(const char* name);

}  // namespace kestrune
