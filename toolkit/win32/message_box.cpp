/*
 * Passes both texts to MessageBoxW as UTF-16 temporaries, which live until the call returns.
 */
#include "message_box.h"

#include "utf16.h"

namespace kestrune::win32 {

void showMessageBox(HWND owner, std::string_view prompt, std::string_view title, UINT style) {
    MessageBoxW(owner, toUtf16(prompt).c_str(), toUtf16(title).c_str(), style);
}

}  // namespace kestrune::win32
