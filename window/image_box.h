// A picture at its own size, reporting clicks and pointer movement.
#pragma once

#include <QLabel>
#include <QPixmap>

namespace kestrune {

class ImageBox : public QLabel {
    Q_OBJECT

public:
    explicit ImageBox(QWidget* parent = nullptr);

    QPixmap picture() const { return pixmap(); }
    void setPicture(const QPixmap& picture) { setPixmap(picture); }

signals:
    void clicked();
    void mouseMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

}  // namespace kestrune
