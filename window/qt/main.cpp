// kestrune: the main window.
#include <QApplication>
#include <QTimer>
#include <memory>
#include <variant>

#include "application_start.h"
#include "build_settings.h"
#include "display_check.h"
#include "form1.h"
#include "program_options.h"
#include "startup_marks.h"
#include "window_services.h"

// Runs the start-up in stages, each of which can end the process before the next: a question
// answered on the command line, then the choice of platform, then the application, the form and
// the event loop, whose result is the exit status.
int main(int argc, char** argv) {
    kestrune::markStartup("main");
    if (const auto answer = kestrune::optionAnswer(argc, argv, KESTRUNE_VERSION)) {
        return kestrune::printAnswer(stdout, *answer);
    }
    const auto choice = kestrune::choosePlatform(kestrune::processEnvironment, kestrune::platformArgument(argc, argv));
    // A string in the variant is the reason no platform was chosen; returning here is what lets
    // std::get below take the PlatformChoice.
    if (const auto* problem = std::get_if<std::string>(&choice)) {
        kestrune::reportNoDisplay(*problem);
        return 1;
    }
    // Declared ahead of services and form, so both are destroyed while the application still
    // exists.
    const std::unique_ptr<QApplication> app =
        kestrune::startApplication(argc, argv, std::get<kestrune::PlatformChoice>(choice));
    kestrune::markStartup("application");
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrune.Kestrune"));

    kestrune::DesktopServices services;
    kestrune::Form1 form(services);
    kestrune::markStartup("form made");
    form.showCentred();
    kestrune::markStartup("shown");
    // A zero timer fires only once exec() is running, so this mark records the loop's start and
    // the marks are written after it.
    QTimer::singleShot(0, [] {
        kestrune::markStartup("event loop");
        kestrune::writeStartupMarks();
    });
    return QApplication::exec();
}
