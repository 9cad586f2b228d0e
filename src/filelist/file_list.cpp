#include "filelist/file_list.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace {

const QString kbSuffix = QStringLiteral(" KB");

const QStringList &headers()
{
    static const QStringList texts{QStringLiteral("Filename"), QStringLiteral("Filesize"),
                                   QStringLiteral("Date Modified"), QStringLiteral("Filepath")};
    return texts;
}

// The short date and the long time of the locale, without a time zone.
QString generalDateFormat(const QLocale &locale)
{
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(QLatin1Char('t'));
    return locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time.trimmed();
}

// A directory search for ordinary files finds it: not missing, not a folder, not hidden.
bool namesVisibleFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

} // namespace

FileList::FileList(QObject *parent)
    : QAbstractTableModel(parent)
{
}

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
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count())
        return {};
    return m_rows.at(index.row()).cells.at(index.column());
}

QVariant FileList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= CellCount)
        return {};
    return headers().at(section);
}

QStringList FileList::columnHeaders()
{
    return headers();
}

QString FileList::cell(int position, int cellIndex) const
{
    if (!isValidPosition(position) || cellIndex < 0 || cellIndex >= CellCount)
        return {};
    return m_rows.at(position - 1).cells.at(cellIndex);
}

void FileList::setCell(int position, int cellIndex, const QString &text)
{
    m_rows[position - 1].cells[cellIndex] = text;
}

void FileList::setRows(QList<ListRow> rows)
{
    if (rows.size() > MaxRows)
        rows.resize(MaxRows);
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void FileList::setListPath(const QString &path)
{
    m_listPath = path;
    m_caption = path.isEmpty() ? QStringLiteral("Quillary - (Untitled List)")
                               : QStringLiteral("Quillary - (%1)").arg(GetFileNameFromPath(path));
    Q_EMIT captionChanged(m_caption);
}

QString FileList::GetFileNameFromPath(const QString &path)
{
    return path.mid(path.lastIndexOf(QDir::separator()) + 1);
}

void FileList::SetListType(const QString &type)
{
    m_listType = type;
    Q_EMIT listTypeChanged(type);
}

QLocale FileList::listLocale()
{
    QLocale locale;
    // Some locales (C among them) leave out group separators unless asked.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale;
}

QString FileList::formatSizeKB(qint64 kilobytes)
{
    // "#,###,###": grouped digits, and no digits at all for zero.
    return (kilobytes == 0 ? QString() : listLocale().toString(kilobytes)) + kbSuffix;
}

QString FileList::sizeCellText(qint64 bytes)
{
    const qint64 kilobytes = std::llround(double(bytes) / 1024.0);
    return formatSizeKB(kilobytes == 0 ? 1 : kilobytes);
}

QString FileList::dateCellText(const QDateTime &moment)
{
    const QLocale locale = listLocale();
    const QTime time = moment.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return locale.toString(moment.date(), QLocale::ShortFormat);
    return locale.toString(moment, generalDateFormat(locale));
}

void FileList::RefreshListItem(int &position)
{
    if (position == 0)
        position = count();
    if (!isValidPosition(position))
        return;
    const QString path = cell(position, FilepathCell);
    setCell(position, FilenameCell, GetFileNameFromPath(path));
    const QFileInfo info(path);
    // A missing or unreadable file shows 1 KB and keeps the date it had.
    const bool readable = info.exists() && !info.isDir();
    setCell(position, FilesizeCell, sizeCellText(readable ? info.size() : 0));
    if (readable)
        setCell(position, DateModifiedCell, dateCellText(info.lastModified()));
    Q_EMIT dataChanged(index(position - 1, 0), index(position - 1, DateModifiedCell));
}

bool FileList::AppendListItem(const QString &path)
{
    if (isFull())
        return false;
    beginInsertRows({}, count(), count());
    ListRow row;
    row.cells[FilepathCell] = path;
    m_rows.append(row);
    endInsertRows();
    int last = 0;
    RefreshListItem(last);
    return true;
}

void FileList::UpdateListInfo()
{
    m_countText = QString::number(count());
    const QLocale locale = listLocale();
    qint64 total = 0;
    for (const ListRow &row : std::as_const(m_rows)) {
        QString figure = row.cells[FilesizeCell];
        figure.remove(kbSuffix);
        bool ok = false;
        const double value = locale.toDouble(figure.trimmed(), &ok);
        if (ok && std::isfinite(value))
            total += qint64(std::floor(value));
    }
    m_sizeText = m_rows.isEmpty() ? QStringLiteral("0 KB") : formatSizeKB(total);
    UpdateListStatus();
}

void FileList::UpdateListStatus()
{
    m_listStatus = count() >= 2 ? QStringLiteral("Green") : QStringLiteral("Red");
    Q_EMIT listInfoChanged();
}

void FileList::StartNewList(const QString &type)
{
    setListPath(QString());
    setRows({});
    SetListType(type);
    UpdateListInfo();
}

void FileList::RemoveListItem(int position)
{
    if (isValidPosition(position)) {
        beginRemoveRows({}, position - 1, position - 1);
        m_rows.removeAt(position - 1);
        endRemoveRows();
    }
    UpdateListInfo();
}

void FileList::ClearList()
{
    setRows({});
    UpdateListInfo();
}

void FileList::removeRowsWhere(const QList<bool> &remove)
{
    QList<ListRow> kept;
    kept.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (!remove.at(i))
            kept.append(m_rows.at(i));
    if (kept.size() != m_rows.size())
        setRows(std::move(kept));
}

int FileList::RemoveDuplicatedFiles()
{
    // The lowest row of each group of equal paths stays: walk up from the bottom.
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
    const int before = count();
    QList<bool> remove(before, false);
    for (int i = 0; i < before; ++i)
        remove[i] = !namesVisibleFile(m_rows.at(i).path());
    removeRowsWhere(remove);
    UpdateListInfo();
    return before - count();
}

void FileList::moveRowTo(int from, int to)
{
    // The moved row is made anew from its path: its size and date start empty.
    m_rows[from - 1].cells[FilesizeCell].clear();
    m_rows[from - 1].cells[DateModifiedCell].clear();
    m_rows.swapItemsAt(from - 1, to - 1);
    Q_EMIT dataChanged(index(std::min(from, to) - 1, 0), index(std::max(from, to) - 1, CellCount - 1));
    int passed = from;
    RefreshListItem(passed);
    RefreshListItem(to);
}

int FileList::MoveItemUp(int position)
{
    if (!isValidPosition(position))
        return 0;
    if (position == 1)
        return position;
    moveRowTo(position, position - 1);
    return position - 1;
}

int FileList::MoveItemDown(int position)
{
    if (!isValidPosition(position))
        return 0;
    if (position == count())
        return position;
    moveRowTo(position, position + 1);
    return position + 1;
}
