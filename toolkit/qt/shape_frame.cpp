#include "shape_frame.h"

#include <QPainter>

namespace kestrune {

ShapeFrame::ShapeFrame(QColor colour, int lineWidth, QWidget* parent)
    : QWidget(parent), colour_(colour), lineWidth_(lineWidth) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ShapeFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The line lies inside the rectangle, as a solid outline of the shape.
    const int inset = lineWidth_ / 2;
    QPen pen(colour_, lineWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(inset, inset, -(lineWidth_ - inset), -(lineWidth_ - inset)));
}

}  // namespace kestrune
