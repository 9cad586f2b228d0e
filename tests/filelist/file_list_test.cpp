/*
 * Tests FileList, a model of file rows with name, size, date and path cells. It also tests the
 * free functions that format and read back the list's texts: kilobyte sizes, date cells, escaped
 * path bytes and path lines. Most tests fill a list through AppendListItem and then
 * UpdateListInfo, or replace its rows with setRows. They then check cells by 1-based list
 * position, each row's sizeBytes and modifiedSecs, the count and size totals, the status and the
 * modified flag. Model indexes, rows() and dataChanged use 0-based rows. Real files, folders,
 * links and a FIFO are made inside QTemporaryDir folders that each test owns.
 */
#include "filelist/date_text.h"
#include "filelist/date_cell_format.h"
#include "filelist/file_list.h"
#include "filelist/list_cells.h"
#include "filelist/path_bytes.h"
#include "filelist/size_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

namespace {

// Makes a file of exactly size bytes by resizing a newly opened empty file. Any failure aborts the
// whole test run through qFatal instead of failing one test.
QString makeFile(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        qFatal("cannot make %s", qPrintable(path));
    return path;
}

// Appends the paths in order and then recomputes the totals once, so countText, sizeText and
// status match every row added.
void fill(FileList &list, const QStringList &paths)
{
    for (const QString &path : paths)
        list.AppendListItem(path);
    list.UpdateListInfo();
}

// Gives each row's path in row order, for comparing a list's contents and order with an expected
// list.
QStringList pathsOf(const FileList &list)
{
    QStringList paths;
    for (const ListRow &row : list.rows())
        paths << row.path();
    return paths;
}

// Builds a row whose only filled cell is the size text, so totals can be tested with any size
// string, unreadable ones included, and no files on disk.
ListRow rowWithSize(const QString &sizeText)
{
    ListRow row;
    row.cells[FileList::FilesizeCell] = sizeText;
    return row;
}

} // namespace

using ListChange = std::function<void(FileList &)>;
// Lets a lambda that changes a list be a data column, so one test body can check every kind of
// change.
Q_DECLARE_METATYPE(ListChange)

class FileListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pathBytesAsShown_data();
    void pathBytesAsShown();
    void pathLinesNameTheFirstTen_data();
    void pathLinesNameTheFirstTen();
    void sizeCellOfAFile_data();
    void sizeCellOfAFile();
    void rowOfMissingFileKeepsItsDate();
    void folderRowHasItsDate();
    void fileNameFromPath_data();
    void fileNameFromPath();
    void totals_data();
    void totals();
    void statusFollowsRowCount();
    void missingFilesAreMarkedAndTurnTheStatusOrange();
    void changesMarkTheListModified_data();
    void changesMarkTheListModified();
    void dateCellLeavesOutMidnight();
    void dateTextReadsBack_data();
    void dateTextReadsBack();
    void dateCellReadsBackAsItsMoment();
    void valuesFromTexts_data();
    void valuesFromTexts();
    void dateTextsInEveryLocale();
    void startNewListResetsEverything();
    void listHoldsAtMost32767Rows();
    void removeDuplicatedFilesKeepsLastOfEachGroup_data();
    void removeDuplicatedFilesKeepsLastOfEachGroup();
    void removeDeadFiles_data();
    void removeDeadFiles();
    void removeListItem();
    void moveItems_data();
    void moveItems();
    void moveRefreshesBothRowsButNotTotals();
};

// Sizes are shown in kilobytes, rounded to the nearest with a half rounding up, grouped with
// commas, and never below 1 KB. For example, 1,535/1024 is about 1.499, which shows as 1 KB, while
// 1,536/1024 is exactly 1.5, which shows as 2 KB. Likewise 3,000,000,000/1024 is 2,929,687.5,
// which shows as 2,929,688 KB. Both 0 and 511 bytes show as 1 KB.
void FileListTest::sizeCellOfAFile_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("cell");
    QTest::newRow("empty") << qint64(0) << "1 KB";
    QTest::newRow("511 bytes") << qint64(511) << "1 KB";
    QTest::newRow("1,535 bytes") << qint64(1535) << "1 KB";
    QTest::newRow("1,536 bytes") << qint64(1536) << "2 KB";
    QTest::newRow("1 MiB") << qint64(1048576) << "1,024 KB";
    QTest::newRow("10,240,000 bytes") << qint64(10240000) << "10,000 KB";
    QTest::newRow("3 GB") << qint64(3000000000) << "2,929,688 KB";
}

