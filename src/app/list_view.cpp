#include "app/list_view.h"

#include "filelist/missing_row_delegate.h"
#include "filelist/path_bytes.h"
#include "widgets/window_look.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

namespace {

constexpr int dragScrollIntervalMs = 50;

struct DroppedPaths {
    QStringList openable;
    QStringList notOpenable;
    bool isEmpty() const { return openable.isEmpty() && notOpenable.isEmpty(); }
};

// The dropped local files; a name that is not valid UTF-8 comes percent-encoded in its URL.
DroppedPaths localPathsOf(const QMimeData *mime)
{
    DroppedPaths paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (NameOpensAsText(bytes))
            paths.openable << url.toLocalFile();
        else
            paths.notOpenable << EscapedPath(bytes);
    }
    return paths;
}

} // namespace

ListView::ListView(QAbstractItemModel *model, QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("ListView"));
    setAccessibleName(QStringLiteral("Files to join"));
    setModel(model);
    setUpLook();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list is one stop of the window's Tab order, not a grid of cells to tab through.
    setTabKeyNavigation(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // The line between the rows is drawn here, across the whole width.
    setDropIndicatorShown(false);
    m_dragScroll.setInterval(dragScrollIntervalMs);
    connect(&m_dragScroll, &QTimer::timeout, this, &ListView::scrollWhileDragging);
    connect(this, &QAbstractItemView::doubleClicked, this, &ListView::openRequested);
}

void ListView::setUpLook()
{
    setItemDelegate(new MissingRowDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setShowGrid(false);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    fitColumnsToFont();
}

// The columns' usual width at the usual font, grown with the desktop's font and never narrower
// than a heading.
void ListView::fitColumnsToFont()
{
    constexpr int usualColumnWidth = 100;
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    int widest = 0;
    for (int column = 0; column < model()->columnCount(); ++column)
        widest = std::max(widest, metrics.horizontalAdvance(model()->headerData(column, Qt::Horizontal).toString()));
    const int headingRoom = widest + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin);
    horizontalHeader()->setDefaultSectionSize(
        std::max(qRound(usualColumnWidth * DesktopFontGrowth()), headingRoom));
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

void ListView::selectOnlyRow(int row)
{
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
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
        takeFiles(event);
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
        takeFiles(event);
        return;
    }
    const int before = dropRowAt(event->position().toPoint());
    endDrag();
    model()->dropMimeData(event->mimeData(), Qt::MoveAction, before, 0, {});
    event->setDropAction(Qt::MoveAction);
    event->accept();
    setFocus();
}

// Files from outside are added, never moved: the drop copies them into the list at the line
// between the rows, as a drag within the list shows it.
void ListView::takeFiles(QDropEvent *event)
{
    const DroppedPaths paths = localPathsOf(event->mimeData());
    if (paths.isEmpty()) {
        endDrag();
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (event->type() != QEvent::Drop) {
        followDrag(event->position().toPoint());
        return;
    }
    const int before = dropRowAt(event->position().toPoint());
    endDrag();
    Q_EMIT filesDropped(paths.openable, paths.notOpenable, before + 1);
}

// An empty list says how it fills, in the palette's placeholder colour.
void ListView::paintEmptyListHint()
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRect area = viewport()->rect().adjusted(8, 8, -8, -8);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, emptyListHint());
}

QString ListView::emptyListHint()
{
    return QStringLiteral("Drop files or folders here, or use Add File(s)");
}

void ListView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() == 0)
        paintEmptyListHint();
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

QModelIndex ListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Home and End go to the first and last row, as in a file manager, not to the row's ends.
    const bool toEnd = cursorAction == MoveEnd;
    if ((cursorAction == MoveHome || toEnd) && model() && model()->rowCount() > 0)
        return model()->index(toEnd ? model()->rowCount() - 1 : 0, qMax(0, currentIndex().column()));
    return QTableView::moveCursor(cursorAction, modifiers);
}

void ListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    // A right click on a selected row keeps the selection, as it does on the desktop.
    const QModelIndex under = indexAt(event->position().toPoint());
    if (under.isValid() && !selectionModel()->isRowSelected(under.row(), {}))
        selectOnlyRow(under.row());
    else if (under.isValid())
        selectionModel()->setCurrentIndex(under, QItemSelectionModel::NoUpdate);
    Q_EMIT popupRequested(event->globalPosition().toPoint());
    event->accept();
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
