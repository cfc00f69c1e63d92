// A single-line edit control that tells its owner each typed character
// before taking it, and how the focus came to it.
#pragma once

#include "win32.h"

namespace kestrune::win32 {

enum class FocusCause {
    Keyboard,  // from another control of the same window: Tab, Shift+Tab
    Click,     // a click into the box
    Returned,  // from outside the window's controls: a closed box, another window
};

class EditBoxEvents {
public:
    virtual ~EditBoxEvents() = default;
    // A character the box is about to take (WM_CHAR): false drops it.
    virtual bool character(int id, wchar_t code) = 0;
    virtual void focused(int id, FocusCause cause) = 0;
};

struct EditBoxStyle {
    bool readOnly;
    // A click that brings the focus in only brings it: it does not move
    // the caret, so a selection made on entry stays.
    bool entryClickKeepsSelection;
};

// A centred, bordered, focusable box. Escape reaches it as a character
// (code 27) rather than as the dialog's Cancel. Made at `place`, in
// `parent`'s client pixels.
HWND createEditBox(HWND parent, int id, const RECT& place, const EditBoxStyle& style, EditBoxEvents& events);

}  // namespace kestrune::win32