void FileListTest::sizeCellOfAFile()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, cell);
    QTemporaryDir dir;
    // Sparse files: a 3 GB file costs no disk space.
    const QString path = makeFile(dir, QStringLiteral("file.txt"), bytes);
    FileList list;
    fill(list, {path});
    QCOMPARE(list.cell(1, FileList::FilesizeCell), cell);
    QCOMPARE(list.cell(1, FileList::FilenameCell), QStringLiteral("file.txt"));
    QCOMPARE(list.cell(1, FileList::DateModifiedCell), DateCellText(QFileInfo(path).lastModified()));
    // With a single row the size total equals that row's cell, while sizeBytes keeps the exact
    // byte count, not the rounded kilobytes.
    QCOMPARE(list.sizeText(), cell);
    QCOMPARE(list.rows().at(0).sizeBytes, std::optional<qint64>(bytes));
    QCOMPARE(list.rows().at(0).modifiedSecs, std::optional<qint64>(QFileInfo(path).lastModified().toSecsSinceEpoch()));
}

void FileListTest::rowOfMissingFileKeepsItsDate()
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, QStringLiteral("gone.log"), 5000);
    FileList list;
    fill(list, {path, makeFile(dir, QStringLiteral("other.log"), 10)});
    // The date cell is read while the file still exists, to compare with the cell after the file
    // is gone.
    const QString date = list.cell(1, FileList::DateModifiedCell);
    QVERIFY(!date.isEmpty());
    QFile::remove(path);
    // The row that a one-place move passes is read again from disk.
    QCOMPARE(list.MoveItems({2}, FileList::MoveTarget::Up), QList<int>{1});
    QCOMPARE(list.cell(2, FileList::FilenameCell), QStringLiteral("gone.log"));
    // At 5,000 bytes the cell showed 5 KB; read again with the file gone, it falls to the 1 KB
    // floor.
    QCOMPARE(list.cell(2, FileList::FilesizeCell), QStringLiteral("1 KB"));
    QCOMPARE(list.cell(2, FileList::DateModifiedCell), date);
    // Its size is no longer known; its date, like the cell, stays.
    QCOMPARE(list.rows().at(1).sizeBytes, std::nullopt);
    QVERIFY(list.rows().at(1).modifiedSecs.has_value());

    FileList fresh;
    // A path that never existed gets an empty date cell and neither a size nor a date value.
    fill(fresh, {dir.filePath(QStringLiteral("never.txt"))});
    QCOMPARE(fresh.cell(1, FileList::DateModifiedCell), QString());
    QCOMPARE(fresh.rows().at(0).sizeBytes, std::nullopt);
    QCOMPARE(fresh.rows().at(0).modifiedSecs, std::nullopt);
}

void FileListTest::folderRowHasItsDate()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("sub"));
    QVERIFY(QDir().mkdir(folder));
    FileList list;
    fill(list, {folder});
    QCOMPARE(list.cell(1, FileList::FilenameCell), QStringLiteral("sub"));
    // A folder row also shows the 1 KB floor in its size cell.
    QCOMPARE(list.cell(1, FileList::FilesizeCell), QStringLiteral("1 KB"));
    QVERIFY(!list.cell(1, FileList::DateModifiedCell).isEmpty());
    QCOMPARE(list.cell(1, FileList::DateModifiedCell), DateCellText(QFileInfo(folder).lastModified()));
}

void FileListTest::fileNameFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("full path") << "/home/ann/notes/a.txt" << "a.txt";
    QTest::newRow("no separator") << "a.txt" << "a.txt";
    // A path ending in a separator gives an empty name, not the last folder's name.
    QTest::newRow("ends with separator") << "/home/ann/" << "";
    QTest::newRow("empty") << "" << "";
}

void FileListTest::fileNameFromPath()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(FileNameOfPath(path), name);
}

void FileListTest::totals_data()
{
    QTest::addColumn<QStringList>("sizeCells");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QString>("sizeText");
    QTest::newRow("empty list") << QStringList{} << "0" << "0 KB";
    QTest::newRow("grouped figures") << QStringList{"1,024 KB", "1 KB", "3 KB"} << "3" << "1,028 KB";
    // A size cell that cannot be read as kilobytes adds nothing: 5 + 2 gives 7 KB, while the row
    // is still counted.
    QTest::newRow("unreadable cell adds nothing") << QStringList{"5 KB", "abc KB", "2 KB"} << "3" << "7 KB";
    // When no cell can be read, the figure is empty and the text is " KB", unlike the "0 KB" of an
    // empty list.
    QTest::newRow("all unreadable") << QStringList{"x", "y KB"} << "2" << " KB";
    // 5,859,376 KB is about 6,000,000,000 bytes, more than a 32-bit integer holds.
    QTest::newRow("past 32 bits") << QStringList{"2,929,688 KB", "2,929,688 KB"} << "2" << "5,859,376 KB";
}

