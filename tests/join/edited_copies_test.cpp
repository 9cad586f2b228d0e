#include "app/main_window.h"
#include "edited_copy_reference.h"
#include "join/edited_copies.h"
#include "join/join_options.h"
#include "join/join_paths.h"
#include "join/join_script.h"
#include "join_test_files.h"
#include "scripted_platform.h"

#include <QDir>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>


namespace {

const QByteArray fiveLines = "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\n";
const QByteArray fourLines = "l1\r\nl2\r\nl3\r\nl4\r\n";

QByteArray emptyNotice(const char *name)
{
    return QByteArray("Document \"") + name + "\" is empty. Too many lines were stripped off!\r\n";
}

QByteArray referenceCopy(const QByteArray &source, double first, double last)
{
    return referenceEditedCopy(source, first, last, emptyNotice("f.txt").chopped(2));
}

} // namespace

class EditedCopiesTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { SetJoinEditingOptionsReader({}); }

    void lineModel_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("first 2 of 5") << fiveLines << 2.0 << 0.0 << QByteArray("l3\r\nl4\r\nl5\r\n");
        QTest::newRow("last 2 of 5") << fiveLines << 0.0 << 2.0 << QByteArray("l1\r\nl2\r\nl3\r\n");
        QTest::newRow("both 2 of 5") << fiveLines << 2.0 << 2.0 << QByteArray("l3\r\n");
        QTest::newRow("count 0 keeps all") << fiveLines << 0.0 << 0.0 << fiveLines;
        QTest::newRow("first 10 of 10") << fiveLines + fiveLines << 10.0 << 0.0 << emptyNotice("f.txt");
        QTest::newRow("last 10 of 5") << fiveLines << 0.0 << 10.0 << emptyNotice("f.txt");
        QTest::newRow("both meet in the middle") << fourLines << 2.0 << 2.0 << emptyNotice("f.txt");
        QTest::newRow("LF-only file is one line") << QByteArray("a\nb\nc\n") << 1.0 << 0.0 << emptyNotice("f.txt");
        QTest::newRow("LF stays in the line") << QByteArray("a\nb\n") << 0.0 << 0.0 << QByteArray("a\nb\n\r\n");
        QTest::newRow("last line without end") << QByteArray("a\r\nb") << 0.0 << 0.0 << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone CR ends a line") << QByteArray("a\rb\r") << 0.0 << 0.0 << QByteArray("a\r\nb\r\n");
        QTest::newRow("empty lines count") << QByteArray("a\r\r\n\r\nb") << 1.0 << 1.0 << QByteArray("\r\n\r\n");
        QTest::newRow("empty file") << QByteArray() << 0.0 << 0.0 << emptyNotice("f.txt");
        QTest::newRow("first 1.5: s = 2") << fiveLines << 1.5 << 0.0 << QByteArray("l2\r\nl3\r\nl4\r\nl5\r\n");
        QTest::newRow("first 2.5: s = 4") << fiveLines << 2.5 << 0.0 << QByteArray("l4\r\nl5\r\n");
        QTest::newRow("last 0.5 of 5: e = 4") << fiveLines << 0.0 << 0.5 << QByteArray("l1\r\nl2\r\nl3\r\nl4\r\n");
        QTest::newRow("last 0.5 of 4: e = 4") << fourLines << 0.0 << 0.5 << fourLines;
        QTest::newRow("last 1.5 of 4: e = 2") << fourLines << 0.0 << 1.5 << QByteArray("l1\r\nl2\r\n");
    }
    void lineModel()
    {
        QFETCH(QByteArray, source);
        QFETCH(double, first);
        QFETCH(double, last);
        QFETCH(QByteArray, expected);
        QTemporaryDir temp;
        const QString sourcePath = temp.filePath("f.txt");
        const QString copyPath = temp.filePath("copy");
        QVERIFY(writeFile(sourcePath, source));
        QVERIFY(writeFile(copyPath, QByteArray(100, 'x'))); // replaced, not appended to
        QCOMPARE(WriteEditedCopy(sourcePath, copyPath, {first, last}, "f.txt"), QString());
        QCOMPARE(readFile(copyPath), expected);
        QCOMPARE(readFile(sourcePath), source);
    }

    // Lines and CR LF pairs split across read blocks must give the very same copy.
    void blockBoundariesDoNotMatter()
    {
        QTemporaryDir temp;
        const QString sourcePath = temp.filePath("f.txt");
        const QString copyPath = temp.filePath("copy");
        QRandomGenerator random(20240611);
        const char alphabet[] = {'a', 'b', '\r', '\n'};
        const double counts[] = {0, 1, 2, 3, 2.5, 40};
        for (int round = 0; round < 300; ++round) {
            QByteArray source;
            const int size = random.bounded(60);
            for (int i = 0; i < size; ++i)
                source += alphabet[random.bounded(4)];
            const double first = counts[random.bounded(6)];
            const double last = counts[random.bounded(6)];
            QVERIFY(writeFile(sourcePath, source));
            for (qsizetype block : {1, 2, 3, 7, 4096}) {
                QCOMPARE(WriteEditedCopy(sourcePath, copyPath, {first, last}, "f.txt", block), QString());
                if (readFile(copyPath) != referenceCopy(source, first, last))
                    QFAIL(qPrintable(QStringLiteral("source %1, first %2, last %3, block %4")
                                         .arg(QString::fromLatin1(source.toPercentEncoding()))
                                         .arg(first)
                                         .arg(last)
                                         .arg(block)));
            }
        }
    }

    void stripCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("count");
        QTest::newRow("blanks around") << " 3 " << true << 3.0;
        QTest::newRow("fraction") << "2.5" << true << 2.5;
        QTest::newRow("negative strips nothing") << "-4" << true << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void stripCounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, count);
        const std::optional<double> parsed = ParseStripCount(text);
        QCOMPARE(parsed.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*parsed, count);
    }

    void copiesOfTheListWithSkipFirstFile()
    {
        ScriptedPlatform platform;
        QTemporaryDir temp;
        platform.tempFolder = temp.path();
        MainWindow mainWindow;
        FileList &list = mainWindow.fileList();
        list.StartNewList("TEXT");
        QVERIFY(writeFile(temp.filePath("a.txt"), "a1\r\na2\r\na3"));
        QVERIFY(writeFile(temp.filePath("b.txt"), "b1\rb2\rb3\r"));
        for (const char *name : {"a.txt", "b.txt", "a.txt"})
            list.AppendListItem(temp.filePath(name));
        SetJoinEditingOptionsReader([] { return editingOptions("1", "1", true); });

        QCOMPARE(MakeEditedCopies(mainWindow), QString());

        const QString folder = copiesFolderPath();
        QCOMPARE(folder, temp.path() + "/qly.tmp.files/");
        QCOMPARE(FilesToJoin, (QStringList{QString(), folder + "a.txt.qly1", folder + "b.txt.qly2", folder + "a.txt.qly3"}));
        QCOMPARE(readFile(FilesToJoin[1]), QByteArray("a1\r\na2\r\na3\r\n"));
        QCOMPARE(readFile(FilesToJoin[2]), QByteArray("b2\r\n"));
        QCOMPARE(readFile(FilesToJoin[3]), QByteArray("a2\r\n"));
        QVERIFY(mainWindow.addFilesProgressBar()->isHidden());
        QCOMPARE(mainWindow.addFilesProgressBar()->maximum(), 3);
        QCOMPARE(mainWindow.activityText(), QString());
        FilesToJoin.clear();
    }

    void failureStopsAndRemovesTheCopies_data()
    {
        QTest::addColumn<QString>("firstCount");
        QTest::addColumn<bool>("secondFileMissing");
        QTest::addColumn<QString>("failure");
        QTest::newRow("count not a number") << "abc" << false << "Strip off first lines: \"abc\" is not a number";
        QTest::newRow("file vanished") << "1" << true << "\"%1\" cannot be read: No such file or directory";
    }
    void failureStopsAndRemovesTheCopies()
    {
        QFETCH(QString, firstCount);
        QFETCH(bool, secondFileMissing);
        QFETCH(QString, failure);
        ScriptedPlatform platform;
        QTemporaryDir temp;
        platform.tempFolder = temp.path();
        MainWindow mainWindow;
        FileList &list = mainWindow.fileList();
        list.StartNewList("TEXT");
        for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
            QVERIFY(writeFile(temp.filePath(name), "x\r\ny\r\n"));
            list.AppendListItem(temp.filePath(name));
        }
        if (secondFileMissing)
            QFile::remove(temp.filePath("b.txt"));
        // Row 1 is spared, so a bad count only shows at row 2, after a copy has been made.
        SetJoinEditingOptionsReader([firstCount] { return editingOptions(firstCount, QString(), true); });

        QCOMPARE(MakeEditedCopies(mainWindow), failure.arg(temp.filePath("b.txt")));

        QVERIFY(FilesToJoin.isEmpty());
        QCOMPARE(QDir(copiesFolderPath()).entryList(QDir::Files), QStringList());
        QVERIFY(mainWindow.addFilesProgressBar()->isHidden());
        QCOMPARE(mainWindow.activityText(), QString());
    }
};

QTEST_MAIN(EditedCopiesTest)
#include "edited_copies_test.moc"
