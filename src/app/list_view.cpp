#include "app/list_view.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int dragScrollIntervalMs = 50;
} // namespace

ListView::ListView(QWidget *parent)
    : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // The line between the rows is drawn here, across the whole width.
    setDropIndicatorShown(false);
    m_dragScroll.setInterval(dragScrollIntervalMs);
    connect(&m_dragScroll, &QTimer::timeout, this, &ListView::scrollWhileDragging);
}

QList<int> ListView::selectedPositions() const
{
    QList<int> positions;
    if (!selectionModel())
        return positions;
    // The selection's ranges, not its indexes: a whole list selected is one range.
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            positions.append(row + 1);
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

void ListView::startDrag(Qt::DropActions)
{
    QModelIndexList rows;
    for (const int position : selectedPositions())
        rows.append(model()->index(position - 1, 0));
    if (rows.isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(rows));
    // Only a move: whatever the drop, the rows are never copied, and nothing is removed here.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    endDrag();
}

bool ListView::acceptsRows(const QDropEvent *event) const
{
    return model() && model()->canDropMimeData(event->mimeData(), Qt::MoveAction, -1, -1, {});
}

int ListView::dropRowAt(const QPoint &position) const
{
    const QModelIndex under = indexAt(position);
    if (!under.isValid())
        return position.y() < 0 ? 0 : model()->rowCount();
    return position.y() < visualRect(under).center().y() ? under.row() : under.row() + 1;
}

void ListView::followDrag(const QPoint &position)
{
    m_dragPosition = position;
    m_dropRow = dropRowAt(position);
    const int margin = autoScrollMargin();
    const bool nearEdge = position.y() < margin || position.y() > viewport()->height() - margin;
    if (nearEdge && !m_dragScroll.isActive())
        m_dragScroll.start();
    else if (!nearEdge)
        m_dragScroll.stop();
    viewport()->update();
}

void ListView::endDrag()
{
    m_dragScroll.stop();
    m_dropRow = -1;
    viewport()->update();
}

void ListView::scrollWhileDragging()
{
    QScrollBar *bar = verticalScrollBar();
    const bool up = m_dragPosition.y() < autoScrollMargin();
    bar->triggerAction(up ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    m_dropRow = dropRowAt(m_dragPosition);
    viewport()->update();
}

void ListView::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering is the first move over the list: the same test, action and drop line.
    dragMoveEvent(event);
}

void ListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsRows(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    followDrag(event->position().toPoint());
}

void ListView::dragLeaveEvent(QDragLeaveEvent *event)
{
    endDrag();
    event->accept();
}

void ListView::dropEvent(QDropEvent *event)
{
    if (!acceptsRows(event)) {
        event->ignore();
        return;
    }
    const int before = dropRowAt(event->position().toPoint());
    endDrag();
    model()->dropMimeData(event->mimeData(), Qt::MoveAction, before, 0, {});
    event->setDropAction(Qt::MoveAction);
    event->accept();
    setFocus();
}

void ListView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (m_dropRow < 0 || !model())
        return;
    const int rows = model()->rowCount();
    int y = 0;
    if (m_dropRow < rows)
        y = rowViewportPosition(m_dropRow);
    else if (rows > 0)
        y = rowViewportPosition(rows - 1) + rowHeight(rows - 1);
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.drawLine(0, y, viewport()->width(), y);
}

void ListView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool menu = event->key() == Qt::Key_Menu
                      || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (enter && event->modifiers() == Qt::NoModifier) {
        Q_EMIT openRequested();
        event->accept();
    } else if (menu) {
        Q_EMIT popupRequested(currentRowPopupPosition());
        event->accept();
    } else {
        QTableView::keyPressEvent(event);
    }
}

void ListView::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse's popup comes with the right button's press; the keyboard's is handled here when
    // the platform sends it as its own event.
    if (event->reason() == QContextMenuEvent::Keyboard)
        Q_EMIT popupRequested(currentRowPopupPosition());
    event->accept();
}

QPoint ListView::currentRowPopupPosition() const
{
    const QModelIndex current = currentIndex();
    const QRect row = current.isValid() ? visualRect(current) : QRect();
    const QPoint at = current.isValid() && viewport()->rect().intersects(row) ? row.center() : QPoint(0, 0);
    return viewport()->mapToGlobal(at);
}
