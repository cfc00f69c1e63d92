// The yardstick for the window's start-up and memory: a bare Qt Widgets
// dialog with a few labels and line edits, and nothing else.
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    auto* form = new QFormLayout(&dialog);
    for (const char* caption : {"OPEN", "HIGH", "LOW", "CLOSE"}) {
        form->addRow(new QLabel(QString::fromLatin1(caption)), new QLineEdit);
    }
    dialog.show();
    return app.exec();
}
