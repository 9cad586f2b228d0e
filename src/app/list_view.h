#pragma once

#include <QList>
#include <QStringList>
#include <QTableView>
#include <QTimer>

// The main window's list, in report style, and all the input it takes: rows selected whole,
// several at once; selected rows dragged within the list are moved (never copied) to the line
// drawn between the rows where they are dropped, the list scrolling while the drag is near its
// top or bottom edge; files dropped from outside are reported with the line they were dropped at,
// as are Enter and a double click (open the current row) and the right button and the menu keys
// (the popup). An empty list shows how to fill it. The keys move and select as in a file manager:
// arrows, Home and End (the first and last row), Page Up and Down, with Shift to extend the
// selection and Ctrl to move without selecting; Tab leaves the list.
class ListView : public QTableView {
    Q_OBJECT
public:
    explicit ListView(QAbstractItemModel *model, QWidget *parent = nullptr);

    // The selected rows' positions (1-based), ascending.
    QList<int> selectedPositions() const;
    // Makes the row (0-based) current and the only one selected, and shows it.
    void selectOnlyRow(int row);
    // The row (0-based) a drag would be dropped before, or -1 when no drag is over the list.
    int dropRow() const { return m_dropRow; }
    // What an empty list shows in its middle.
    static QString emptyListHint();

Q_SIGNALS:
    void openRequested();
    void popupRequested(const QPoint &globalPosition);
    // Local files dropped from outside: the paths the program can open by name, and the escaped
    // paths of those it cannot (names that are not valid UTF-8), to go before the row at position
    // `before` (1-based; one past the last row at the bottom).
    void filesDropped(const QStringList &openable, const QStringList &notOpenable, int before);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setUpLook();
    void fitColumnsToFont();
    void paintEmptyListHint();
    bool acceptsRows(const QDropEvent *event) const;
    void takeFiles(QDropEvent *event);
    int dropRowAt(const QPoint &position) const;
    void followDrag(const QPoint &position);
    void endDrag();
    void scrollWhileDragging();
    QPoint currentRowPopupPosition() const;

    int m_dropRow = -1;
    QPoint m_dragPosition;
    QTimer m_dragScroll;
};
