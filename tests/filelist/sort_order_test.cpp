/*
 * Tests sortedRowOrder, which returns indices of rows in sorted order. Sizes sort by bytes, and
 * dates sort by the moment parsed in the list's locale. Names and paths sort with digit runs
 * compared by value and letter case ignored. Rows reread from a list file sort by their stored
 * texts. In every column, rows with equal keys keep their order in both directions.
 */
#include "filelist/date_text.h"
#include "filelist/file_list.h"
#include "filelist/list_cells.h"
#include "filelist/row_order.h"
#include "filelist/size_text.h"
#include "persistence/list_file_format.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

ListRow rowNamed(const QString &name)
{
    // Size and date cells are empty, and the path is "/d/" plus the name.
    return ListRow{{name, QString(), QString(), QStringLiteral("/d/") + name}};
}

// The rows' first cells in the order the sort gives.
QStringList sortedNames(const QList<ListRow> &rows, int cell, bool descending)
{
    QStringList names;
    // The indices point into rows, so the names come back in sorted order.
    for (qsizetype index : sortedRowOrder(rows, cell, descending))
        names << rows.at(index).cells[FileList::FilenameCell];
    return names;
}

QStringList reversed(QStringList texts)
{
    std::reverse(texts.begin(), texts.end());
    return texts;
}

} // namespace

class SortOrderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bySizeInBytes_data();
    void bySizeInBytes();
    void byMoment_data();
    void byMoment();
    void byNameAsAPersonReadsIt_data();
    void byNameAsAPersonReadsIt();
    void rowsReadFromAListFileSortByWhatTheyShow();
    void equalKeysKeepTheirOrder_data();
    void equalKeysKeepTheirOrder();
};

void SortOrderTest::bySizeInBytes_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("sorted");
    // As texts, "100 KB" would sort before "9 KB". By bytes, nine comes before ten and hundred,
    // and the missing file, which has no size, comes first.
    const QStringList ascending{"missing.txt", "nine.txt", "ten.txt", "hundred.txt"};
    QTest::newRow("ascending") << false << ascending;
    QTest::newRow("descending") << true << reversed(ascending);
}

void SortOrderTest::bySizeInBytes()
{
    QFETCH(bool, descending);
    QFETCH(QStringList, sorted);
    QTemporaryDir dir;
    FileList list;
    // A size of -1 means no file is written, so the row has no size.
    for (const auto &[name, kilobytes] : {std::pair{"ten.txt", 10}, {"hundred.txt", 100}, {"missing.txt", -1},
                                          {"nine.txt", 9}}) {
        const QString path = dir.filePath(QLatin1String(name));
        if (kilobytes >= 0) {
            QFile file(path);
            // The file is resized to kilobytes times 1024 bytes, for example 10240 for ten.txt.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kilobytes * 1024));
        }
        QVERIFY(list.AppendListItem(path));
    }
    // ten.txt is the first row added, so cell counts rows from 1, and 10240 bytes show as 10 KB.
    QCOMPARE(list.cell(1, FileList::FilesizeCell), KilobytesText(10));
    QCOMPARE(sortedNames(list.rows(), FileList::FilesizeCell, descending), sorted);
}

void SortOrderTest::byMoment_data()
{
    // Date cells as a list file gives them back, across a month and a year boundary: as text,
    // each form would sort them otherwise.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<bool>("descending");
    // As text they would sort "", "1/10", "1/2", "12/31" and "2/1", putting jan10 before jan2 and
    // dec31 after both.
    const QStringList monthFirst{"1/10/26 8:00:00 AM", "2/1/26", "", "12/31/25 11:00:00 PM", "1/2/26 10:00:00 AM"};
    const QStringList dayFirst{"10/01/2026 08:00:00", "01/02/2026", "", "31/12/2025 23:00:00", "02/01/2026 10:00:00"};
    QTest::newRow("month first, ascending") << "en_US" << monthFirst << false;
    QTest::newRow("month first, descending") << "en_US" << monthFirst << true;
    QTest::newRow("day first, ascending") << "en_GB" << dayFirst << false;
    QTest::newRow("day first, descending") << "en_GB" << dayFirst << true;
}

void SortOrderTest::byMoment()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, dates);
    QFETCH(bool, descending);
    const DateTextReader reader{QLocale(locale)};
    // Named by their place in time; the row without a date comes first.
    const QStringList names{"jan10", "feb1", "none", "dec31", "jan2"};
    QList<ListRow> rows;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        ListRow row = rowNamed(names.at(i));
        row.cells[FileList::DateModifiedCell] = dates.at(i);
        // The sort key is the moment the reader parses in this locale, not the cell text.
        row.modifiedSecs = reader.moment(dates.at(i));
        rows << row;
    }
    const QStringList ascending{"none", "dec31", "jan2", "jan10", "feb1"};
    QCOMPARE(sortedNames(rows, FileList::DateModifiedCell, descending),
             descending ? reversed(ascending) : ascending);
}

