#include "filelist/file_list.h"

#include "filelist/date_text.h"
#include "filelist/date_cell_format.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>

#include <sys/stat.h>

namespace {

const QString kbSuffix = QStringLiteral(" KB");

const QStringList &headers()
{
    static const QStringList texts{QStringLiteral("Filename"), QStringLiteral("Filesize"),
                                   QStringLiteral("Date Modified"), QStringLiteral("Filepath")};
    return texts;
}

// Writes the date cells. Formatting a date through a format string is slow, and a list holds
// many files of the same day: the texts of each day and each time of day are kept once made.
class DateTextMaker {
public:
    explicit DateTextMaker(const QLocale &locale)
        : m_locale(locale)
        , m_dateFormat(shortDateFormatWithFullYear(locale))
        , m_timeFormat(longTimeFormatWithoutZone(locale))
    {
    }

    QString text(const QDateTime &moment)
    {
        const QTime time = moment.time();
        const QString &date = cached(m_dates, moment.date().toJulianDay(),
                                     [&] { return m_locale.toString(moment.date(), m_dateFormat); });
        if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
            return date;
        const QString &clock = cached(m_times, time.msecsSinceStartOfDay() / 1000,
                                      [&] { return m_locale.toString(time, m_timeFormat); });
        return date + QLatin1Char(' ') + clock;
    }

private:
    template<typename Make>
    static const QString &cached(QHash<qint64, QString> &texts, qint64 key, Make make)
    {
        auto found = texts.find(key);
        if (found == texts.end())
            found = texts.insert(key, make());
        return *found;
    }

    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    QHash<qint64, QString> m_dates;
    QHash<qint64, QString> m_times;
};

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
    // A copy by name: asking the system for every figure is slow, and the locale does not
    // change while the program runs.
    static const QLocale locale = [] {
        QLocale named(QLocale().name());
        // Some locales (C among them) leave out group separators unless asked.
        named.setNumberOptions(QLocale::DefaultNumberOptions);
        return named;
    }();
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
    static DateTextMaker maker(listLocale());
    return maker.text(moment);
}

std::optional<double> FileList::kilobytesInSizeText(const QString &text)
{
    QString figure = text;
    figure.remove(kbSuffix);
    bool ok = false;
    static const QLocale locale = listLocale();
    const double value = locale.toDouble(figure.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void FileList::setValuesFromTexts(ListRow &row)
{
    // Beyond this a figure is no file size and would not fit the byte count.
    constexpr double largestKilobytes = 1e15;
    const std::optional<double> kilobytes = kilobytesInSizeText(row.cells[FilesizeCell]);
    row.sizeBytes = kilobytes && std::abs(*kilobytes) < largestKilobytes
                        ? std::optional<qint64>(std::llround(*kilobytes * 1024.0))
                        : std::nullopt;
    static const DateTextReader dateReader(listLocale());
    row.modifiedSecs = dateReader.moment(row.cells[DateModifiedCell]);
}

void FileList::fillFromDisk(ListRow &row)
{
    const QString &path = row.cells[FilepathCell];
    row.cells[FilenameCell] = GetFileNameFromPath(path);
    // A missing or unreadable file shows 1 KB, has no size to sort by and keeps the date it had.
    const std::optional<FileFacts> facts = readFileFacts(path);
    row.cells[FilesizeCell] = sizeCellText(facts ? facts->size : 0);
    row.sizeBytes = facts ? std::optional<qint64>(facts->size) : std::nullopt;
    if (facts) {
        row.cells[DateModifiedCell] = dateCellText(localWallClock(facts->modifiedSecs));
        row.modifiedSecs = facts->modifiedSecs;
    }
}

void FileList::RefreshListItem(int &position)
{
    if (position == 0)
        position = count();
    if (!isValidPosition(position))
        return;
    fillFromDisk(m_rows[position - 1]);
    Q_EMIT dataChanged(index(position - 1, 0), index(position - 1, DateModifiedCell));
}

bool FileList::AppendListItem(const QString &path)
{
    if (isFull())
        return false;
    // The row is filled before the view sees it: the same end state as appending an empty row
    // and refreshing it, without a second round of view updates.
    ListRow row;
    row.cells[FilepathCell] = path;
    fillFromDisk(row);
    beginInsertRows({}, count(), count());
    m_rows.append(std::move(row));
    endInsertRows();
    return true;
}

void FileList::UpdateListInfo()
{
    m_countText = QString::number(count());
    qint64 total = 0;
    for (const ListRow &row : std::as_const(m_rows))
        if (const std::optional<double> kilobytes = kilobytesInSizeText(row.cells[FilesizeCell]))
            total += qint64(std::floor(*kilobytes));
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
    ListRow &moved = m_rows[from - 1];
    moved.cells[FilesizeCell].clear();
    moved.cells[DateModifiedCell].clear();
    moved.sizeBytes.reset();
    moved.modifiedSecs.reset();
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

QString StatusIndicatorText(const QString &listStatus)
{
    if (listStatus == QLatin1String("Green"))
        return QStringLiteral("Status Indicator: Green, nothing wrong with your list");
    if (listStatus == QLatin1String("Red"))
        return QStringLiteral("Status Indicator: Red, your list cannot be merged this way");
    return QStringLiteral("Status Indicator");
}
