// The yardstick for the window's start-up and memory: a bare Qt Widgets
// dialog with a few labels and line edits, and nothing else; it notes the
// same points of its start-up as the window (KESTRUNE_STARTUP_MARKS).
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "startup_marks.h"

int main(int argc, char** argv) {
    kestrune::markStartup("main");
    QApplication app(argc, argv);
    kestrune::markStartup("application");
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    auto* form = new QFormLayout(&dialog);
    for (const char* caption : {"OPEN", "HIGH", "LOW", "CLOSE"}) {
        form->addRow(new QLabel(QString::fromLatin1(caption)), new QLineEdit);
    }
    kestrune::markStartup("form made");
    dialog.show();
    kestrune::markStartup("shown");
    QTimer::singleShot(0, [] {
        kestrune::markStartup("event loop");
        kestrune::writeStartupMarks();
    });
    return app.exec();
}
