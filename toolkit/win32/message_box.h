// A modal box with one OK button: returns when the user has closed it.
#pragma once

#include <string_view>

#include "win32.h"

namespace kestrune::win32 {

// `style` is MessageBoxW's: MB_OK with an icon flag. `prompt` and `title`
// are UTF-8; CR LF pairs break the prompt's lines.
void showMessageBox(HWND owner, std::string_view prompt, std::string_view title, UINT style);

}  // namespace kestrune::win32
