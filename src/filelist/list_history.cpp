/*
 * Turns index lists into runs and back, and records one user command as a ListStep: the changes it
 * made to the FileList, each of which can be played forward or backward. add joins a block of
 * appended rows onto the previous appended block. undo walks the changes last first with apply(…,
 * false), and redo walks them in order with apply(…, true). Both then restore the info texts,
 * taken at construction or given by finish, and signal the positions of rows last put back or
 * moved. finish must run before a second redo, because that redo restores what finish stored.
 */
#include "filelist/list_history.h"

RowRuns runsOf(const QList<int> &ascendingIndexes)
{
    RowRuns runs;
    for (const int index : ascendingIndexes) {
        // An index equal to the last run's end extends that run: 3,4,5,8 gives {3,1}, then {3,2},
        // then {3,3}, then a new run {8,1}.
        if (!runs.isEmpty() && runs.constLast().end() == index)
            ++runs.last().count;
        else
            runs.append({index, 1});
    }
    return runs;
}

QList<int> indexesOf(const RowRuns &runs)
{
    QList<int> indexes;
    indexes.reserve(rowsIn(runs));
    for (const RowRun &run : runs)
        for (int k = 0; k < run.count; ++k)
            indexes.append(run.first + k);
    return indexes;
}

int rowsIn(const RowRuns &runs)
{
    int rows = 0;
    for (const RowRun &run : runs)
        rows += run.count;
    return rows;
}

ListStep::ListStep(FileList &list, const QString &name)
    : QUndoCommand(name)
    , m_list(list)
    , m_before(list.infoTexts())
{
}

void ListStep::add(ListChange::Any change)
{
    // The files of one add arrive one by one: rows appended after rows make one block.
    auto *appended = std::get_if<ListChange::RowsInOut>(&change);
    auto *last = m_changes.isEmpty() ? nullptr : std::get_if<ListChange::RowsInOut>(&m_changes.last());
    // Merging needs both changes to be insertions, the new one to be a single run, and that run to
    // start at the last run's end: runs {10,2} and then {12,1} become {10,3}.
    if (appended && last && appended->inserted && last->inserted && appended->runs.size() == 1
        && last->runs.constLast().end() == appended->runs.constFirst().first) {
        last->runs.last().count += appended->runs.constFirst().count;
        return;
    }
    m_changes.append(std::move(change));
}

namespace {

QList<int> inverted(const QList<int> &order)
{
    // order must be a permutation of 0 to n-1. The new position i of each old row order[i] is
    // written at order[i]: {2,0,1} inverts to {1,2,0}.
    QList<int> inverse(order.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        inverse[order.at(i)] = int(i);
    return inverse;
}

QList<int> positionsOf(const RowRuns &runs)
{
    // Window positions are 1-based and runs hold 0-based indexes, so each index goes up by one.
    QList<int> positions = indexesOf(runs);
    for (int &position : positions)
        ++position;
    return positions;
}

} // namespace

// Applies one change forward (redo) or backward (undo); returns the positions of the rows it
// put back or moved, if any.
QList<int> ListStep::apply(ListChange::Any &change, bool forward)
{
    if (auto *inOut = std::get_if<ListChange::RowsInOut>(&change)) {
        // Inserting going forward, or removing going back, puts the held rows into the list.
        // std::exchange leaves the change holding no rows while they are in it. The opposite
        // direction takes the rows out and keeps them.
        if (inOut->inserted == forward) {
            m_list.putRows(inOut->runs, std::exchange(inOut->rows, {}));
            return positionsOf(inOut->runs);
        }
        inOut->rows = m_list.takeRows(inOut->runs);
    } else if (auto *refilled = std::get_if<ListChange::RowsRefilled>(&change)) {
        // Swapping trades the list's versions for the held ones, so the same call serves both
        // directions.
        m_list.swapRows(refilled->indexes, refilled->rows);
    } else if (auto *moved = std::get_if<ListChange::RowsMoved>(&change)) {
        m_list.moveRowRuns(forward ? moved->from : moved->to, forward ? moved->to : moved->from);
        return positionsOf(forward ? moved->to : moved->from);
    } else if (auto *reordered = std::get_if<ListChange::RowsReordered>(&change)) {
        // Undo applies the inverse permutation, which puts every row back at its old index.
        m_list.reorderRows(forward ? reordered->order : inverted(reordered->order));
    }
    return {};
}

void ListStep::undo()
{
    QList<int> restored;
    // The changes are undone last first, since each one was recorded against the list the earlier
    // ones left. restored ends as the positions from the earliest change that returned any.
    for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change)
        if (QList<int> positions = apply(*change, false); !positions.isEmpty())
            restored = std::move(positions);
    m_list.setInfoTexts(m_before);
    if (!restored.isEmpty())
        Q_EMIT m_list.rowsRestored(restored);
}

void ListStep::redo()
{
    // Pushed once the command has made its changes: they are there already.
    if (!m_pushed) {
        // m_pushed marks that the first redo has been skipped; every later redo replays the
        // changes.
        m_pushed = true;
        return;
    }
    QList<int> restored;
    for (ListChange::Any &change : m_changes)
        if (QList<int> positions = apply(change, true); !positions.isEmpty())
            restored = std::move(positions);
    m_list.setInfoTexts(m_after);
    if (!restored.isEmpty())
        Q_EMIT m_list.rowsRestored(restored);
}
