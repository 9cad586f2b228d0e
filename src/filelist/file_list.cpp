#include "filelist/file_list.h"

#include "filelist/date_text.h"
#include "filelist/list_cells.h"
#include "filelist/list_history.h"
#include "filelist/row_order.h"
#include "filelist/size_text.h"
#include "filelist/visible_files.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include <sys/stat.h>

namespace {

// What a row shows of its file, read with one system call: adding thousands of files is
// mostly this.
struct FileFacts {
    qint64 size;
    qint64 modifiedSecs;
};

std::optional<FileFacts> readFileFacts(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // A folder has a date but no length of its own: it shows as an unreadable length does.
    return FileFacts{S_ISDIR(info.st_mode) ? 0 : qint64(info.st_size), qint64(info.st_mtim.tv_sec)};
}

// A file time as the local wall clock shows it. Asking for the zone's offset costs a system call,
// so it is asked once per quarter hour of time: zones change offsets only at such boundaries.
QDateTime localWallClock(qint64 secsSinceEpoch)
{
    constexpr qint64 quarterHour = 15 * 60;
    static QHash<qint64, int> offsets;
    const qint64 quarter = secsSinceEpoch >= 0 ? secsSinceEpoch / quarterHour
                                               : -((-secsSinceEpoch + quarterHour - 1) / quarterHour);
    auto offset = offsets.find(quarter);
    if (offset == offsets.end())
        offset = offsets.insert(
            quarter, QDateTime::fromSecsSinceEpoch(quarter * quarterHour, Qt::LocalTime).offsetFromUtc());
    return QDateTime::fromSecsSinceEpoch(secsSinceEpoch + *offset, Qt::UTC);
}

// The drag of rows within the list: the list it came from, then the rows' positions.
const QString rowsMimeType = QStringLiteral("application/x-quillary-list-rows");

// Up to this many separate blocks of rows come and go with a signal each, so that the view keeps
// its current row and scroll position; more are told as a new list, which is faster.
constexpr qsizetype separateSignalsLimit = 64;

// A few rows go into the list one by one; more in one pass over the whole list.
constexpr int rowByRowInsertLimit = 16;

bool sameRow(const ListRow &a, const ListRow &b)
{
    return a.cells == b.cells && a.sizeBytes == b.sizeBytes && a.modifiedSecs == b.modifiedSecs
           && a.eightBitText == b.eightBitText;
}

// The list with rows put in at the runs' indexes (of the longer list).
QList<ListRow> mergedRows(QList<ListRow> &list, const QList<RowRun> &runs, QList<ListRow> &rows)
{
    QList<ListRow> merged;
    merged.reserve(list.size() + rows.size());
    qsizetype fromList = 0;
    qsizetype fromRows = 0;
    for (const RowRun &run : runs) {
        while (merged.size() < run.first)
            merged.append(std::move(list[fromList++]));
        for (int k = 0; k < run.count; ++k)
            merged.append(std::move(rows[fromRows++]));
    }
    while (fromList < list.size())
        merged.append(std::move(list[fromList++]));
    return merged;
}

// The 0-based indexes of the positions that name a row, ascending and once each.
QList<int> validIndexes(const QList<int> &positions, int count)
{
    QList<int> indexes;
    indexes.reserve(positions.size());
    for (const int position : positions)
        if (position >= 1 && position <= count)
            indexes.append(position - 1);
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

QList<int> positionsOf(const QList<int> &indexes)
{
    QList<int> positions;
    positions.reserve(indexes.size());
    for (const int index : indexes)
        positions.append(index + 1);
    return positions;
}

// Where rows at these indexes go when each moves one place up, a block at the top staying:
// each row takes the place above it unless a row of the selection holds it.
QList<int> indexesOneUp(const QList<int> &indexes)
{
    QList<int> moved;
    moved.reserve(indexes.size());
    for (const int index : indexes)
        moved.append(index > 0 && (moved.isEmpty() || moved.constLast() < index - 1) ? index - 1 : index);
    return moved;
}

QList<int> indexesOneDown(const QList<int> &indexes, int count)
{
    QList<int> moved(indexes.size());
    int below = count;
    for (qsizetype i = indexes.size() - 1; i >= 0; --i) {
        const int index = indexes.at(i);
        moved[i] = index + 1 < below ? index + 1 : index;
        below = moved[i];
    }
    return moved;
}

QList<int> block(int first, qsizetype count)
{
    QList<int> indexes(count);
    std::iota(indexes.begin(), indexes.end(), first);
    return indexes;
}

QString moveStepName(FileList::MoveTarget target)
{
    switch (target) {
    case FileList::MoveTarget::Up: return QStringLiteral("Move Item Up");
    case FileList::MoveTarget::Down: return QStringLiteral("Move Item Down");
    case FileList::MoveTarget::Top: return QStringLiteral("Move to Top");
    case FileList::MoveTarget::Bottom: return QStringLiteral("Move to Bottom");
    }
    return {};
}

QByteArray dragSource(const FileList *list)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':'
           + QByteArray::number(quintptr(list));
}

} // namespace

