// UTF-8, the program's text, to and from UTF-16, the text of Windows: the
// one conversion every Windows part of Kestrune uses.
#pragma once

#include <string>
#include <string_view>

namespace kestrune::platform {

enum class IllFormed {
    Replace,  // a sequence that is not UTF-8 becomes U+FFFD
    Refuse,  // the whole text converts to nothing
};

std::wstring toUtf16(std::string_view utf8, IllFormed illFormed = IllFormed::Replace);
std::string toUtf8(std::wstring_view utf16);

}  // namespace kestrune::platform
