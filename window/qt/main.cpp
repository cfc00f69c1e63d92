// kestrune: the main window.
#include <QApplication>
#include <memory>
#include <variant>

#include "application_start.h"
#include "build_settings.h"
#include "display_check.h"
#include "form1.h"
#include "program_options.h"
#include "window_services.h"

int main(int argc, char** argv) {
    if (const auto answer = kestrune::optionAnswer(argc, argv, KESTRUNE_VERSION)) {
        return kestrune::printAnswer(stdout, *answer);
    }
    // Holds either a text saying why no display can be used or the platform to start on. The text
    // is tested first, so the std::get below cannot throw.
    const auto choice = kestrune::choosePlatform(kestrune::processEnvironment, kestrune::platformArgument(argc, argv));
    if (const auto* problem = std::get_if<std::string>(&choice)) {
        kestrune::reportNoDisplay(*problem);
        return 1;
    }
    // Declared before the form so that it is destroyed after it; widgets must not outlive the
    // application object.
    const std::unique_ptr<QApplication> app =
        kestrune::startApplication(argc, argv, std::get<kestrune::PlatformChoice>(choice));
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrune.Kestrune"));

    // The form refers to these services, so they are created first and destroyed later.
    kestrune::DesktopServices services;
    kestrune::Form1 form(services);
    form.showCentred();
    return QApplication::exec();
}
