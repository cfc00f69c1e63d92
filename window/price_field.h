// The behaviour of the four price fields: entering a field selects its whole
// text, and only the digits, the point and backspace may be typed.
#pragma once

namespace kestrune {

class TextBox;
class WindowServices;

inline constexpr const char* kOnlyNumbersMessage = "Only Numbers Allowed";

// True for "0123456789." and backspace, compared code for code.
bool isPriceCharacter(char16_t character);

// Makes `field` a price field; refused characters bring the warning box
// through `services`.
void makePriceField(TextBox& field, WindowServices& services);

}  // namespace kestrune
