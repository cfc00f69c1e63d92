// A picture at its own size, reporting clicks and pointer movement.
#pragma once

#include <QLabel>
#include <QImage>
#include <QPixmap>

namespace kestrune {

// `picture` drawn for a box of `box` logical pixels on a screen of
// `ratio` device pixels to one: reduced smoothly where it is larger, its
// device pixel ratio set so that it fills the box sharp.
QPixmap pictureForBox(const QImage& picture, QSize box, qreal ratio);

class ImageBox : public QLabel {
    Q_OBJECT

public:
    explicit ImageBox(QWidget* parent = nullptr);

    QPixmap picture() const;
    void setPicture(const QPixmap& picture);
    // The picture in `file`, decoded only when picture() first asks for it:
    // for elements that hold a picture but are not shown.
    void setPictureFile(const QString& file);

    // Whether a click does anything: whether anyone listens to clicked().
    bool isClickable() const;
    // A click without the pointer, as assistive tools make it.
    void click();

signals:
    void clicked();
    void mouseMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
    mutable QString pictureFile_;
};

}  // namespace kestrune
