// How the focus came into a field. An entry selects the field's whole text;
// the focus coming back (after a message box, or when the window is
// activated again) leaves text and selection as they were.
#pragma once

namespace kestrune {

enum class Entry {
    Tab,     // Tab or Shift+Tab
    Click,   // a click into the field
    First,   // the window's first focus
    Return,  // back after a box, a menu or another window
};

constexpr bool selectsOnEntry(Entry how) { return how != Entry::Return; }

}  // namespace kestrune
