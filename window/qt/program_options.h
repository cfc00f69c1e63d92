// The options kestrune answers itself, on standard output and before any
// toolkit starts, so that they work without a display: --help and
// --version.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

// The text the first --help or --version among the arguments (argv[1]
// onwards, up to a "--") asks for; nothing when neither is given and the
// window is to open.
std::optional<std::string> optionAnswer(int argc, const char* const* argv, std::string_view version);

// Writes the answer to out and returns the exit status: 0, or 2 after
// saying on stderr that the writing failed.
int printAnswer(std::FILE* out, std::string_view answer);

}  // namespace kestrune
