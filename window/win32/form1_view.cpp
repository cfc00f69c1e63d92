// What the window's rules ask of Form1 on Win32.
#include <stdexcept>
#include <string>

#include "form1.h"
#include "message_box.h"
#include "shell_open.h"
#include "utf16.h"
#include "commands.h"

namespace kestrune::win32 {

std::string Form1::fieldText(Field field) const {
    HWND box = textBoxes_[static_cast<std::size_t>(field)];
    // GetWindowTextLengthW leaves the closing null out of its count, so one more character is
    // added. An empty field still gets a buffer of one.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    // The return value counts the characters copied, without the null, so the resize cuts it off:
    // "2.5" is read into four characters and kept as three.
    text.resize(static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    return toUtf8(text);
}

void Form1::setFieldText(Field field, std::string_view text) {
    SetWindowTextW(textBoxes_[static_cast<std::size_t>(field)], toUtf16(text).c_str());
}

void Form1::showMessage(std::string_view prompt, MessageStyle style, std::string_view title) {
    // The styles are MessageBoxW's: MB_OK with MB_ICONEXCLAMATION (48) or
    // MB_ICONINFORMATION (64).
    showMessageBox(window_, prompt, boxTitle(title), MB_OK | static_cast<UINT>(style));
}

void Form1::selectAll(Field field) {
    HWND box = textBoxes_[static_cast<std::size_t>(field)];
    SendMessageW(box, EM_SETSEL, 0, GetWindowTextLengthW(box));
}

void Form1::showFrame(bool shown) { frame_.show(shown); }

void Form1::showBannerPicture(int element) {
    // Pictures past the first are decoded when first asked for.
    HBITMAP picture = element >= 0 ? bannerPicture(static_cast<std::size_t>(element)) : nullptr;
    // A negative element ends here too, having become null before the cast could make it a huge
    // index. Throwing first leaves the shown picture and shownBannerElement_ as they were.
    if (!picture) throw std::runtime_error("banner picture " + std::to_string(element) + " could not be decoded");
    setPicture(banner_[0], picture);
    shownBannerElement_ = static_cast<std::size_t>(element);
}

void Form1::openAddress(std::string_view url) { openInBrowser(window_, url); }

void Form1::end() {
    // DestroyWindow sends WM_DESTROY before it returns, so the timer is stopped ahead of that.
    timer1_.stop();
    DestroyWindow(window_);
}

}  // namespace kestrune::win32
