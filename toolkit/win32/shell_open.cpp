/*
 * Converts the address to UTF-16 for ShellExecuteW's "open" verb and ignores the result.
 */
#include "shell_open.h"

#include <shellapi.h>

#include "utf16.h"

namespace kestrune::win32 {

void openInBrowser(HWND owner, std::string_view url) {
    ShellExecuteW(owner, L"open", toUtf16(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace kestrune::win32
