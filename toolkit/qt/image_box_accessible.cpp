/*
 * Gives Qt's accessibility layer a factory that wraps each ImageBox in an interface whose press
 * action depends on whether the box is clickable at the moment of asking.
 */
#include "image_box_accessible.h"

#include "image_box.h"

namespace kestrune {
namespace {

QAccessibleInterface* accessibleImageBox(const QString&, QObject* object) {
    auto* box = qobject_cast<ImageBox*>(object);
    // Null for other objects leaves them to Qt's remaining factories.
    return box ? new ImageBoxAccessible(*box) : nullptr;
}

}  // namespace

ImageBoxAccessible::ImageBoxAccessible(ImageBox& box) : QAccessibleWidget(&box, QAccessible::Graphic) {}

// The cast holds because the constructor accepts nothing but an ImageBox.
ImageBox& ImageBoxAccessible::box() const { return *static_cast<ImageBox*>(widget()); }

QStringList ImageBoxAccessible::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (box().isClickable()) names.prepend(pressAction());
    return names;
}

void ImageBoxAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction()) {
        // Checked again, since listeners may have gone after actionNames() was read.
        if (box().isClickable()) box().click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList ImageBoxAccessible::keyBindingsForAction(const QString& actionName) const {
    return actionName == pressAction() ? QStringList() : QAccessibleWidget::keyBindingsForAction(actionName);
}

void installImageBoxAccessibility() {
    // A static's initializer runs once, however many boxes call this.
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleImageBox);
        return true;
    }();
    (void)installed;
}

}  // namespace kestrune
