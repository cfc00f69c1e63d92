// What the window's rules need of a toolkit's window: the field texts and
// message boxes of the Calculate command, and the rest below. Texts are
// UTF-8.
#pragma once

#include <string_view>

#include "calculate_command.h"

namespace kestrune {

class FormView : public CalcView {
public:
    // Selection start 0, length the whole text: the next key replaces it.
    virtual void selectAll(Field field) = 0;
    // The hover frame over the banner.
    virtual void showFrame(bool shown) = 0;
    // The banner takes the picture of `element` (1 to 6). May throw when
    // the picture cannot be set: the tick goes on without it.
    virtual void showBannerPicture(int element) = 0;
    // Hands the address to the desktop's opener; its failures are its own.
    virtual void openAddress(std::string_view url) = 0;
    // Stops the timer and ends the program at once.
    virtual void end() = 0;
};

}  // namespace kestrune
