// UTF-8, the texts of the window's rules, to and from UTF-16, the texts of
// Windows. Ill-formed input becomes U+FFFD rather than being dropped.
#pragma once

#include <string>
#include <string_view>

namespace kestrune::win32 {

std::wstring toUtf16(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);

}  // namespace kestrune::win32
