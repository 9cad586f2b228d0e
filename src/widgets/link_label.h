#pragma once

#include <QColor>
#include <QLabel>

// A label used as a link: underlined Verdana 8.25 pt, hand cursor, clicked on a left click.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    static inline const QColor DarkBlue{0, 0, 128};

    LinkLabel(const QString &text, const QColor &color = DarkBlue, QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
