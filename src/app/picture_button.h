#pragma once

#include <QAbstractButton>

// A picture used as a button: shows its "Pressed" picture while a mouse button is down and its
// "Normal" picture after; a left click runs its command, a right release is reported apart.
// It takes the focus from the keyboard and is pressed with Space or Enter; a screen reader sees
// a button named by its tooltip.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(const QString &pictureStem, const QString &toolTip, QWidget *parent = nullptr);

    bool showsPressedPicture() const { return m_pressed || isDown(); }
    QSize sizeHint() const override;

Q_SIGNALS:
    void rightReleased();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_pictureStem;
    // A button other than the left one is down: Qt's own pressed state knows only the left.
    bool m_pressed = false;
};
