// kestrune-levels as a whole: from its arguments, in UTF-8, to its exit
// status. Each system's entry (main_posix.cpp, main_windows.cpp) hands its
// arguments over in that form.
#pragma once

namespace kestrune {

int runLevelsCommand(int argc, char** argv);

}  // namespace kestrune
