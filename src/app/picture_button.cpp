#include "app/picture_button.h"

#include "widgets/pictures.h"

#include <QMouseEvent>

namespace {
// 630 x 570 twips.
constexpr QSize buttonSize(42, 38);
}

PictureButton::PictureButton(const QString &pictureStem, const QString &toolTip, QWidget *parent)
    : QLabel(parent)
    , m_pictureStem(pictureStem)
{
    setFixedSize(buttonSize);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setToolTip(toolTip);
    showPicture(false);
}

void PictureButton::showPicture(bool pressed)
{
    m_pressed = pressed;
    const QString state = pressed ? QStringLiteral("Pressed") : QStringLiteral("Normal");
    setPixmap(::picture(m_pictureStem + state, buttonSize));
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    showPicture(true);
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    showPicture(false);
    event->accept();
    if (!rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    else if (event->button() == Qt::RightButton)
        Q_EMIT rightReleased();
}