void FileListTest::totals()
{
    QFETCH(QStringList, sizeCells);
    QFETCH(QString, countText);
    QFETCH(QString, sizeText);
    FileList list;
    QList<ListRow> rows;
    for (const QString &cell : sizeCells)
        rows << rowWithSize(cell);
    list.setRows(rows);
    QSignalSpy changed(&list, &FileList::listInfoChanged);
    list.UpdateListInfo();
    QCOMPARE(list.countText(), countText);
    QCOMPARE(list.sizeText(), sizeText);
    // Each UpdateListInfo call emits listInfoChanged exactly once.
    QCOMPARE(changed.count(), 1);
}

void FileListTest::statusFollowsRowCount()
{
    QTemporaryDir dir;
    ListRow present;
    present.cells[FileList::FilepathCell] = makeFile(dir, QStringLiteral("present.txt"), 10);
    FileList list;
    QCOMPARE(list.status(), ListStatus::Unset);
    // A list that was never updated is Unset; after an update, 0 or 1 rows give Red and 2 or more
    // give Green.
    const QList<ListStatus> expected{ListStatus::Red, ListStatus::Red, ListStatus::Green, ListStatus::Green};
    for (int rows = 0; rows < expected.size(); ++rows) {
        list.setRows(QList<ListRow>(rows, present));
        list.UpdateListInfo();
        QCOMPARE(list.status(), expected.at(rows));
    }
}

