#include "window_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

namespace kestrune {
namespace {

// The prompt's own line breaks are its only ones. QMessageBox wraps lines
// longer than half the screen, and at a large scale factor that is less
// than the Help box's longest line; a label at least as wide as its widest
// line keeps every line whole.
void keepLinesWhole(QMessageBox& box, const QString& text) {
    box.ensurePolished();
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() != text) continue;
        label->ensurePolished();
        label->setWordWrap(false);
        label->setMinimumWidth(label->sizeHint().width());
    }
}

}  // namespace

void DesktopServices::showMessage(QWidget* owner, const QString& prompt, BoxIcon icon, const QString& title) {
    const QMessageBox::Icon shown = icon == BoxIcon::Information ? QMessageBox::Information : QMessageBox::Warning;
    const QString text = QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(shown, title, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("messageBox"));
    keepLinesWhole(box, text);
    box.exec();
}

void DesktopServices::end() {
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    QApplication::exit(0);
}

void DesktopServices::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

}  // namespace kestrune
