/*
 * Tests that FileList edits go through an undo history. Moves keep the selected rows in their list
 * order and return their new positions. Each editing command leaves one named undo step that undo
 * and redo reverse and replay exactly. A drag within a list is such a move, and drags from
 * elsewhere are refused. Starting a new list, changing its type or setting its rows empties the
 * history, an open Step blocks undo, and the clean state follows undo. The helpers turn rows and
 * totals into text, so whole states can be compared.
 */
#include "filelist/file_list.h"
#include "filelist/list_cells.h"
#include "filelist/list_history.h"

#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Positions = QList<int>;

// Everything a row holds, so that a restored row is told apart from a look-alike.
QString rowText(const ListRow &row)
{
    // An unset size or time is written as "-" so it differs from zero. For example, cells "a", "1
    // KB", "d" and "/p" with 1024 bytes and no time give "a|1 KB|d|/p|1024|-".
    return row.cells.at(0) + QLatin1Char('|') + row.cells.at(1) + QLatin1Char('|') + row.cells.at(2)
           + QLatin1Char('|') + row.cells.at(3) + QLatin1Char('|')
           + (row.sizeBytes ? QString::number(*row.sizeBytes) : QStringLiteral("-")) + QLatin1Char('|')
           + (row.modifiedSecs ? QString::number(*row.modifiedSecs) : QStringLiteral("-"))
           + (row.eightBitText ? QStringLiteral("|8") : QString());
}

// The rows and the totals as the window shows them.
QStringList state(const FileList &list)
{
    QStringList lines;
    for (const ListRow &row : list.rows())
        lines << rowText(row);
    // The last line holds the count, size and status texts, so a command that changes only the
    // totals still shows in the comparison.
    lines << list.countText() + QLatin1Char('/') + list.sizeText() + QLatin1Char('/') + ListStatusText(list.status());
    return lines;
}

QStringList pathsOf(const FileList &list)
{
    QStringList paths;
    for (const ListRow &row : list.rows())
        paths << row.path();
    return paths;
}

// Rows as a list file gives them: stored texts (that no file backs) and byte encodings.
QList<ListRow> storedRows(const QStringList &paths)
{
    QList<ListRow> rows;
    int i = 0;
    for (const QString &path : paths) {
        // The size text counts up from 1 and the date is fixed, so the third path reads "3 KB"
        // whatever size its file has.
        ListRow row{{FileNameOfPath(path), QStringLiteral("%1 KB").arg(++i), QStringLiteral("1/2/2020"), path}};
        FileList::setValuesFromTexts(row);
        // Every second row, where i is even, is flagged eightBitText, so both encodings are
        // present and rowText catches a flag that undo fails to restore.
        row.eightBitText = i % 2 == 0;
        rows << row;
    }
    return rows;
}

} // namespace

class ListHistoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void movesKeepTheRowsOrder_data();
    void movesKeepTheRowsOrder();
    void undoAndRedoRestoreEveryCommand_data();
    void undoAndRedoRestoreEveryCommand();
    void aDropMovesTheDraggedRows();
    void aDropOfAnotherListIsRefused();
    void historyStartsEmptyForANewList();
    void undoWaitsForAStepInProgress();
    void cleanStateFollowsUndo();
};

void ListHistoryTest::movesKeepTheRowsOrder_data()
{
    QTest::addColumn<Positions>("selected");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("order");
    QTest::addColumn<Positions>("after");
    // The targets travel through the data table as ints and are cast back to MoveTarget in the
    // test.
    const int up = int(FileList::MoveTarget::Up);
    const int down = int(FileList::MoveTarget::Down);
    const int top = int(FileList::MoveTarget::Top);
    const int bottom = int(FileList::MoveTarget::Bottom);
    // Rows ABCDE with B, D and E selected: B passes A, giving BACDE, then D passes C and E follows
    // it, giving BADEC. The new positions are 1, 3 and 4, counted from 1.
    QTest::newRow("scattered up") << Positions{2, 4, 5} << up << "BADEC" << Positions{1, 3, 4};
    // A is already at the top and B stays right behind it, so only D passes C.
    QTest::newRow("block at the top stays, the rest moves up") << Positions{1, 2, 4} << up << "ABDCE" << Positions{1, 2, 3};
    QTest::newRow("scattered down") << Positions{1, 3} << down << "BADCE" << Positions{2, 4};
    QTest::newRow("block at the bottom stays") << Positions{4, 5} << down << "ABCDE" << Positions{4, 5};
    QTest::newRow("all selected stay") << Positions{1, 2, 3, 4, 5} << down << "ABCDE" << Positions{1, 2, 3, 4, 5};
    // The selection order does not matter: B, D and E reach the top in their list order.
    QTest::newRow("scattered to top") << Positions{5, 2, 4} << top << "BDEAC" << Positions{1, 2, 3};
    QTest::newRow("scattered to bottom") << Positions{1, 3} << bottom << "BDEAC" << Positions{4, 5};
    QTest::newRow("last to top") << Positions{5} << top << "EABCD" << Positions{1};
    // Positions outside 1 to 5 are dropped, so only C moves and the result holds one position.
    QTest::newRow("positions naming no row are left out") << Positions{0, 3, 9} << top << "CABDE" << Positions{1};
}

