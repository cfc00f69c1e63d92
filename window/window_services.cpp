/*
 * Shows message boxes, ends the application and opens addresses through Qt. showMessage() blocks
 * until the box is closed.
 */
#include "window_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QWidget>

namespace kestrune {

void DesktopServices::showMessage(QWidget* owner, const QString& prompt, MessageStyle style,
                                  const QString& title) {
    const QMessageBox::Icon icon =
        style == MessageStyle::Information ? QMessageBox::Information : QMessageBox::Warning;
    QMessageBox box(icon, title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title,
                    QString(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")), QMessageBox::Ok,
                    owner);
    // Plain text keeps Qt from reading a prompt that looks like markup as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

void DesktopServices::end() {
    // The windows vanish at once, while exit() only tells the event loop to return when control
    // gets back to it.
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    QApplication::exit(0);
}

void DesktopServices::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

}  // namespace kestrune