FileList::FileList(QObject *parent)
    : QAbstractTableModel(parent)
{
    // Every step done, undone or redone changes the list.
    connect(&m_history, &QUndoStack::indexChanged, this, [this] {
        if (!m_clearingHistory)
            ++m_revision;
        updateModified();
    });
}

FileList::~FileList() = default;

int FileList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int FileList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : CellCount;
}

QVariant FileList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const ListRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return row.cells.at(index.column());
    case Qt::ToolTipRole: return row.missing ? QVariant(QStringLiteral("File not found")) : QVariant();
    case MissingRole: return row.missing;
    default: return {};
    }
}

QVariant FileList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= CellCount)
        return {};
    return ListColumnHeaders().at(section);
}

QString FileList::cell(int position, int cellIndex) const
{
    if (!isValidPosition(position) || cellIndex < 0 || cellIndex >= CellCount)
        return {};
    return m_rows.at(position - 1).cells.at(cellIndex);
}

QString FileList::fullListMessage()
{
    // The figure reads the same whatever the user's locale: "32,767".
    return QStringLiteral("The list is full: it holds at most %1 files.")
        .arg(QLocale(QLocale::English).toString(MaxRows));
}

void FileList::setRows(QList<ListRow> rows)
{
    if (rows.size() > MaxRows)
        rows.resize(MaxRows);
    setRowsBeyondLimit(std::move(rows));
}

void FileList::setRowsBeyondLimit(QList<ListRow> rows)
{
    if (!rows.isEmpty() || !m_rows.isEmpty())
        markChangedOutsideHistory();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    clearHistory();
}

void FileList::markChangedOutsideHistory()
{
    ++m_revision;
    m_changedOutsideHistory = true;
    updateModified();
}

void FileList::setUnmodified()
{
    m_changedOutsideHistory = false;
    m_history.setClean();
    updateModified();
}

