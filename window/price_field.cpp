/*
 * Gives a text box its price behaviour by installing two callbacks, one for gaining focus and one
 * that may replace a typed key code with 0.
 */
#include "price_field.h"

#include <string_view>

#include "text_box.h"
#include "window_services.h"

namespace kestrune {
namespace {

constexpr char16_t kBackspace = 8;
constexpr std::u16string_view kAllowed = u"0123456789.";

void selectWholeText(TextBox& field) {
    field.setCursorPosition(0);
    field.setSelection(0, static_cast<int>(field.text().size()));
}

}  // namespace

// A comma or a minus sign is refused, and nothing limits the number of points.
bool isPriceCharacter(char16_t character) {
    return character == kBackspace || kAllowed.find(character) != std::u16string_view::npos;
}

// Both callbacks capture references, so the services must live as long as the field can receive
// keys.
void makePriceField(TextBox& field, WindowServices& services) {
    field.onGotFocus = [&field] { selectWholeText(field); };
    field.onKeyPress = [&field, &services](int& keyCode) {
        if (isPriceCharacter(static_cast<char16_t>(keyCode))) return;
        // The warning comes first; the character is dropped once it is closed.
        services.showMessage(field.window(), QString::fromLatin1(kOnlyNumbersMessage), MessageStyle::Warning, {});
        keyCode = 0;
    };
}

}  // namespace kestrune
