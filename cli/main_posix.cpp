// The program's entry where arguments arrive as bytes, as they are on POSIX
// systems: they are passed on as they came.
#include "cli/kestrune_levels.h"

int main(int argc, char** argv) { return kestrune::runLevelsCommand(argc, argv); }