void FileListTest::missingFilesAreMarkedAndTurnTheStatusOrange()
{
    QTemporaryDir dir;
    const QString first = makeFile(dir, QStringLiteral("first.txt"), 10);
    const QString second = makeFile(dir, QStringLiteral("second.txt"), 10);
    FileList list;
    // The last two paths are never created on disk.
    fill(list, {first, second, dir.filePath(QStringLiteral(".hidden")), dir.filePath(QStringLiteral("folder"))});
    // Position 4 is removed before position 3, so position 3 still names the hidden path when its
    // turn comes.
    list.RemoveListItems({4});
    list.RemoveListItems({3});
    // With the two absent paths removed, nothing is counted missing and two present rows make the
    // status Green.
    QCOMPARE(list.missingCount(), 0);
    QCOMPARE(list.status(), ListStatus::Green);
    QSignalSpy infoChanged(&list, &FileList::listInfoChanged);
    QSignalSpy rowsChanged(&list, &FileList::dataChanged);

    // Nothing changed on disk: the check repaints nothing and says nothing.
    list.CheckMissingFiles();
    QCOMPARE(infoChanged.size(), 0);
    QCOMPARE(rowsChanged.size(), 0);

    QVERIFY(QFile::remove(second));
    list.CheckMissingFiles();
    QCOMPARE(list.missingCount(), 1);
    QCOMPARE(list.status(), ListStatus::Orange);
    QCOMPARE(infoChanged.size(), 1);
    QCOMPARE(rowsChanged.size(), 1);
    // The signal's first argument is the top-left index; model row 1 is the second list position,
    // second.txt.
    QCOMPARE(rowsChanged.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(list.index(1, 0).data(FileList::MissingRole).toBool(), true);
    // Only the row whose file is gone carries the "File not found" tooltip; the present row at
    // model row 0 has none.
    QCOMPARE(list.index(1, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("File not found"));
    QCOMPARE(list.index(0, 0).data(FileList::MissingRole).toBool(), false);
    QVERIFY(list.index(0, 0).data(Qt::ToolTipRole).isNull());

    // Too few rows outweighs a missing file.
    list.RemoveListItems({1});
    QCOMPARE(list.status(), ListStatus::Red);
    // The file comes back: the row is drawn as before.
    makeFile(dir, QStringLiteral("second.txt"), 10);
    list.AppendListItem(first);
    // UpdateListInfo recounts missing files as well: the recreated second.txt is no longer
    // counted, without another CheckMissingFiles.
    list.UpdateListInfo();
    QCOMPARE(list.missingCount(), 0);
    QCOMPARE(list.status(), ListStatus::Green);
    QCOMPARE(list.index(0, 0).data(FileList::MissingRole).toBool(), false);
}

void FileListTest::changesMarkTheListModified_data()
{
    QTest::addColumn<ListChange>("change");
    QTest::addColumn<bool>("changes");
    using Change = ListChange;
    QTest::newRow("append") << Change([](FileList &l) { l.AppendListItem(QStringLiteral("/new")); }) << true;
    QTest::newRow("remove") << Change([](FileList &l) { l.RemoveListItems({1}); }) << true;
    // A change that has no effect leaves the list unmodified and its revision unchanged. This
    // holds for removing position 9, moving the top row up, setting the type it already has, and
    // recomputing totals or checking files.
    QTest::newRow("remove no row") << Change([](FileList &l) { l.RemoveListItems({9}); }) << false;
    QTest::newRow("clear") << Change([](FileList &l) { l.ClearList(); }) << true;
    QTest::newRow("move up") << Change([](FileList &l) { l.MoveItems({2}, FileList::MoveTarget::Up); }) << true;
    QTest::newRow("move top row up") << Change([](FileList &l) { l.MoveItems({1}, FileList::MoveTarget::Up); }) << false;
    QTest::newRow("move down") << Change([](FileList &l) { l.MoveItems({1}, FileList::MoveTarget::Down); }) << true;
    QTest::newRow("rows replaced (sort, paste)") << Change([](FileList &l) {
        QList<ListRow> rows = l.rows();
        std::reverse(rows.begin(), rows.end());
        l.setRows(rows);
    }) << true;
    // The list is filled with /a twice, so removing duplicates always has a row to drop.
    QTest::newRow("remove duplicates") << Change([](FileList &l) { l.RemoveDuplicatedFiles(); }) << true;
    QTest::newRow("remove dead files") << Change([](FileList &l) { l.RemoveDeadFiles(); }) << true;
    QTest::newRow("type switched") << Change([](FileList &l) { l.SetListType(ListType::Word); }) << true;
    QTest::newRow("same type") << Change([](FileList &l) { l.SetListType(ListType::Text); }) << false;
    QTest::newRow("totals and check") << Change([](FileList &l) {
        l.UpdateListInfo();
        l.CheckMissingFiles();
    }) << false;
}

void FileListTest::changesMarkTheListModified()
{
    QFETCH(ListChange, change);
    QFETCH(bool, changes);
    FileList list;
    list.StartNewList(ListType::Text);
    fill(list, {QStringLiteral("/a"), QStringLiteral("/a"), QStringLiteral("/b")});
    QVERIFY(list.isModified());
    // The flag is cleared and the revision noted, so the check below sees only what the change
    // itself does.
    list.setUnmodified();
    const quint64 revision = list.revision();
    QSignalSpy modified(&list, &FileList::modifiedChanged);

    change(list);
    QCOMPARE(list.isModified(), changes);
    QCOMPARE(list.revision() != revision, changes);
    // modifiedChanged is emitted exactly once when the list becomes modified, and not at all
    // otherwise.
    QCOMPARE(modified.size(), changes ? 1 : 0);
    // A new list starts unchanged.
    list.StartNewList(ListType::Word);
    QVERIFY(!list.isModified());
    // In rows where the change emitted nothing, this relies on StartNewList itself emitting
    // modifiedChanged with false.
    QCOMPARE(modified.constLast().at(0).toBool(), false);
}

void FileListTest::dateCellLeavesOutMidnight()
{
    const QDateTime midnight(QDate(2024, 3, 9), QTime(0, 0));
    const QDateTime afternoon(QDate(2024, 3, 9), QTime(14, 5, 7));
    const QString dateOnly = DateCellText(midnight);
    const QLocale locale = ListLocale();
    // A moment at midnight shows only its date, in the locale's short format with the year in
    // full.
    QCOMPARE(dateOnly, locale.toString(midnight.date(), shortDateFormatWithFullYear(locale)));
    QVERIFY(dateOnly.contains(QStringLiteral("2024")));
    // Any other time follows the date after a single space, with minutes and seconds shown, as in
    // "05:07".
    QVERIFY(DateCellText(afternoon).startsWith(dateOnly + QLatin1Char(' ')));
    QVERIFY(DateCellText(afternoon).contains(QStringLiteral("05:07")));
}

void FileListTest::dateTextReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("moment");
    const QDateTime none;
    QTest::newRow("month first, morning") << "en_US" << "1/10/26 8:00:00 AM" << QDateTime({2026, 1, 10}, {8, 0});
    QTest::newRow("month first, evening") << "en_US" << "12/31/25 11:05:09 PM" << QDateTime({2025, 12, 31}, {23, 5, 9});
    // Twelve-hour texts read 12 AM as hour 0 and 12 PM as noon.
    QTest::newRow("half past midnight") << "en_US" << "12/31/25 12:30:00 AM" << QDateTime({2025, 12, 31}, {0, 30});
    QTest::newRow("noon") << "en_US" << "12/31/25 12:00:00 PM" << QDateTime({2025, 12, 31}, {12, 0});
    QTest::newRow("midnight, no time") << "en_US" << "2/1/26" << QDateTime({2026, 2, 1}, {0, 0});
    // Days on which clocks change in Europe and in America.
    QTest::newRow("spring, Europe") << "en_US" << "3/30/25 3:30:00 AM" << QDateTime({2025, 3, 30}, {3, 30});
    QTest::newRow("autumn, Europe") << "en_US" << "10/26/25 11:00:00 PM" << QDateTime({2025, 10, 26}, {23, 0});
    QTest::newRow("spring, America") << "en_US" << "3/9/25 4:00:00 AM" << QDateTime({2025, 3, 9}, {4, 0});
    QTest::newRow("four-digit year") << "en_US" << "1/10/2026 8:00:00 AM" << QDateTime({2026, 1, 10}, {8, 0});
    // A two-digit year 99 reads as 1999, while 25 and 26 read as 2025 and 2026.
    QTest::newRow("last century") << "en_US" << "7/4/99 9:00:00 AM" << QDateTime({1999, 7, 4}, {9, 0});
    QTest::newRow("day first") << "en_GB" << "10/01/2026 08:00:00" << QDateTime({2026, 1, 10}, {8, 0});
    QTest::newRow("day first, dots") << "de_DE" << "31.12.25 23:00:00" << QDateTime({2025, 12, 31}, {23, 0});
    QTest::newRow("month by name") << "C" << "31 Dec 2025 23:00:00" << QDateTime({2025, 12, 31}, {23, 0});
    QTest::newRow("long month name") << "C" << "4 June 2025" << QDateTime({2025, 6, 4}, {0, 0});
    QTest::newRow("empty") << "en_US" << "" << none;
    QTest::newRow("no date") << "en_US" << "yesterday" << none;
    // Text that does not fit the locale's order gives no moment rather than a guess. This covers
    // month 13, or a day-first date read under en_US.
    QTest::newRow("month 13") << "en_US" << "13/1/26" << none;
    QTest::newRow("day first read month first") << "en_US" << "31/12/2025 23:00:00" << none;
    // Extra figures after a complete date and time make the whole text unreadable.
    QTest::newRow("too many figures") << "en_GB" << "10/01/2026 08:00:00 7 8" << none;
}

void FileListTest::dateTextReadsBack()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDateTime, moment);
    // An invalid moment in the data means no value is expected.
    const std::optional<qint64> expected =
        moment.isValid() ? std::optional<qint64>(moment.toSecsSinceEpoch()) : std::nullopt;
    QCOMPARE(DateTextReader(QLocale(locale)).moment(text), expected);
}

