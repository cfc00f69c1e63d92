/*
 * Carries out the window logic's requests on the Qt controls and desktop services. Text is
 * converted between UTF-8 and Qt strings on the way. The control pointers must be filled in before
 * a method that uses them is called.
 */
#include "qt_form_view.h"

#include <QUrl>
#include <stdexcept>

#include "commands.h"
#include "image_box.h"
#include "qt_layout.h"
#include "shape_frame.h"
#include "text_box.h"
#include "window_services.h"

namespace kestrune {

std::string QtFormView::fieldText(Field field) const { return box(field).text().toStdString(); }

void QtFormView::setFieldText(Field field, std::string_view text) { box(field).setText(toQString(text)); }

void QtFormView::showMessage(std::string_view prompt, MessageStyle style, std::string_view title) {
    // Any style other than Information is shown as a warning.
    const BoxIcon icon = style == MessageStyle::Information ? BoxIcon::Information : BoxIcon::Warning;
    services_.showMessage(controls_.window, toQString(prompt), icon, toQString(boxTitle(title)));
}

void QtFormView::selectAll(Field field) { box(field).selectWholeText(); }

void QtFormView::showFrame(bool shown) { controls_.frame->setVisible(shown); }

void QtFormView::showBannerPicture(int element) {
    const QPixmap picture = controls_.banner.at(static_cast<std::size_t>(element))->picture();
    // Thrown before element 0 is touched, so the banner keeps its present picture.
    if (picture.isNull()) throw std::runtime_error("banner element has no picture");
    controls_.banner[0]->setPicture(picture);
}

void QtFormView::openAddress(std::string_view url) {
    const QUrl address(toQString(url), QUrl::StrictMode);
    // Strict parsing rejects a malformed address instead of repairing it, and such an address is
    // ignored without a message.
    if (address.isValid()) services_.openUrl(address);
}

void QtFormView::end() {
    // Stopped first so that no tick reaches the logic during the shutdown.
    controls_.timer->stop();
    services_.end();
}

}  // namespace kestrune
