#include "widgets/focus_frame.h"

#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QWidget>

namespace {

constexpr int frameWidth = 2;

} // namespace

void PaintFocusFrame(QPainter &painter, const QWidget &widget)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(widget.palette().color(QPalette::Highlight), frameWidth));
    // The pen is centred on the rectangle's edge: half a line in keeps it whole.
    const qreal inset = frameWidth / 2.0;
    painter.drawRect(QRectF(widget.rect()).adjusted(inset, inset, -inset, -inset));
    painter.restore();
}