void FileListTest::dateCellReadsBackAsItsMoment()
{
    const DateTextReader reader(ListLocale());
    // Whatever DateCellText writes in the list's locale reads back to the same second, with or
    // without a time part.
    for (const QDateTime &moment : {QDateTime({2024, 3, 9}, {0, 0}), QDateTime({2024, 3, 9}, {14, 5, 7}),
                                    QDateTime({1999, 12, 31}, {23, 59, 59})})
        QCOMPARE(reader.moment(DateCellText(moment)), std::optional<qint64>(moment.toSecsSinceEpoch()));
}

void FileListTest::valuesFromTexts_data()
{
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<std::optional<qint64>>("sizeBytes");
    QTest::addColumn<bool>("hasDate");
    QTest::newRow("grouped size and a date") << KilobytesText(1024) << DateCellText(QDateTime({2026, 1, 2}, {3, 4, 5}))
                                             << std::optional<qint64>(1048576) << true;
    QTest::newRow("smallest size, no date") << "1 KB" << "" << std::optional<qint64>(1024) << false;
    QTest::newRow("unreadable") << "abc KB" << "soon" << std::optional<qint64>() << false;
    QTest::newRow("beyond any file") << "1e300 KB" << "" << std::optional<qint64>() << false;
}

void FileListTest::valuesFromTexts()
{
    QFETCH(QString, sizeText);
    QFETCH(QString, dateText);
    QFETCH(std::optional<qint64>, sizeBytes);
    QFETCH(bool, hasDate);
    // The cells are given in the order name, size, date, path.
    ListRow row{{QStringLiteral("a.txt"), sizeText, dateText, QStringLiteral("/d/a.txt")}};
    FileList::setValuesFromTexts(row);
    QCOMPARE(row.sizeBytes, sizeBytes);
    QCOMPARE(row.modifiedSecs.has_value(), hasDate);
}

