/*
 * Picks the sort key for one column and returns the sorted row indexes. The size and date columns
 * compare their numeric fields with a stable sort, and every other column compares its cell text
 * in natural order.
 */
#include "filelist/row_order.h"

#include "filelist/natural_order.h"

namespace {

// Copies one member from each row in row order, so entry i belongs to row i.
template<typename Key>
QList<Key> columnOf(const QList<ListRow> &rows, Key ListRow::*value)
{
    QList<Key> column;
    column.reserve(rows.size());
    for (const ListRow &row : rows)
        column.append(row.*value);
    return column;
}

} // namespace

QList<qsizetype> sortedRowOrder(const QList<ListRow> &rows, int cell, bool descending)
{
    // An empty value is less than every other: unknown sizes and dates come first.
    switch (cell) {
    case FileList::FilesizeCell:
        return stableOrder(columnOf(rows, &ListRow::sizeBytes), descending);
    case FileList::DateModifiedCell:
        return stableOrder(columnOf(rows, &ListRow::modifiedSecs), descending);
    default: {
        QStringList texts;
        texts.reserve(rows.size());
        for (const ListRow &row : rows)
            texts.append(row.cells[cell]);
        return naturalOrder(texts, descending);
    }
    }
}
