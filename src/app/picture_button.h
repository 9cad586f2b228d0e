#pragma once

#include <QLabel>
#include <QTimer>

// A picture used as a button: shows its "Pressed" picture while a mouse button is down and its
// "Normal" picture after; a left click runs its command, a right release is reported apart.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(const QString &pictureStem, const QString &toolTip, QWidget *parent = nullptr);

    bool showsPressedPicture() const { return m_pressed; }
    // Held down with the left button, the button clicks again and again, as a scroll arrow does;
    // the release then adds no click of its own.
    void setAutoRepeat(bool repeat) { m_autoRepeat = repeat; }

Q_SIGNALS:
    void clicked();
    void rightReleased();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showPicture(bool pressed);
    void repeatClick();

    QString m_pictureStem;
    bool m_pressed = false;
    bool m_autoRepeat = false;
    bool m_repeated = false;
    QTimer m_repeat;
};