void ListHistoryTest::movesKeepTheRowsOrder()
{
    QFETCH(Positions, selected);
    QFETCH(int, target);
    QFETCH(QString, order);
    QFETCH(Positions, after);
    FileList list;
    for (const QChar name : QStringLiteral("ABCDE"))
        list.AppendListItem(QString(name));
    // MoveItems returns the moved rows' new positions, counted from 1.
    QCOMPARE(list.MoveItems(selected, FileList::MoveTarget(target)), after);
    QCOMPARE(pathsOf(list).join(QString()), order);
}

void ListHistoryTest::undoAndRedoRestoreEveryCommand_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::function<void(FileList &)>>("command");
    using Command = std::function<void(FileList &)>;
    // The Step groups both appends and UpdateListInfo into one undo entry with this name. The test
    // then checks that the stack holds exactly one entry.
    QTest::newRow("add files") << "Add File(s)" << Command([](FileList &list) {
        const FileList::Step step(list, QStringLiteral("Add File(s)"));
        list.AppendListItem(QStringLiteral("/new/one.txt"));
        list.AppendListItem(QStringLiteral("/new/two.txt"));
        list.UpdateListInfo();
    });
    // The positions are given out of order; undo must still put each row back in its place.
    QTest::newRow("remove several") << "Remove Item" << Command([](FileList &list) { list.RemoveListItems({5, 1, 3}); });
    QTest::newRow("clear") << "Clear List" << Command([](FileList &list) { list.ClearList(); });
    QTest::newRow("remove duplicated files")
        << "Remove Duplicated Files" << Command([](FileList &list) { list.RemoveDuplicatedFiles(); });
    QTest::newRow("remove dead files") << "Remove Dead Files" << Command([](FileList &list) { list.RemoveDeadFiles(); });
    QTest::newRow("move up") << "Move Item Up" << Command([](FileList &list) { list.MoveItems({2, 6}, FileList::MoveTarget::Up); });
    QTest::newRow("move to bottom")
        << "Move to Bottom" << Command([](FileList &list) { list.MoveItems({1, 3}, FileList::MoveTarget::Bottom); });
    QTest::newRow("one row down") << "Move Item Down" << Command([](FileList &list) { list.MoveItems({1}, FileList::MoveTarget::Down); });
    QTest::newRow("sort by size descending")
        << "Sort List" << Command([](FileList &list) { list.SortRows(FileList::FilesizeCell, true); });
    QTest::newRow("sort by a header")
        << "Sort by Filename" << Command([](FileList &list) { list.sort(FileList::FilenameCell, Qt::DescendingOrder); });
    QTest::newRow("drag and drop") << "Drag and Drop" << Command([](FileList &list) {
        // Rows 1 and 2 are dragged and dropped as a move before row index 5 of the six rows.
        std::unique_ptr<QMimeData> drag(list.rowsMimeData({1, 2}));
        QVERIFY(list.dropMimeData(drag.get(), Qt::MoveAction, 5, 0, {}));
    });
}

void ListHistoryTest::undoAndRedoRestoreEveryCommand()
{
    QFETCH(QString, name);
    QFETCH(std::function<void(FileList &)>, command);
    QTemporaryDir dir;
    // Writes size bytes of 'x'. A failed write stops the whole run, since the stored-versus-real
    // size checks would mean nothing without the file.
    const auto file = [&dir](const QString &fileName, int size) {
        const QString path = dir.filePath(fileName);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray(size, 'x')) != size)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    };
    // Rows as a list file stored them: their texts differ from what the files now show, so a
    // move that reads them again changes them, and undo must bring the stored texts back.
    FileList list;
    list.SetListType(ListType::Text);
    // "/gone/a.txt" appears twice with no file written for it, which gives the duplicate and
    // dead-file commands rows to remove.
    list.setRows(storedRows({file(QStringLiteral("b.txt"), 9000), QStringLiteral("/gone/a.txt"),
                             file(QStringLiteral("c.txt"), 3000), QStringLiteral("/gone/a.txt"),
                             file(QStringLiteral("e.txt"), 500), file(QStringLiteral("d.txt"), 20000)}));
    list.UpdateListInfo();
    const QStringList before = state(list);

    command(list);
    const QStringList after = state(list);
    // A command that left the state unchanged would let the undo checks pass without testing
    // anything.
    QVERIFY(after != before);
    // Each command, however many rows it touches, must leave exactly one step.
    QCOMPARE(list.undoStack()->count(), 1);
    QCOMPARE(list.undoStack()->undoText(), name);

    list.undo();
    QCOMPARE(state(list), before);
    list.redo();
    QCOMPARE(state(list), after);
    // A second undo after redo shows that the replayed step can itself be undone.
    list.undo();
    QCOMPARE(state(list), before);
}

