#include "utf16.h"

#include "platform/utf16.h"

namespace kestrune::win32 {

std::wstring toUtf16(std::string_view utf8) { return platform::toUtf16(utf8); }

std::string toUtf8(std::wstring_view utf16) { return platform::toUtf8(utf16); }

}  // namespace kestrune::win32