void FileList::updateModified()
{
    // The history knows whether its steps, done or undone, left the list as it was saved.
    const bool modified = m_changedOutsideHistory || !m_history.isClean();
    if (modified == m_modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

void FileList::setListPath(const QString &path)
{
    m_listPath = path;
    m_caption = path.isEmpty() ? QStringLiteral("Quillary - (Untitled List)")
                               : QStringLiteral("Quillary - (%1)").arg(FileNameOfPath(path));
    Q_EMIT captionChanged(m_caption);
}

void FileList::SetListType(ListType type)
{
    if (type != m_listType)
        markChangedOutsideHistory();
    clearHistory();
    m_listType = type;
    Q_EMIT listTypeChanged(type);
}

void FileList::setValuesFromTexts(ListRow &row)
{
    // Beyond this a figure is no file size and would not fit the byte count.
    constexpr double largestKilobytes = 1e15;
    const std::optional<double> kilobytes = KilobytesInText(row.cells[FilesizeCell]);
    row.sizeBytes = kilobytes && std::abs(*kilobytes) < largestKilobytes
                        ? std::optional<qint64>(std::llround(*kilobytes * 1024.0))
                        : std::nullopt;
    static const DateTextReader dateReader(ListLocale());
    row.modifiedSecs = dateReader.moment(row.cells[DateModifiedCell]);
}

void FileList::fillFromDisk(ListRow &row)
{
    const QString &path = row.cells[FilepathCell];
    row.cells[FilenameCell] = FileNameOfPath(path);
    // A missing or unreadable file shows 1 KB, has no size to sort by and keeps the date it had.
    const std::optional<FileFacts> facts = readFileFacts(path);
    row.cells[FilesizeCell] = SizeCellText(facts ? facts->size : 0);
    row.sizeBytes = facts ? std::optional<qint64>(facts->size) : std::nullopt;
    if (facts) {
        row.cells[DateModifiedCell] = DateCellText(localWallClock(facts->modifiedSecs));
        row.modifiedSecs = facts->modifiedSecs;
    }
}

bool FileList::AppendListItem(const QString &path)
{
    return InsertListItem(count() + 1, path);
}

bool FileList::InsertListItem(int position, const QString &path)
{
    if (isFull())
        return false;
    // The row is filled before the view sees it: the same end state as appending an empty row
    // and refreshing it, without a second round of view updates.
    const Step step(*this, QStringLiteral("Add File"));
    ListRow row;
    row.cells[FilepathCell] = path;
    fillFromDisk(row);
    const Runs appended{{std::clamp(position, 1, count() + 1) - 1, 1}};
    putRows(appended, {std::move(row)});
    if (m_openStep)
        m_openStep->add(ListChange::RowsInOut{true, appended, {}});
    return true;
}

void FileList::UpdateListInfo()
{
    m_countText = QString::number(count());
    qint64 total = 0;
    for (const ListRow &row : std::as_const(m_rows))
        if (const std::optional<double> kilobytes = KilobytesInText(row.cells[FilesizeCell]))
            total += qint64(std::floor(*kilobytes));
    m_sizeText = m_rows.isEmpty() ? QStringLiteral("0 KB") : KilobytesText(total);
    markMissingRows();
    UpdateListStatus();
}

void FileList::UpdateListStatus()
{
    // Too few rows to join outweighs missing files: a join would not even start.
    if (count() < 2)
        m_listStatus = ListStatus::Red;
    else
        m_listStatus = m_missingCount > 0 ? ListStatus::Orange : ListStatus::Green;
    Q_EMIT listInfoChanged();
}

bool FileList::markMissingRows()
{
    const QList<bool> visible = VisibleFiles(m_rows);
    int missing = 0;
    int firstChanged = count();
    int lastChanged = -1;
    for (int i = 0; i < count(); ++i) {
        ListRow &row = m_rows[i];
        const bool gone = !visible.at(i);
        missing += gone ? 1 : 0;
        if (gone != row.missing) {
            row.missing = gone;
            firstChanged = std::min(firstChanged, i);
            lastChanged = i;
        }
    }
    // One signal for the span: the view repaints it once, however many rows changed.
    if (lastChanged >= 0)
        Q_EMIT dataChanged(index(firstChanged, 0), index(lastChanged, CellCount - 1), {Qt::ToolTipRole, MissingRole});
    const bool changed = missing != m_missingCount;
    m_missingCount = missing;
    return changed;
}

void FileList::CheckMissingFiles()
{
    if (markMissingRows())
        UpdateListStatus();
}

void FileList::StartNewList(ListType type)
{
    setListPath(QString());
    setRows({});
    SetListType(type);
    UpdateListInfo();
    setUnmodified();
}

void FileList::RemoveListItems(const QList<int> &positions)
{
    const Step step(*this, QStringLiteral("Remove Item"));
    const QList<int> indexes = validIndexes(positions, count());
    if (!indexes.isEmpty())
        removeRecorded(runsOf(indexes));
    UpdateListInfo();
}

void FileList::ClearList()
{
    const Step step(*this, QStringLiteral("Clear List"));
    if (count() > 0)
        removeRecorded({{0, count()}});
    UpdateListInfo();
}

void FileList::removeRowsWhere(const QList<bool> &remove)
{
    QList<int> indexes;
    for (int i = 0; i < count(); ++i)
        if (remove.at(i))
            indexes.append(i);
    if (!indexes.isEmpty())
        removeRecorded(runsOf(indexes));
}

int FileList::RemoveDuplicatedFiles()
{
    // The lowest row of each group of equal paths stays: walk up from the bottom.
    const Step step(*this, QStringLiteral("Remove Duplicated Files"));
    const int before = count();
    QList<bool> remove(before, false);
    QSet<QString> seen;
    seen.reserve(before);
    for (int i = before - 1; i >= 0; --i) {
        const QString &path = m_rows.at(i).path();
        if (seen.contains(path))
            remove[i] = true;
        else
            seen.insert(path);
    }
    removeRowsWhere(remove);
    UpdateListInfo();
    return before - count();
}

int FileList::RemoveDeadFiles()
{
    const Step step(*this, QStringLiteral("Remove Dead Files"));
    const int before = count();
    QList<bool> remove = VisibleFiles(m_rows);
    for (bool &dead : remove)
        dead = !dead;
    removeRowsWhere(remove);
    UpdateListInfo();
    return before - count();
}

QList<int> FileList::MoveItems(const QList<int> &positions, MoveTarget target)
{
    const QList<int> indexes = validIndexes(positions, count());
    QList<int> to;
    switch (target) {
    case MoveTarget::Up: to = indexesOneUp(indexes); break;
    case MoveTarget::Down: to = indexesOneDown(indexes, count()); break;
    case MoveTarget::Top: to = block(0, indexes.size()); break;
    case MoveTarget::Bottom: to = block(count() - int(indexes.size()), indexes.size()); break;
    }
    const Step step(*this, moveStepName(target));
    // A move of one place passes one row per block, which is read again as a single move's is.
    moveRecorded(indexes, to, target == MoveTarget::Up || target == MoveTarget::Down);
    return positionsOf(to);
}

QList<int> FileList::MoveItemsBefore(const QList<int> &positions, int before)
{
    const QList<int> indexes = validIndexes(positions, count());
    const int insertAt = std::clamp(before - 1, 0, count());
    const auto above = std::lower_bound(indexes.begin(), indexes.end(), insertAt) - indexes.begin();
    const QList<int> to = block(insertAt - int(above), indexes.size());
    const Step step(*this, QStringLiteral("Move Items"));
    moveRecorded(indexes, to, false);
    return positionsOf(to);
}

QList<qsizetype> FileList::SortRows(int cell, bool descending)
{
    const QList<qsizetype> order = sortedRowOrder(m_rows, cell, descending);
    Step step(*this, QStringLiteral("Sort List"));
    step.setSortOrder({cell, descending});
    QList<int> oldOfNew(order.begin(), order.end());
    bool changes = false;
    for (int i = 0; i < oldOfNew.size() && !changes; ++i)
        changes = oldOfNew.at(i) != i;
    if (changes) {
        reorderRows(oldOfNew);
        if (m_openStep)
            m_openStep->add(ListChange::RowsReordered{std::move(oldOfNew)});
    }
    return order;
}

void FileList::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= CellCount)
        return;
    const Step step(*this, QStringLiteral("Sort by ") + ListColumnHeaders().at(column));
    SortRows(column, order == Qt::DescendingOrder);
}

