/*
 * Carries UTF-8 text between the command and the Qt text boxes, converting to QString on the way
 * in and back on the way out. A Field's value is the index of its box, and messages go through the
 * window services.
 */
#include "qt_calc_view.h"

#include "text_box.h"
#include "window_services.h"

namespace kestrune {
namespace {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

std::string QtCalcView::fieldText(Field field) const {
    return fields_[static_cast<std::size_t>(field)]->text().toStdString();
}

void QtCalcView::setFieldText(Field field, std::string_view text) {
    fields_[static_cast<std::size_t>(field)]->setText(fromUtf8(text));
}

void QtCalcView::showMessage(std::string_view prompt, MessageStyle style, std::string_view title) {
    services_.showMessage(&owner_, fromUtf8(prompt), style, fromUtf8(title));
}

}  // namespace kestrune