void FileListTest::dateTextsInEveryLocale()
{
    const QDate date(2004, 11, 23);
    const QTime time(13, 14, 15);
    // The cells' moments are wall-clock times; one in UTC names its zone when a format asks.
    const QDateTime moment(date, time, Qt::UTC);
    static const QRegularExpression emptyBrackets(
        QStringLiteral("[(\\[{\uFF08\uFF3B\u3010]\\s*[)\\]}\uFF09\uFF3D\u3011]"));
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QVERIFY(locales.size() > 100);
    for (const QLocale &locale : locales) {
        const QString dateText = locale.toString(date, shortDateFormatWithFullYear(locale));
        const QString timeText = locale.toString(moment, longTimeFormatWithoutZone(locale));
        // The locale's name, the two texts and the formats they came from, shown when a check
        // fails.
        const QByteArray shown = (locale.name() + QStringLiteral(": ") + dateText + QLatin1Char(' ') + timeText
                                  + QStringLiteral(" from ") + locale.dateFormat(QLocale::ShortFormat)
                                  + QLatin1Char(' ') + locale.timeFormat(QLocale::LongFormat))
                                     .toUtf8();
        // The date carries the full year, and the time carries minutes and seconds.
        QVERIFY2(dateText.contains(locale.toString(date, QStringLiteral("yyyy"))), shown.constData());
        QVERIFY2(timeText.contains(locale.toString(moment, QStringLiteral("mm")))
                     && timeText.contains(locale.toString(moment, QStringLiteral("ss"))),
                 shown.constData());
        // In Qt's formats "t" is the time zone, so the time text must not contain the zone's name.
        QVERIFY2(!timeText.contains(locale.toString(moment, QStringLiteral("t"))), shown.constData());
        QVERIFY2(!timeText.contains(emptyBrackets), shown.constData());
        // The time text has no white space at either end.
        QVERIFY2(!timeText.front().isSpace() && !timeText.back().isSpace(), shown.constData());
    }
}

void FileListTest::startNewListResetsEverything()
{
    FileList list;
    QCOMPARE(list.listType(), ListType::Unset);
    QCOMPARE(list.caption(), QStringLiteral("Quillary"));
    list.setRows(QList<ListRow>(3));
    list.setListPath(QStringLiteral("/lists/mine.qly"));
    // The caption adds the list file's name in parentheses after the program's name.
    QCOMPARE(list.caption(), QStringLiteral("Quillary - (mine.qly)"));
    list.StartNewList(ListType::Word);
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.ListPath(), QString());
    // A new list drops its rows and path, is shown as untitled, and with zero rows its status is
    // Red.
    QCOMPARE(list.caption(), QStringLiteral("Quillary - (Untitled List)"));
    QCOMPARE(list.listType(), ListType::Word);
    QCOMPARE(list.countText(), QStringLiteral("0"));
    QCOMPARE(list.sizeText(), QStringLiteral("0 KB"));
    QCOMPARE(list.status(), ListStatus::Red);
}

void FileListTest::listHoldsAtMost32767Rows()
{
    FileList list;
    list.setRows(QList<ListRow>(FileList::MaxRows + 10));
    // setRows keeps at most MaxRows rows, so the 10 extra rows are dropped. AppendListItem then
    // returns false and adds nothing.
    QCOMPARE(list.count(), FileList::MaxRows);
    QVERIFY(!list.AppendListItem(QStringLiteral("/one/more.txt")));
    QCOMPARE(list.count(), FileList::MaxRows);
    // The message's figure reads the same in every locale, the C locale's ungrouped one included.
    const QLocale userLocale;
    const auto restoreLocale = qScopeGuard([userLocale] { QLocale::setDefault(userLocale); });
    for (const QLocale::Language language : {QLocale::C, QLocale::German, QLocale::French}) {
        QLocale::setDefault(QLocale(language));
        // The figure is grouped with commas under the C, German and French default locales alike.
        // The scope guard restores the user's locale even when a comparison fails.
        QCOMPARE(FileList::fullListMessage(), QStringLiteral("The list is full: it holds at most 32,767 files."));
    }
}

void FileListTest::removeDuplicatedFilesKeepsLastOfEachGroup_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<int>("removed");
    // Of each group of equal paths only the last keeps its place: B (2nd), C (4th) and A (5th)
    // remain, in that order. Paths differing only in letter case are not equal.
    QTest::newRow("A B A C A") << QStringList{"A", "B", "A", "C", "A"} << QStringList{"B", "C", "A"} << 2;
    QTest::newRow("letter case differs") << QStringList{"/x/a.txt", "/X/A.TXT"}
                                         << QStringList{"/x/a.txt", "/X/A.TXT"} << 0;
    QTest::newRow("empty") << QStringList{} << QStringList{} << 0;
    QTest::newRow("all equal") << QStringList{"Z", "Z", "Z"} << QStringList{"Z"} << 2;
}

