// kestrune: the main window.
#include <QApplication>
#include <cstdio>

#include "display_check.h"
#include "form1.h"
#include "window_services.h"

int main(int argc, char** argv) {
    // Checked before QApplication is constructed, because Qt aborts the process when it cannot
    // load a usable platform.
    if (const std::optional<std::string> problem = kestrune::displayProblem()) {
        std::fprintf(stderr, "kestrune: %s; without a desktop, use kestrune-levels HIGH LOW CLOSE\n", problem->c_str());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrune.Kestrune"));

    // Declared before the form, which holds a reference to it, so that it is destroyed after the
    // form.
    kestrune::DesktopServices services;
    kestrune::Form1 form(services);
    form.showCentred();
    return app.exec();
}
