#include "app/picture_button.h"

#include "widgets/focus_frame.h"
#include "widgets/pictures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStylePainter>

namespace {
// 630 x 570 twips.
constexpr QSize buttonSize(42, 38);
// The desktop's usual key-repeat rhythm: a pause, then steady clicks.
constexpr int repeatDelayMs = 400;
constexpr int repeatIntervalMs = 80;
}

PictureButton::PictureButton(const QString &pictureStem, const QString &toolTip, QWidget *parent)
    : QAbstractButton(parent)
    , m_pictureStem(pictureStem)
{
    setFixedSize(buttonSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    // Held down with the left button, a button set to repeat clicks again and again, as a scroll
    // arrow does, in the desktop's usual key-repeat rhythm.
    setAutoRepeatDelay(repeatDelayMs);
    setAutoRepeatInterval(repeatIntervalMs);
}

QSize PictureButton::sizeHint() const
{
    return buttonSize;
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    const QString state = showsPressedPicture() ? QStringLiteral("Pressed") : QStringLiteral("Normal");
    painter.drawPixmap(rect(), picture(m_pictureStem + state, buttonSize));
    if (!hasFocus())
        return;
    PaintFocusFrame(painter, *this);
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    update();
    event->accept();
    if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint()))
        Q_EMIT rightReleased();
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    // Space is the button's own key; Enter presses it too, as it does a link.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        animateClick();
    else
        QAbstractButton::keyPressEvent(event);
}