// The history.

FileList::Step::Step(FileList &list, const QString &name)
    : m_list(list)
{
    m_list.beginStep(name);
}

FileList::Step::~Step()
{
    m_list.endStep();
}

void FileList::Step::setSortOrder(const ListSortOrder &order)
{
    if (m_list.m_openStep)
        m_list.m_openStep->setSortOrder(order);
}

void FileList::beginStep(const QString &name)
{
    if (m_stepDepth++ == 0)
        m_openStep = std::make_unique<ListStep>(*this, name);
}

void FileList::endStep()
{
    if (--m_stepDepth > 0)
        return;
    std::unique_ptr<ListStep> step = std::move(m_openStep);
    if (!step || step->isEmpty())
        return;
    step->finish(infoTexts());
    m_history.push(step.release());
}

void FileList::clearHistory()
{
    // A command still making its step goes on from the list as it now is.
    if (m_openStep)
        m_openStep->clear();
    // Changes the history forgets still count as changes.
    if (!m_history.isClean())
        m_changedOutsideHistory = true;
    // Forgetting the steps leaves the rows as they are.
    const QScopedValueRollback clearing(m_clearingHistory, true);
    m_history.clear();
    updateModified();
}

bool FileList::canUndo() const
{
    return m_stepDepth == 0 && m_history.canUndo();
}

bool FileList::canRedo() const
{
    return m_stepDepth == 0 && m_history.canRedo();
}

void FileList::undo()
{
    if (canUndo())
        m_history.undo();
}

void FileList::redo()
{
    if (canRedo())
        m_history.redo();
}

std::optional<ListSortOrder> FileList::sortOrder() const
{
    if (m_history.index() == 0)
        return std::nullopt;
    return static_cast<const ListStep *>(m_history.command(m_history.index() - 1))->sortOrder();
}

ListInfoTexts FileList::infoTexts() const
{
    return {m_countText, m_sizeText, m_listStatus};
}

