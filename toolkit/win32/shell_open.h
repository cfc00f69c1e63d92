// Hands an address to the shell, which opens it in the user's default
// browser; what the shell shows when it cannot is its own.
#pragma once

#include <string_view>

#include "win32.h"

namespace kestrune::win32 {

void openInBrowser(HWND owner, std::string_view url);

}  // namespace kestrune::win32
