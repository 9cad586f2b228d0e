#pragma once

class QPainter;
class QWidget;

// The frame that shows the keyboard focus on a control that paints itself (a picture button, a
// link, the status dot): a line in the palette's highlight colour just inside its edge, plain to
// see where the style's own focus mark is a faint tint or a dotted line.
void PaintFocusFrame(QPainter &painter, const QWidget &widget);