void FileList::setInfoTexts(const ListInfoTexts &texts)
{
    m_countText = texts.count;
    m_sizeText = texts.size;
    m_listStatus = texts.status;
    // The rows that came back or went may change which files are missing.
    markMissingRows();
    Q_EMIT listInfoChanged();
}

// The changes of the rows.

void FileList::putRows(const Runs &runs, QList<ListRow> rows)
{
    if (runs.size() > separateSignalsLimit) {
        beginResetModel();
        m_rows = mergedRows(m_rows, runs, rows);
        endResetModel();
        return;
    }
    qsizetype next = 0;
    for (const RowRun &run : runs) {
        beginInsertRows({}, run.first, run.end() - 1);
        if (run.count <= rowByRowInsertLimit) {
            for (int k = 0; k < run.count; ++k)
                m_rows.insert(run.first + k, std::move(rows[next + k]));
        } else {
            QList<ListRow> part = rows.mid(next, run.count);
            m_rows = mergedRows(m_rows, {run}, part);
        }
        next += run.count;
        endInsertRows();
    }
}

QList<ListRow> FileList::takeRows(const Runs &runs)
{
    QList<ListRow> taken;
    taken.reserve(rowsIn(runs));
    if (runs.size() > separateSignalsLimit) {
        beginResetModel();
        QList<ListRow> kept;
        kept.reserve(m_rows.size() - taken.capacity());
        qsizetype nextRun = 0;
        for (int i = 0; i < count(); ++i) {
            while (nextRun < runs.size() && runs.at(nextRun).end() <= i)
                ++nextRun;
            const bool take = nextRun < runs.size() && runs.at(nextRun).first <= i;
            (take ? taken : kept).append(std::move(m_rows[i]));
        }
        m_rows = std::move(kept);
        endResetModel();
        return taken;
    }
    // From the bottom up, so that the runs above keep their indexes.
    QList<QList<ListRow>> parts;
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        beginRemoveRows({}, run->first, run->end() - 1);
        if (run->first == 0 && run->count == count()) {
            parts.append(std::exchange(m_rows, {}));
        } else {
            parts.append(QList<ListRow>(std::make_move_iterator(m_rows.begin() + run->first),
                                        std::make_move_iterator(m_rows.begin() + run->end())));
            m_rows.remove(run->first, run->count);
        }
        endRemoveRows();
    }
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
        for (ListRow &row : *part)
            taken.append(std::move(row));
    return taken;
}

void FileList::removeRecorded(const Runs &runs)
{
    QList<ListRow> removed = takeRows(runs);
    if (m_openStep)
        m_openStep->add(ListChange::RowsInOut{false, runs, std::move(removed)});
}

