// A rectangle outline drawn over whatever lies beneath it. It takes no
// pointer events: they reach the widget under it.
#pragma once

#include <QColor>
#include <QWidget>

namespace kestrune {

class ShapeFrame : public QWidget {
    Q_OBJECT

public:
    ShapeFrame(QColor colour, int lineWidth, QWidget* parent = nullptr);

    QColor colour() const { return colour_; }
    int lineWidth() const { return lineWidth_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    int lineWidth_;
};

}  // namespace kestrune
