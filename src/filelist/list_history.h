#pragma once

#include "filelist/file_list.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

#include <optional>
#include <variant>

// A set of row indexes (0-based) as ascending runs of neighbours: a block of rows costs one run
// however long it is.
struct RowRun {
    int first = 0;
    int count = 0;
    int end() const { return first + count; }
    bool operator==(const RowRun &) const = default;
};
using RowRuns = QList<RowRun>;

// The runs of ascending, distinct indexes.
RowRuns runsOf(const QList<int> &ascendingIndexes);
// The indexes the runs hold, ascending.
QList<int> indexesOf(const RowRuns &runs);
int rowsIn(const RowRuns &runs);

// What a step of the history changed. Each kind keeps only the rows that are out of the list
// while it stands where it stands, so a step costs the rows it took away, never a copy of the
// whole list.
namespace ListChange {
// Rows that came into the list (inserted) or left it (removed) at these indexes of the longer
// of the two lists; rows holds them while they are out of the list.
struct RowsInOut {
    bool inserted = false;
    RowRuns runs;
    QList<ListRow> rows;
};
// Rows whose texts were read again: rows holds the versions that are not in the list.
struct RowsRefilled {
    QList<int> indexes;
    QList<ListRow> rows;
};
// The rows at `from` moved, keeping their order, to `to`; the other rows kept theirs.
struct RowsMoved {
    RowRuns from;
    RowRuns to;
};
// Row i of the new order is row order[i] of the old one.
struct RowsReordered {
    QList<int> order;
};
using Any = std::variant<RowsInOut, RowsRefilled, RowsMoved, RowsReordered>;
} // namespace ListChange

// The totals and status as the window showed them, restored as they were by undo and redo.
struct ListInfoTexts {
    QString count;
    QString size;
    ListStatus status = ListStatus::Unset;
};

// The order a sort left the list in, so that the window can show it on its column header.
struct ListSortOrder {
    int cell = 0;
    bool descending = false;
    bool operator==(const ListSortOrder &) const = default;
};

// One command of the user as one step of the list's history: the changes it made in order.
// Pushed after the command has run, so its first redo does nothing.
class ListStep : public QUndoCommand {
public:
    ListStep(FileList &list, const QString &name);

    void add(ListChange::Any change);
    bool isEmpty() const { return m_changes.isEmpty(); }
    void clear() { m_changes.clear(); }
    void finish(const ListInfoTexts &after) { m_after = after; }
    void setSortOrder(const ListSortOrder &order) { m_sortOrder = order; }
    std::optional<ListSortOrder> sortOrder() const { return m_sortOrder; }

    void undo() override;
    void redo() override;

private:
    QList<int> apply(ListChange::Any &change, bool forward);

    FileList &m_list;
    QList<ListChange::Any> m_changes;
    ListInfoTexts m_before;
    ListInfoTexts m_after;
    std::optional<ListSortOrder> m_sortOrder;
    bool m_pushed = false;
};