void FileList::permuteStretch(int first, const QList<int> &oldOfNew)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<ListRow> stretch;
    stretch.reserve(oldOfNew.size());
    for (const int old : oldOfNew)
        stretch.append(std::move(m_rows[first + old]));
    for (qsizetype i = 0; i < stretch.size(); ++i)
        m_rows[first + i] = std::move(stretch[i]);

    // The views' current row and selection follow their rows.
    QList<int> newOfOld(oldOfNew.size());
    for (qsizetype i = 0; i < oldOfNew.size(); ++i)
        newOfOld[oldOfNew.at(i)] = int(i);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before) {
        const int offset = old.row() - first;
        after.append(offset >= 0 && offset < newOfOld.size() ? index(first + newOfOld.at(offset), old.column())
                                                             : old);
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QList<int> FileList::moveRowRuns(const Runs &from, const Runs &to)
{
    const int first = std::min(from.constFirst().first, to.constFirst().first);
    const int end = std::max(from.constLast().end(), to.constLast().end());
    QList<bool> leaving(end - first, false);
    QList<bool> arriving(end - first, false);
    for (const int index : indexesOf(from))
        leaving[index - first] = true;
    for (const int index : indexesOf(to))
        arriving[index - first] = true;
    QList<int> moving;
    QList<int> staying;
    for (int i = 0; i < leaving.size(); ++i)
        (leaving.at(i) ? moving : staying).append(i);
    QList<int> oldOfNew(leaving.size());
    qsizetype nextMoving = 0;
    qsizetype nextStaying = 0;
    for (qsizetype i = 0; i < oldOfNew.size(); ++i)
        oldOfNew[i] = arriving.at(i) ? moving.at(nextMoving++) : staying.at(nextStaying++);
    permuteStretch(first, oldOfNew);
    return oldOfNew;
}

void FileList::reorderRows(const QList<int> &oldOfNew)
{
    permuteStretch(0, oldOfNew);
}

void FileList::swapRows(const QList<int> &indexes, QList<ListRow> &rows)
{
    if (indexes.isEmpty())
        return;
    for (qsizetype k = 0; k < indexes.size(); ++k)
        std::swap(m_rows[indexes.at(k)], rows[k]);
    const auto [low, high] = std::minmax_element(indexes.begin(), indexes.end());
    Q_EMIT dataChanged(index(*low, 0), index(*high, CellCount - 1));
}

void FileList::refillRecorded(int index, bool anew, QList<int> &indexes, QList<ListRow> &before)
{
    ListRow &row = m_rows[index];
    ListRow old = row;
    if (anew) {
        row.cells[FilesizeCell].clear();
        row.cells[DateModifiedCell].clear();
        row.sizeBytes.reset();
        row.modifiedSecs.reset();
    }
    fillFromDisk(row);
    if (!sameRow(old, row)) {
        indexes.append(index);
        before.append(std::move(old));
    }
}

void FileList::moveRecorded(const QList<int> &fromIndexes, const QList<int> &toIndexes, bool refillPassed)
{
    // std::equal rather than QList's ==, which hands memcmp a null pointer for empty lists.
    if (std::equal(fromIndexes.cbegin(), fromIndexes.cend(), toIndexes.cbegin(), toIndexes.cend()))
        return;
    const Runs from = runsOf(fromIndexes);
    const Runs to = runsOf(toIndexes);
    const QList<int> oldOfNew = moveRowRuns(from, to);
    if (m_openStep)
        m_openStep->add(ListChange::RowsMoved{from, to});
    // The moved rows are read again, made anew from their paths; so are the rows they passed on
    // a move of one place.
    const int first = std::min(from.constFirst().first, to.constFirst().first);
    QList<bool> moved(oldOfNew.size(), false);
    for (const int index : fromIndexes)
        moved[index - first] = true;
    QList<int> refilled;
    QList<ListRow> before;
    for (int i = 0; i < oldOfNew.size(); ++i) {
        const bool movedRow = moved.at(oldOfNew.at(i));
        if (oldOfNew.at(i) != i && (movedRow || refillPassed))
            refillRecorded(first + i, movedRow, refilled, before);
    }
    if (m_openStep && !refilled.isEmpty())
        m_openStep->add(ListChange::RowsRefilled{std::move(refilled), std::move(before)});
    Q_EMIT dataChanged(index(first, 0), index(first + int(oldOfNew.size()) - 1, CellCount - 1));
}

// Dragging rows within the list.

Qt::ItemFlags FileList::flags(const QModelIndex &index) const
{
    // Rows are dropped between rows, never onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList FileList::mimeTypes() const
{
    return {rowsMimeType};
}

QMimeData *FileList::mimeData(const QModelIndexList &indexes) const
{
    QList<int> positions;
    positions.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        positions.append(index.row() + 1);
    return rowsMimeData(positions);
}

QMimeData *FileList::rowsMimeData(const QList<int> &positions) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << dragSource(this) << positionsOf(validIndexes(positions, count()));
    auto *data = new QMimeData;
    data->setData(rowsMimeType, bytes);
    return data;
}

Qt::DropActions FileList::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions FileList::supportedDropActions() const
{
    return Qt::MoveAction;
}

namespace {
// The positions a drag of this list carries; nothing for any other drag.
std::optional<QList<int>> draggedPositions(const QMimeData *data, const FileList *list)
{
    if (!data || !data->hasFormat(rowsMimeType))
        return std::nullopt;
    QDataStream in(data->data(rowsMimeType));
    QByteArray source;
    QList<int> positions;
    in >> source >> positions;
    if (in.status() != QDataStream::Ok || source != dragSource(list))
        return std::nullopt;
    return positions;
}
} // namespace

bool FileList::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &) const
{
    return action == Qt::MoveAction && draggedPositions(data, this).has_value();
}

bool FileList::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    const std::optional<QList<int>> positions = action == Qt::MoveAction ? draggedPositions(data, this) : std::nullopt;
    if (!positions)
        return false;
    const int before = row >= 0 ? row : parent.isValid() ? parent.row() : count();
    const Step step(*this, QStringLiteral("Drag and Drop"));
    MoveItemsBefore(*positions, before + 1);
    return true;
}
