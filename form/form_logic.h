// The window's behaviour, whatever toolkit draws it: a toolkit's window
// reports what the user did, and the rules answer through the FormView.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "banner_rotation.h"
#include "calculate_command.h"
#include "focus_entry.h"
#include "form_view.h"
#include "hover_rule.h"

namespace kestrune {

// The three values built into the program.
struct BuiltInTexts {
    std::string_view website;
    std::string_view email;
    std::string_view sponsorHost;
};

constexpr bool isPriceField(Field field) {
    return field == Field::Open || field == Field::High || field == Field::Low || field == Field::Close;
}

class FormLogic {
public:
    FormLogic(FormView& view, const BuiltInTexts& texts);

    // A click of Calculate, Clear, Help, Exit or the banner, by the pointer,
    // an access key, Enter or Space; other controls have no click.
    void clicked(Control control);
    // A character typed into `field`, before the field takes it. False:
    // the user has been warned, and the field must drop it.
    [[nodiscard]] bool typed(Field field, char16_t character);
    // The focus came into `field`.
    void entered(Field field, Entry how);
    // The pointer moved over `over`.
    void pointerMoved(Control over);
    // The banner timer's tick.
    void ticked();


private:
    void clear();
    void help();

    FormView& view_;
    CalculateCommand calculate_;
    std::string helpText_;
    std::string sponsorPage_;
    BannerRotation rotation_;
    bool frameShown_ = false;
};

}  // namespace kestrune
