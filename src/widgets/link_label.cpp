#include "widgets/link_label.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, const QColor &color, QWidget *parent)
    : QLabel(text, parent)
{
    QFont linkFont(QStringLiteral("Verdana"));
    linkFont.setPointSizeF(8.25);
    linkFont.setUnderline(true);
    setFont(linkFont);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}
