// The program's entry on Windows. Arguments arrive in UTF-16; the code
// page's narrow form would lose every character outside it (a file named
// курс.csv on a Western code page), so they are handed on in UTF-8.
#include <string>
#include <vector>

#include "cli/kestrune_levels.h"
#include "platform/utf16.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) arguments.push_back(kestrune::platform::toUtf8(argv[i]));
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return kestrune::runLevelsCommand(argc, pointers.data());
}
