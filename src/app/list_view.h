#pragma once

#include <QList>
#include <QTableView>
#include <QTimer>

// The main window's list: rows selected whole, several at once; selected rows dragged within
// the list are moved (never copied) to the line drawn between the rows where they are dropped,
// the list scrolling while the drag is near its top or bottom edge. Enter and the menu keys are
// reported for the current row.
class ListView : public QTableView {
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr);

    // The selected rows' positions (1-based), ascending.
    QList<int> selectedPositions() const;
    // The row (0-based) a drag would be dropped before, or -1 when no drag is over the list.
    int dropRow() const { return m_dropRow; }

Q_SIGNALS:
    void openRequested();
    void popupRequested(const QPoint &globalPosition);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool acceptsRows(const QDropEvent *event) const;
    int dropRowAt(const QPoint &position) const;
    void followDrag(const QPoint &position);
    void endDrag();
    void scrollWhileDragging();
    QPoint currentRowPopupPosition() const;

    int m_dropRow = -1;
    QPoint m_dragPosition;
    QTimer m_dragScroll;
};