void FileListTest::removeDuplicatedFilesKeepsLastOfEachGroup()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, kept);
    QFETCH(int, removed);
    FileList list;
    fill(list, paths);
    QCOMPARE(list.RemoveDuplicatedFiles(), removed);
    QCOMPARE(pathsOf(list), kept);
    QCOMPARE(list.countText(), QString::number(kept.size()));
}

void FileListTest::removeDeadFiles_data()
{
    QTest::addColumn<int>("morePresentFiles");
    // A short run of one folder's rows is looked up row by row, a long one by reading the folder.
    QTest::newRow("few rows of the folder") << 0;
    QTest::newRow("many rows of the folder") << 100;
}

void FileListTest::removeDeadFiles()
{
    QFETCH(int, morePresentFiles);
    QTemporaryDir dir;
    const QString present = makeFile(dir, QStringLiteral("present.txt"), 10);
    const QString readOnly = makeFile(dir, QStringLiteral("readonly.txt"), 10);
    // A read-only file is still kept.
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    const QString hidden = makeFile(dir, QStringLiteral(".hidden.txt"), 10);
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QDir().mkdir(folder);
    const QString linkToFile = dir.filePath(QStringLiteral("link to file"));
    QVERIFY(QFile::link(present, linkToFile));
    const QString linkToFolder = dir.filePath(QStringLiteral("link to folder"));
    QVERIFY(QFile::link(folder, linkToFolder));
    const QString danglingLink = dir.filePath(QStringLiteral("dangling link"));
    QVERIFY(QFile::link(missing, danglingLink));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // A FIFO at mode 0600; mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QStringList kept{present, readOnly, linkToFile};
    QStringList paths{present, hidden, missing, readOnly, folder, linkToFile, linkToFolder, danglingLink, fifo};
    for (int i = 0; i < morePresentFiles; ++i)
        paths << makeFile(dir, QStringLiteral("more %1.txt").arg(i), 1);
    // The extra present files are expected to stay, after the three kept above and in the order
    // they were added.
    kept << paths.mid(paths.size() - morePresentFiles);
    FileList list;
    fill(list, paths);
    // Six rows are removed: the hidden file, the missing path, the folder, the link to the folder,
    // the dangling link and the FIFO. A second run finds nothing more to remove.
    QCOMPARE(list.RemoveDeadFiles(), 6);
    QCOMPARE(pathsOf(list), kept);
    QCOMPARE(list.countText(), QString::number(kept.size()));
    QCOMPARE(list.RemoveDeadFiles(), 0);
    QCOMPARE(list.count(), kept.size());
}

void FileListTest::removeListItem()
{
    FileList list;
    fill(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list.RemoveListItems({2});
    // Position 2 names "b", the second row.
    QCOMPARE(pathsOf(list), (QStringList{"a", "c"}));
    QCOMPARE(list.countText(), QStringLiteral("2"));
    // A position naming no row removes nothing but still recomputes the totals.
    list.setRows(list.rows() + QList<ListRow>{rowWithSize(QStringLiteral("4 KB"))});
    list.RemoveListItems({7});
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.countText(), QStringLiteral("3"));
}

void FileListTest::moveItems_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("selected");
    const QStringList start{"1", "2", "3", "4", "5"};
    // Moving position 3 up swaps it with position 2 and returns 2, its new position. A row already
    // at the top or bottom stays put, and its own position is returned.
    QTest::newRow("row 3 up") << true << 3 << QStringList{"1", "3", "2", "4", "5"} << 2;
    QTest::newRow("row 3 down") << false << 3 << QStringList{"1", "2", "4", "3", "5"} << 4;
    QTest::newRow("top up") << true << 1 << start << 1;
    QTest::newRow("bottom down") << false << 5 << start << 5;
    QTest::newRow("last but one down") << false << 4 << QStringList{"1", "2", "3", "5", "4"} << 5;
    // A position past the end moves nothing, so the returned list is empty and value(0) gives 0.
    QTest::newRow("no row") << true << 9 << start << 0;
}