void SortOrderTest::byNameAsAPersonReadsIt_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("sorted");
    // chapter1 comes before chapter1a, which comes before Chapter2 and then chapter10. Digits
    // compare by value and the capital C counts as lower case.
    const QStringList chapters{"chapter10.txt", "chapter1a.txt", "Chapter2.txt", "chapter1.txt"};
    const QStringList inOrder{"chapter1.txt", "chapter1a.txt", "Chapter2.txt", "chapter10.txt"};
    QTest::newRow("names") << int(FileList::FilenameCell) << chapters << false << inOrder;
    QTest::newRow("names descending") << int(FileList::FilenameCell) << chapters << true << reversed(inOrder);
    // Every path starts with the same "/d/", so paths order just as the names do.
    QTest::newRow("paths") << int(FileList::FilepathCell) << chapters << false << inOrder;
    QTest::newRow("case ignored") << int(FileList::FilenameCell) << QStringList{"b.txt", "A.txt", "c.txt"} << false
                                  << QStringList{"A.txt", "b.txt", "c.txt"};
    // The digits after a space also compare by value, and the "a" names sort before "part".
    QTest::newRow("numbers after a space") << int(FileList::FilenameCell) << QStringList{"part 10", "part 9", "a10", "a2", "a1"}
                                           << false << QStringList{"a1", "a2", "a10", "part 9", "part 10"};
    QTest::newRow("empty list") << int(FileList::FilenameCell) << QStringList{} << false << QStringList{};
}

void SortOrderTest::byNameAsAPersonReadsIt()
{
    QFETCH(int, cell);
    QFETCH(QStringList, names);
    QFETCH(bool, descending);
    QFETCH(QStringList, sorted);
    QList<ListRow> rows;
    for (const QString &name : names)
        rows << rowNamed(name);
    QCOMPARE(sortedNames(rows, cell, descending), sorted);
}

void SortOrderTest::rowsReadFromAListFileSortByWhatTheyShow()
{
    QTemporaryDir dir;
    FileList list;
    // The size order (nine, ten, hundred) and the date order (hundred, ten, nine) differ, so each
    // sort is tested on its own.
    for (const auto &[name, kilobytes, modified] :
         {std::tuple{"nine.txt", 9, QDateTime({2026, 1, 10}, {8, 0})},
          std::tuple{"hundred.txt", 100, QDateTime({2025, 12, 31}, {23, 0})},
          std::tuple{"ten.txt", 10, QDateTime({2026, 1, 2}, {10, 0})}}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kilobytes * 1024));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(list.AppendListItem(file.fileName()));
    }
    // The files go; the list file's texts are all that is left to sort by.
    QVERIFY(dir.remove());
    // The rows go through a text-type list file and back, keeping only the cell texts, while the
    // files themselves are gone.
    const QList<ListRow> reread = readListFileBytes(listFileBytes(ListType::Text, list.rows())).rows;
    // The stored size texts must sort by value: 9, 10 and then 100 KB.
    QCOMPARE(sortedNames(reread, FileList::FilesizeCell, false), (QStringList{"nine.txt", "ten.txt", "hundred.txt"}));
    QCOMPARE(sortedNames(reread, FileList::DateModifiedCell, false), (QStringList{"hundred.txt", "ten.txt", "nine.txt"}));
}

void SortOrderTest::equalKeysKeepTheirOrder_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("descending");
    // Each column gets an ascending and a descending row, named after its header.
    for (int cell = 0; cell < FileList::CellCount; ++cell) {
        const QByteArray column = ListColumnHeaders().at(cell).toUtf8();
        QTest::newRow(column + ", ascending") << cell << false;
        QTest::newRow(column + ", descending") << cell << true;
    }
}

void SortOrderTest::equalKeysKeepTheirOrder()
{
    QFETCH(int, cell);
    QFETCH(bool, descending);
    // Two keys in turns, each standing in many rows, so that an unstable sort would reorder them.
    // Names and paths of a key differ only in letter case; the lower key's size and date are unknown.
    QList<ListRow> rows;
    QList<qsizetype> lower, higher;
    // Forty rows alternate low and high keys. i % 4 >= 2 uppercases, so names cycle through a.txt,
    // b.txt, A.TXT and B.TXT.
    for (qsizetype i = 0; i < 40; ++i) {
        const bool high = i % 2 == 1;
        QString name = high ? QStringLiteral("b.txt") : QStringLiteral("a.txt");
        if (i % 4 >= 2)
            name = name.toUpper();
        ListRow row{{name, QString(), QString(), QStringLiteral("/d/") + name}};
        if (high) {
            row.sizeBytes = 5;
            row.modifiedSecs = 1000;
        }
        rows << row;
        (high ? higher : lower) << i;
    }
    // Descending puts the high key first, but within each key the rows keep their original index
    // order.
    QCOMPARE(sortedRowOrder(rows, cell, descending), descending ? higher + lower : lower + higher);
}

QTEST_GUILESS_MAIN(SortOrderTest)
#include "sort_order_test.moc"
