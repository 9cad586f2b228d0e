#include "app/picture_button.h"

#include "widgets/pictures.h"

#include <QMouseEvent>

namespace {
// 630 x 570 twips.
constexpr QSize buttonSize(42, 38);
// The desktop's usual key-repeat rhythm: a pause, then steady clicks.
constexpr int repeatDelayMs = 400;
constexpr int repeatIntervalMs = 80;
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
    connect(&m_repeat, &QTimer::timeout, this, &PictureButton::repeatClick);
}

void PictureButton::repeatClick()
{
    m_repeated = true;
    m_repeat.setInterval(repeatIntervalMs);
    Q_EMIT clicked();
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
    m_repeated = false;
    if (m_autoRepeat && event->button() == Qt::LeftButton)
        m_repeat.start(repeatDelayMs);
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    showPicture(false);
    event->accept();
    m_repeat.stop();
    if (m_repeated)
        return;
    if (!rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    else if (event->button() == Qt::RightButton)
        Q_EMIT rightReleased();
}
