// What a price field lets through: the ten digits, the point and backspace,
// compared code for code. Anything else brings a warning and is dropped.
#pragma once

#include <string_view>

namespace kestrune {

inline constexpr std::string_view kOnlyNumbersMessage = "Only Numbers Allowed";
inline constexpr char16_t kBackspace = 8;

constexpr bool isPriceCharacter(char16_t character) {
    constexpr std::u16string_view allowed = u"0123456789.";
    return character == kBackspace || allowed.find(character) != std::u16string_view::npos;
}

}  // namespace kestrune
