// Starts the toolkit on the chosen window platform. Where the platform
// cannot be started the toolkit would abort with a core dump; instead the
// program says so in one line and ends with status 1.
#pragma once

#include <QApplication>
#include <memory>
#include <string_view>

#include "display_check.h"

namespace kestrune {

// The value of a -platform (or --platform) argument, empty without one.
std::string_view platformArgument(int argc, char** argv);

// Tells on stderr, in one line, why the window cannot be shown.
void reportNoDisplay(std::string_view reason);

// argc and argv must outlive the application, as for QApplication itself.
std::unique_ptr<QApplication> startApplication(int& argc, char**& argv, const PlatformChoice& choice);

}  // namespace kestrune
