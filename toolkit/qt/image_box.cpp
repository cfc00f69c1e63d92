#include "image_box.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <utility>

#include "image_box_accessible.h"

namespace kestrune {

QPixmap pictureForBox(const QImage& picture, QSize box, qreal ratio) {
    if (picture.isNull()) return {};
    const QSize device = (QSizeF(box) * ratio).toSize();
    QImage shown = picture.size() == device || device.isEmpty()
                       ? picture
                       : picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(shown);
    pixmap.setDevicePixelRatio(device.isEmpty() ? 1.0 : qreal(shown.width()) / box.width());
    return pixmap;
}

ImageBox::ImageBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
    installImageBoxAccessibility();
}

QPixmap ImageBox::picture() const {
    if (!pictureFile_.isEmpty()) {
        const QString file = std::exchange(pictureFile_, QString());
        const_cast<ImageBox*>(this)->setPixmap(pictureForBox(QImage(file), size(), devicePixelRatioF()));
    }
    return pixmap();
}

void ImageBox::setPicture(const QPixmap& picture) {
    pictureFile_.clear();
    setPixmap(picture);
}

void ImageBox::setPictureFile(const QString& file) {
    pictureFile_ = file;
    setPixmap(QPixmap());
}

bool ImageBox::isClickable() const { return isSignalConnected(QMetaMethod::fromSignal(&ImageBox::clicked)); }

void ImageBox::click() { emit clicked(); }

void ImageBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

// The second press of a double-click is no click of its own: a double-click
// reports one click, from its first press and release.
void ImageBox::mouseDoubleClickEvent(QMouseEvent* event) {
    pressed_ = false;
    event->accept();
}

// A click is a press and a release of the left button over the picture.
void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool isClick = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (isClick) emit clicked();
}

void ImageBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit mouseMoved();
}

}  // namespace kestrune
