#pragma once

#include <QLabel>

// A label used as a link: underlined Verdana 8.25 pt in the palette's link colour, hand cursor.
// It takes the focus like a button and a screen reader sees a link; a left click, Enter or
// Space follows it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

public Q_SLOTS:
    // Follows the link, as a click does.
    void follow();

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void followPalette();

    bool m_takingPalette = false;
};