void FileListTest::moveItems()
{
    QFETCH(bool, up);
    QFETCH(int, position);
    QFETCH(QStringList, order);
    QFETCH(int, selected);
    FileList list;
    fill(list, {"1", "2", "3", "4", "5"});
    const QList<int> moved = list.MoveItems({position}, up ? FileList::MoveTarget::Up : FileList::MoveTarget::Down);
    // A position that names no row moves nothing.
    QCOMPARE(moved.value(0), selected);
    QCOMPARE(pathsOf(list), order);
}

void FileListTest::moveRefreshesBothRowsButNotTotals()
{
    QTemporaryDir dir;
    const QString first = makeFile(dir, QStringLiteral("first.txt"), 2048);
    const QString second = makeFile(dir, QStringLiteral("second.txt"), 4096);
    FileList list;
    fill(list, {first, second});
    const QString totalBefore = list.sizeText();
    // first.txt grows to 10,240 bytes, which shows as 10 KB, and second.txt is removed; the list
    // has not seen either change yet.
    QFile::resize(first, 10240);
    QFile::remove(second);

    QCOMPARE(list.MoveItems({2}, FileList::MoveTarget::Up), QList<int>{1});
    // The moved row is made anew: its file is gone, so it has 1 KB and no date.
    QCOMPARE(list.cell(1, FileList::FilenameCell), QStringLiteral("second.txt"));
    QCOMPARE(list.cell(1, FileList::FilesizeCell), QStringLiteral("1 KB"));
    QCOMPARE(list.cell(1, FileList::DateModifiedCell), QString());
    QCOMPARE(list.rows().at(0).sizeBytes, std::nullopt);
    QCOMPARE(list.rows().at(0).modifiedSecs, std::nullopt);
    // The row it passed was read again from disk.
    QCOMPARE(list.cell(2, FileList::FilesizeCell), QStringLiteral("10 KB"));
    // The size total still reads as before the move, 2 KB + 4 KB = 6 KB, though the rows now show
    // 1 KB and 10 KB.
    QCOMPARE(list.sizeText(), totalBefore);
}

// Names are shown as they are on disk: text where the bytes are UTF-8, \xNN for any other byte
// and for control characters, so that no two names show alike; only UTF-8 names open as text.
void FileListTest::pathBytesAsShown_data()
{
    // Invalid UTF-8 is shown byte by byte and does not open as text. This covers a cut sequence,
    // an encoded surrogate or an overlong form. A literal backslash is doubled, so it can never be
    // read as an escape.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("opens");
    QTest::newRow("plain") << QByteArray("/in/a b.txt") << "/in/a b.txt" << true;
    QTest::newRow("UTF-8 accent") << QByteArray("caf\xc3\xa9") << QStringLiteral("caf\u00e9") << true;
    QTest::newRow("four-byte UTF-8") << QByteArray("\xf0\x9f\x98\x80") << QStringLiteral("\U0001F600") << true;
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9.txt") << "caf\\xE9.txt" << false;
    QTest::newRow("backslash stays apart from an escape") << QByteArray("\\xE9") << "\\\\xE9" << true;
    // Control characters are escaped for display, yet the name still opens as text because its
    // bytes are valid UTF-8.
    QTest::newRow("line feed and tab") << QByteArray("a\nb\tc") << "a\\x0Ab\\x09c" << true;
    QTest::newRow("cut sequence") << QByteArray("\xc3") << "\\xC3" << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << "\\xED\\xA0\\x80" << false;
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << "\\xC0\\xAF" << false;
}

void FileListTest::pathBytesAsShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(bool, opens);
    QCOMPARE(EscapedPath(bytes), shown);
    QCOMPARE(NameOpensAsText(bytes), opens);
}

void FileListTest::pathLinesNameTheFirstTen_data()
{
    QTest::addColumn<int>("paths");
    QTest::addColumn<QString>("lines");
    // Paths are joined with "\r". After the first ten, the rest are counted on one line, so 40
    // paths give "and 30 more".
    const QString ten = QStringLiteral("/1\r/2\r/3\r/4\r/5\r/6\r/7\r/8\r/9\r/10");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("one") << 1 << QStringLiteral("/1");
    QTest::newRow("ten") << 10 << ten;
    QTest::newRow("eleven") << 11 << ten + QStringLiteral("\rand 1 more");
    QTest::newRow("forty") << 40 << ten + QStringLiteral("\rand 30 more");
}

void FileListTest::pathLinesNameTheFirstTen()
{
    QFETCH(int, paths);
    QFETCH(QString, lines);
    QStringList escapedPaths;
    for (int i = 1; i <= paths; ++i)
        escapedPaths << QStringLiteral("/%1").arg(i);
    QCOMPARE(PathLines(escapedPaths), lines);
}

// Runs with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(FileListTest)
#include "file_list_test.moc"
