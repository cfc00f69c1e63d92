// Tells, before the toolkit starts, whether a display can be reached, so
// that the program can say so instead of aborting.
#pragma once

#include <optional>
#include <string>

namespace kestrune {

// A one-line description of why no display can be used, or nullopt.
std::optional<std::string> displayProblem();

}  // namespace kestrune