void ListHistoryTest::aDropMovesTheDraggedRows()
{
    FileList list;
    for (const QChar name : QStringLiteral("ABCDEF"))
        list.AppendListItem(QString(name));
    // Rows 2 and 5 dragged onto the line above row 4 (index 3).
    std::unique_ptr<QMimeData> drag(list.rowsMimeData({5, 2}));
    QVERIFY(list.canDropMimeData(drag.get(), Qt::MoveAction, 3, 0, {}));
    // Only a move is accepted; a copy drop would duplicate rows.
    QVERIFY(!list.canDropMimeData(drag.get(), Qt::CopyAction, 3, 0, {}));
    QVERIFY(list.dropMimeData(drag.get(), Qt::MoveAction, 3, 0, {}));
    QCOMPARE(pathsOf(list).join(QString()), QStringLiteral("ACBEDF"));
    QCOMPARE(list.count(), 6);
    QCOMPARE(list.undoStack()->undoText(), QStringLiteral("Drag and Drop"));
    // Dropped on the empty space below the rows: to the bottom.
    std::unique_ptr<QMimeData> again(list.rowsMimeData({1}));
    // Row and column -1 mean a drop below all rows, so A goes to the end.
    QVERIFY(list.dropMimeData(again.get(), Qt::MoveAction, -1, -1, {}));
    QCOMPARE(pathsOf(list).join(QString()), QStringLiteral("CBEDFA"));
}

void ListHistoryTest::aDropOfAnotherListIsRefused()
{
    FileList list;
    FileList other;
    for (const QChar name : QStringLiteral("ABC")) {
        list.AppendListItem(QString(name));
        other.AppendListItem(QString(name));
    }
    // Both lists hold the same names, yet the drop is refused, so a drag stays tied to the list it
    // came from.
    std::unique_ptr<QMimeData> drag(other.rowsMimeData({1}));
    QVERIFY(!list.canDropMimeData(drag.get(), Qt::MoveAction, 2, 0, {}));
    QVERIFY(!list.dropMimeData(drag.get(), Qt::MoveAction, 2, 0, {}));
    QMimeData files;
    files.setText(QStringLiteral("/a"));
    // Plain text that only looks like a path is refused as well.
    QVERIFY(!list.dropMimeData(&files, Qt::MoveAction, 2, 0, {}));
    QCOMPARE(pathsOf(list).join(QString()), QStringLiteral("ABC"));
}

void ListHistoryTest::historyStartsEmptyForANewList()
{
    FileList list;
    // Each edit leaves something to undo, so a later failing canUndo check shows that the call in
    // between emptied the history.
    const auto edit = [&list] {
        list.AppendListItem(QStringLiteral("/a"));
        list.AppendListItem(QStringLiteral("/b"));
        QVERIFY(list.canUndo());
    };
    edit();
    list.StartNewList(ListType::Text);
    QVERIFY(!list.canUndo());
    edit();
    list.SetListType(ListType::Word);
    QVERIFY(!list.canUndo());
    edit();
    list.setRows(storedRows({QStringLiteral("/x")}));
    QVERIFY(!list.canUndo());
    QVERIFY(!list.canRedo());
}

void ListHistoryTest::undoWaitsForAStepInProgress()
{
    FileList list;
    list.AppendListItem(QStringLiteral("/a"));
    {
        // While this Step lives, undo does nothing: the check below finds both rows still there.
        const FileList::Step add(list, QStringLiteral("Add File(s)"));
        list.AppendListItem(QStringLiteral("/b"));
        // An add lets events run between its files: an undo then would pull rows from under it.
        QVERIFY(!list.canUndo());
        list.undo();
        QCOMPARE(list.count(), 2);
        list.AppendListItem(QStringLiteral("/c"));
    }
    // /a alone made one entry and the Step made the other, holding /b and /c. Undoing it leaves
    // only /a.
    QCOMPARE(list.undoStack()->count(), 2);
    list.undo();
    QCOMPARE(pathsOf(list), QStringList{QStringLiteral("/a")});
}

void ListHistoryTest::cleanStateFollowsUndo()
{
    FileList list;
    list.AppendListItem(QStringLiteral("/a"));
    // The spy counts two changes: the removal makes the stack unclean, and undo makes it clean
    // again.
    list.undoStack()->setClean();
    QSignalSpy clean(list.undoStack(), &QUndoStack::cleanChanged);
    list.RemoveListItems({1});
    QVERIFY(!list.undoStack()->isClean());
    list.undo();
    QVERIFY(list.undoStack()->isClean());
    QCOMPARE(clean.count(), 2);
}

QTEST_GUILESS_MAIN(ListHistoryTest)
#include "list_history_test.moc"
